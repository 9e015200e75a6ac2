/*
 * Tests two recorders that sample a source on each timer tick: one turns a parameter into a curve
 * over time, the other turns a curve into a surface over time. RecorderRig joins both to a counter
 * and a timer provider that move only when the test says so, which makes sample times exact. Time
 * runs along x in seconds, with 0 at the newest sample and the past at negative x. Where nothing
 * was recorded, the result is the default of the source's value axis. The later tests cover
 * pauses, changed settings, events, long running times and destruction.
 */
#include "datamodel/objects/CCaptureSurfaceFromCurveOverTime.h"
#include "datamodel/objects/CCurveFromParamOverTime.h"

#include "DataModelTestSupport.h"
#include "ProxyTestSupport.h"
#include "SourceListenerChecks.h"
#include "core/threads/CTimerSerializer.h"
#include "datamodel/objects/CCaptureCurve.h"
#include "datamodel/objects/CCaptureParam.h"
#include "links/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

using DataModelTests::CountingFunction;
using DataModelTests::EventLog;
using DataModelTests::FakeTimerProvider;
using Morvo::DataModel::Objects::CCaptureCurve;
using Morvo::DataModel::Objects::CCaptureParam;
using Morvo::DataModel::Objects::CCaptureSurfaceFromCurveOverTime;
using Morvo::DataModel::Objects::CCurveFromParamOverTime;
using Morvo::DataModel::Objects::CParamInfo;
using Morvo::Math::CSweptCurvesFunction;
using Morvo::Math::CSweptValues;
using Entries = std::vector<std::string>;

namespace RecorderTests
{

// A parameter over 0..1000 at 0 with the default 0.25, a curve y = 2x whose
// y axis has the default 7, both recorders on them, the counter at 0 (in ms
// unless told).
struct RecorderRig
{
    // The sources get their ranges, names and defaults before the recorders are built on them, so
    // a fresh rig already has its full description.
    explicit RecorderRig(int64_t frequency = 1000)
    {
        counter.frequency = frequency;
        param.GetParamInfo().SetMax(1000.0);
        param.GetParamInfo().SetDefault(0.25);
        param.GetParamInfo().SetName("Level");
        curve.SetValue(CountingFunction(2.0));
        curve.GetCurveInfo().SetXParamInfo(CParamInfo(2, 0.0, 1.0, 0.0, "Frequency"));
        curve.GetCurveInfo().SetYParamInfo(CParamInfo(2, 0.0, 10.0, 7.0, "Gain"));
        curves = std::make_unique<CCurveFromParamOverTime>(&param, &timers, &counter);
        surfaces = std::make_unique<CCaptureSurfaceFromCurveOverTime>(&curve, &timers, &counter);
    }

    // Casts the interface to the concrete recording to reach its slot and point counts. The
    // reference cast throws if the recorder returns another type, which fails the test.
    const CSweptValues& Values() const { return dynamic_cast<const CSweptValues&>(curves->GetValue()); }
    const CSweptCurvesFunction& Curves() const
    {
        return dynamic_cast<const CSweptCurvesFunction&>(surfaces->GetValue());
    }
    // The counter must move before the tick, because the sample is taken during the tick and gets
    // its time from the counter. The argument equals milliseconds only at the default frequency of
    // 1000. Both recorders of the rig sample on the same tick.
    void TickAt(int64_t ms)
    {
        counter.now = ms;
        timers.Tick();
    }
    // Param at `value` sampled at `ms`.
    void SampleAt(int64_t ms, double value)
    {
        // Setting the value records nothing by itself; the tick after it takes the sample.
        param.SetValue(value);
        TickAt(ms);
    }

    // The recorders are declared last, so they are destroyed first, while the sources and the
    // timer provider they must leave still exist.
    LinkTests::FakeCounter counter;
    FakeTimerProvider timers;
    CCaptureParam param;
    CCaptureCurve curve;
    std::unique_ptr<CCurveFromParamOverTime> curves;
    std::unique_ptr<CCaptureSurfaceFromCurveOverTime> surfaces;
};

// Whole periods in the duration, rounded up to a power of two; a negative
// duration is 0, a period below 1 counts as 1, and the capacity stops at
// 2^20 samples (curve) and 2^14 curves (surface).
TEST(RecordersOverTimeTest, CapacityFollowsDurationAndPeriod)
{
    {
        RecorderRig fresh;
        // 10000 ms at 50 ms are 200 periods, rounded up to 256. The surface recorder has the same
        // duration but 128 slots, so its default period must be longer.
        EXPECT_EQ(fresh.Values().GetSize(), 256);
        EXPECT_EQ(fresh.Curves().GetSize(), 128);
        EXPECT_EQ(fresh.curves->GetInfo().GetXParamInfo().GetMin(), -10.0);
    }
    struct Case
    {
        int durationMs, periodMs, curveSlots, surfaceSlots;
        double xMin;
    };
    // Worked rows: 5000 ms at 50 ms are 100 periods and give 128 slots, 5000 at 100 are 50 and
    // give 64. No duration still leaves one slot. The period -7 counts as 1, so 100 ms need 100
    // samples, again 128 slots. The INT_MAX rows reach the two limits.
    const Case cases[] = {
        {5000, 50, 128, 128, -5.0},
        {10000, 100, 128, 128, -10.0},
        {5000, 100, 64, 64, -5.0},
        {0, 50, 1, 1, 0.0},
        {-5, 50, 1, 1, 0.0},
        {100, -7, 128, 128, -0.1},
        {INT_MAX, 1, 1 << 20, 1 << 14, INT_MAX * -0.001},
        {INT_MAX, 0, 1 << 20, 1 << 14, INT_MAX * -0.001},
    };
    RecorderRig rig;
    for (const Case& c : cases)
    {
        // One rig serves all rows, so both settings are written each time and nothing carries over
        // from the row before.
        rig.curves->SetRefreshTime(c.periodMs);
        rig.curves->SetDuration(c.durationMs);
        rig.surfaces->SetRefreshTime(c.periodMs);
        rig.surfaces->SetDuration(c.durationMs);
        const std::string where = std::to_string(c.durationMs) + " ms at " + std::to_string(c.periodMs);
        EXPECT_EQ(rig.Values().GetSize(), c.curveSlots) << where;
        EXPECT_EQ(rig.Curves().GetSize(), c.surfaceSlots) << where;
        EXPECT_EQ(rig.curves->GetDuration(), c.durationMs < 0 ? 0 : c.durationMs) << where;
        EXPECT_EQ(rig.curves->GetInfo().GetXParamInfo().GetMin(), c.xMin) << where;
        EXPECT_EQ(rig.surfaces->GetInfo().GetXParamInfo().GetMin(), c.xMin) << where;
    }
}

TEST(RecordersOverTimeTest, DescriptionsTakeTheSourcesAxesAndFollowThem)
{
    RecorderRig rig;
    // The references are taken once and read again after the sources change, so the recorders must
    // update their descriptions in place.
    const auto& curveInfo = rig.curves->GetInfo();
    EXPECT_STREQ(curveInfo.GetXParamInfo().GetName(), "time");
    EXPECT_STREQ(curveInfo.GetXParamInfo().GetUnit(), "s");
    EXPECT_EQ(curveInfo.GetXParamInfo().GetMax(), 0.0);
    EXPECT_STREQ(curveInfo.GetYParamInfo().GetName(), "Level");
    const auto& surfaceInfo = rig.surfaces->GetInfo();
    EXPECT_STREQ(surfaceInfo.GetXParamInfo().GetName(), "time");
    EXPECT_STREQ(surfaceInfo.GetYParamInfo().GetName(), "Frequency");
    EXPECT_STREQ(surfaceInfo.GetZParamInfo().GetName(), "Gain");

    // Before any sample: the parameter's default, and the curve's y default.
    for (double x : {0.0, -1.0, 5.0})
    {
        // With an empty recording x does not matter, not even 5.0, which lies past the end of the
        // time axis.
        EXPECT_EQ(rig.curves->GetValue().Evaluate(x), 0.25) << x;
        EXPECT_EQ(rig.surfaces->GetValue().Evaluate(x, 0.5), 7.0) << x;
    }
    // No tick follows these changes: the value shown for an empty recording must follow the
    // source's new default at once.
    rig.param.GetParamInfo().SetDefault(0.5);
    rig.param.GetParamInfo().SetName("Drive");
    rig.curve.GetCurveInfo().SetYParamInfo(CParamInfo(2, 0.0, 10.0, 3.0, "Boost"));
    EXPECT_STREQ(curveInfo.GetYParamInfo().GetName(), "Drive");
    EXPECT_EQ(rig.curves->GetValue().Evaluate(-1.0), 0.5);
    EXPECT_STREQ(surfaceInfo.GetZParamInfo().GetName(), "Boost");
    EXPECT_EQ(rig.surfaces->GetValue().Evaluate(-1.0, 0.5), 3.0);
}

TEST(RecordersOverTimeTest, TheCurveInterpolatesBetweenSamples)
{
    RecorderRig rig;
    EventLog log;
    log.Watch(rig.curves->GetValueChangedEvent(), "changed");
    rig.SampleAt(1000, 0.0);
    rig.SampleAt(1400, 1.0);
    // One event per sample, even for the first one, whose value 0.0 the parameter already had.
    EXPECT_EQ(log.entries, (Entries{"changed", "changed"}));
    const auto& curve = rig.curves->GetValue();
    EXPECT_EQ(curve.Evaluate(0.0), 1.0);
    // The samples lie at 1000 ms (0.0) and 1400 ms (1.0). So -0.2 means 1200 ms, half way, and
    // -0.39 means 1010 ms, 10/400 = 0.025. At -0.41, or 990 ms, there is no sample yet and the
    // default 0.25 answers.
    EXPECT_DOUBLE_EQ(curve.Evaluate(-0.2), 0.5);
    EXPECT_NEAR(curve.Evaluate(-0.39), 0.025, 1e-9);
    EXPECT_EQ(curve.Evaluate(-0.41), 0.25);
}

TEST(RecordersOverTimeTest, TheSurfaceKeepsEachCurveAsItWas)
{
    // Taken before the rig exists and compared after the inner block has destroyed it, so a curve
    // copy that the recorder failed to free would show as a difference.
    const int live = CountingFunction::live;
    {
        RecorderRig rig;
        rig.TickAt(1000);
        rig.curve.SetValue(CountingFunction(4.0));
        rig.TickAt(1100);
        const auto& surface = rig.surfaces->GetValue();
        EXPECT_EQ(surface.Evaluate(0.0, 1.0), 4.0);
        // Half way between the two recorded curves at 1.0: y = 2x gives 2 and y = 4x gives 4, so
        // 3. The 2.0 at -0.1 shows that the older curve was kept although the source has since
        // been replaced.
        EXPECT_DOUBLE_EQ(surface.Evaluate(-0.05, 1.0), 3.0);
        EXPECT_EQ(surface.Evaluate(-0.1, 1.0), 2.0);
        EXPECT_EQ(surface.Evaluate(-0.2, 1.0), 7.0);
    }
    EXPECT_EQ(CountingFunction::live, live);
}

// Duration or period changes empty the recording.
TEST(RecordersOverTimeTest, SettingsEmptyTheRecording)
{
    RecorderRig rig;
    rig.SampleAt(1000, 3.0);
    rig.curves->SetDuration(5000);
    EXPECT_EQ(rig.Values().GetPointsCount(), 0);
    EXPECT_EQ(rig.curves->GetValue().Evaluate(0.0), 0.25);
    // Records a sample again, so that the emptying by SetRefreshTime can be told from the one by
    // SetDuration.
    rig.SampleAt(1100, 3.0);
    rig.curves->SetRefreshTime(20);
    EXPECT_EQ(rig.Values().GetPointsCount(), 0);
    // The settings belong to each recorder: changing the curve's leaves the surface's duration
    // alone.
    EXPECT_EQ(rig.surfaces->GetDuration(), 10000);
}

// A full ring of 256 samples 50 ms apart answers 12.75 s back, past the
// x axis's -10.
TEST(RecordersOverTimeTest, AFullRingReachesBackBeyondTheDuration)
{
    RecorderRig rig;
    for (int i = 0; i < 256; ++i)
        rig.SampleAt(50 * (i + 1), i);
    const auto& curve = rig.curves->GetValue();
    EXPECT_EQ(curve.Evaluate(0.0), 255.0);
    // 12.7 s before 12800 ms is 100 ms, where the value was 1. 12.74 s back is 60 ms, a fifth of
    // the way from 0 to 1, and 12.76 s back is 40 ms, before the oldest sample.
    EXPECT_NEAR(curve.Evaluate(-12.7), 1.0, 1e-9);
    EXPECT_NEAR(curve.Evaluate(-12.74), 0.2, 1e-9);
    EXPECT_EQ(curve.Evaluate(-12.76), 0.25);
    // One more drops the oldest.
    rig.SampleAt(50 * 257, 256.0);
    // The newest sample is now at 12850 ms, so the same x means 150 ms and value 2. The oldest
    // left is value 1 at 100 ms, and 12.76 s back is 90 ms, still outside.
    EXPECT_NEAR(curve.Evaluate(-12.7), 2.0, 1e-9);
    EXPECT_EQ(curve.Evaluate(-12.76), 0.25);
}

TEST(RecordersOverTimeTest, PausedAddsNothingAndTheNextSampleLiesAfterTheGap)
{
    RecorderRig rig;
    EventLog log;
    log.Watch(rig.curves->GetValueChangedEvent(), "changed");
    rig.SampleAt(1000, 0.0);
    rig.curves->SetPaused(true);
    EXPECT_TRUE(rig.curves->IsPaused());
    rig.SampleAt(2000, 5.0);
    EXPECT_EQ(rig.Values().GetPointsCount(), 1);
    EXPECT_EQ(log.entries.size(), 1u);
    rig.curves->SetPaused(false);
    rig.SampleAt(3000, 2.0);
    // One second before 3000 ms is 2000 ms, half way from 0.0 to 2.0. The 5.0 set during the pause
    // must leave no trace, and the time of the pause is not cut out.
    EXPECT_EQ(rig.curves->GetValue().Evaluate(-1.0), 1.0);
    EXPECT_EQ(rig.curves->GetValue().Evaluate(-2.0), 0.0);
}

// The period kept is at least 1 ms; the provider gets the value given and
// the old command is deleted each time.
TEST(RecordersOverTimeTest, RefreshTimeKeepsOneTimerAtTheGivenPeriod)
{
    // Even without a source the recorder registers its timer, so the timer handling can be tested
    // alone.
    FakeTimerProvider timers;
    CCurveFromParamOverTime recorder(nullptr, &timers);
    EXPECT_EQ(timers.OnlyPeriod(), 50);
    for (int ms : {0, -5, 1, 30})
    {
        const int deleted = timers.deletedRemovals;
        recorder.SetRefreshTime(ms);
        EXPECT_EQ(recorder.GetRefreshTime(), ms < 1 ? 1 : ms) << ms;
        EXPECT_EQ(timers.OnlyPeriod(), ms) << ms;
        EXPECT_EQ(timers.deletedRemovals, deleted + 1) << ms;
    }
    // Without a source a tick records nothing.
    EventLog log;
    log.Watch(recorder.GetValueChangedEvent(), "changed");
    timers.Tick();
    EXPECT_TRUE(log.entries.empty());
}

// The surface recorder fires on a duration change and on Disconnect; the
// curve recorder on neither, and neither ever fires a capture event.
TEST(RecordersOverTimeTest, WhatFiresBesidesSamples)
{
    RecorderRig rig;
    EventLog log;
    for (auto* events : {rig.curves->GetBeginCaptureEvent(), rig.curves->GetEndCaptureEvent(),
                         rig.surfaces->GetBeginCaptureEvent(), rig.surfaces->GetEndCaptureEvent()})
        log.Watch(events, "capture");
    log.Watch(rig.curves->GetValueChangedEvent(), "curve");
    log.Watch(rig.surfaces->GetValueChangedEvent(), "surface");
    rig.curves->SetDuration(2000);
    rig.surfaces->SetDuration(2000);
    rig.curves->Disconnect();
    rig.surfaces->Disconnect();
    // One entry is from the surface's SetDuration and one from its Disconnect; an event from the
    // curve recorder would stand between them under its own name.
    EXPECT_EQ(log.entries, (Entries{"surface", "surface"}));
    rig.param.BeginCapture();
    rig.curve.BeginCapture();
    EXPECT_FALSE(rig.curves->IsCapturing());
    EXPECT_FALSE(rig.surfaces->IsCapturing());
    EXPECT_EQ(log.entries.size(), 2u);
}

// After ten days of a nanosecond counter, 50 ms steps still make distinct
// sample times.
TEST(RecordersOverTimeTest, SamplesStayApartAfterDays)
{
    RecorderRig rig(1000000000);
    // The int64_t on the first factor makes the whole product 64 bits wide; it is 864000 s, or
    // 8.64e14 ns, far beyond an int. In single precision, seconds of that size lie 0.0625 apart,
    // so steps of 0.05 s would fall together.
    const int64_t tenDays = int64_t(10) * 24 * 3600 * 1000000000;
    for (int i = 0; i < 20; ++i)
    {
        // The counter is set directly because TickAt takes its argument as raw counts; 50 ms are
        // 50000000 counts here.
        rig.counter.now = tenDays + int64_t(i) * 50000000;
        rig.param.SetValue(i);
        rig.timers.Tick();
    }
    EXPECT_EQ(rig.Values().GetPointsCount(), 20);
    EXPECT_EQ(rig.Curves().GetPointsCount(), 20);
    // The newest value is 19, and 0.5 s back is ten steps of 50 ms, so 9.
    EXPECT_NEAR(rig.curves->GetValue().Evaluate(-0.5), 9.0, 1e-6);
}

// A listener that changes the period from inside a tick: the running
// command goes, the new one runs on.
TEST(RecordersOverTimeTest, APeriodChangedDuringATickTakesOver)
{
    LinkTests::FakeTimers base;
    Morvo::System::CTimerSerializer serializer(&base);
    LinkTests::FakeCounter counter;
    CCaptureParam param;
    auto recorder = std::make_unique<CCurveFromParamOverTime>(&param, &serializer, &counter);
    EventLog log;
    log.Watch(recorder->GetValueChangedEvent(), "changed",
              [&]
              {
                  // The check limits the change to the first event; otherwise each tick would set
                  // the period again and empty the recording.
                  if (recorder->GetRefreshTime() == 50)
                      recorder->SetRefreshTime(20);
              });
    counter.now = 50;
    serializer.Execute();
    EXPECT_EQ(recorder->GetRefreshTime(), 20);
    EXPECT_EQ(serializer.GetBasePeriod(), 20);
    for (int64_t ms : {70, 90})
    {
        counter.now = ms;
        serializer.Execute();
    }
    // The change of period emptied the recording made at 50 ms, so the samples at 70 and 90 ms
    // remain.
    EXPECT_EQ(dynamic_cast<const CSweptValues&>(recorder->GetValue()).GetPointsCount(), 2);
    log.Forget();
    recorder.reset();
    // Without the recorder's timer the serializer has no period left, which it reports as -1.
    EXPECT_EQ(serializer.GetBasePeriod(), -1);
}

// Gone, disconnected first or not, a recorder leaves no listener and no
// timer, and fires nothing.
TEST(RecordersOverTimeTest, DestructionLeavesNoListenerAndNoTimer)
{
    for (bool disconnectFirst : {false, true})
    {
        RecorderRig rig;
        EventLog log;
        log.Watch(rig.surfaces->GetValueChangedEvent(), "surface");
        if (disconnectFirst)
        {
            rig.curves->Disconnect();
            rig.surfaces->Disconnect();
        }
        rig.curves.reset();
        rig.surfaces.reset();
        log.Forget();
        // The one entry comes from the surface's Disconnect before the destruction; the destructor
        // itself must not add another.
        EXPECT_EQ(log.entries.size(), disconnectFirst ? 1u : 0u);
        EXPECT_TRUE(rig.timers.timers.empty());
        // The provider counts a removal only if the command was still registered, so 2 means that
        // each recorder's timer was removed and deleted once, in both orders.
        EXPECT_EQ(rig.timers.deletedRemovals, 2);
        EXPECT_FALSE(DataModelTests::Listened(rig.curve.GetInfo().GetEventProvider()));
        // A listener left behind would be called on freed memory here.
        rig.param.GetParamInfo().SetName("Later");
        rig.curve.GetCurveInfo().SetName("Later");
    }
}

} // namespace RecorderTests
