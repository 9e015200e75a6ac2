/*
 * Drives a scrolling colour map of a curve over time with a fake clock and fake timers, and checks
 * its ring of slices and the painted pixels. Each tick samples the curve once for the newest slice
 * and interpolates those skipped since the previous tick. The shared Trace supplies the curve's
 * values and counts its evaluations, so a test can change the curve between ticks without setting
 * a new one. Start has to come before timed ticks, because the first tick only starts the time and
 * leaves the write index at 0; -1 means that nothing is written.
 */
#include "ColorMapTestSupport.h"
#include "core/threads/TimerFakes.h"

#include "controls/widgets/CGUICurveOverTimeColorMap.h"
#include "datamodel/objects/CCaptureCurve.h"
#include "dsp/descriptions/CParamInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace ControlsTests;
using Morvo::DataModel::GUIWidgets::CGUICurveOverTimeColorMap;
using Morvo::DataModel::GUIWidgets::CGUICurveOverTimeColorMapDrawer;
using Morvo::DataModel::Objects::CCaptureCurve;
using Morvo::DataModel::Objects::CParamInfo;
using Morvo::DataModel::Objects::kParamReal;

namespace
{

// A curve over x and y from 0 to 1 whose value is the traced function, on
// a fake timer provider and a fake clock.
struct CurveOverTimeTest : GraphicsTest::GraphicsFixture
{
    CurveOverTimeTest()
    {
        curve.GetCurveInfo().SetXParamInfo(CParamInfo(kParamReal, 0.0, 1.0));
        curve.GetCurveInfo().SetYParamInfo(CParamInfo(kParamReal, 0.0, 1.0));
        curve.SetValue(TracedCurveFunction(trace));
        // Built in the constructor body, once the curve has its ranges and function.
        widget = std::make_unique<CGUICurveOverTimeColorMap>(timers, curve, &clock);
    }
    CGUICurveOverTimeColorMapDrawer& drawer() { return widget->GetMapDrawer(); }
    // Sizes the drawer and takes the first tick, which starts the time.
    void Start(int width, int height, int durationMs)
    {
        drawer().SetDuration(durationMs);
        drawer().SetSize({width, height});
        // No time passes, so this tick only moves the write index from -1 to 0.
        Tick(0);
        ASSERT_EQ(drawer().GetWriteIndex(), 0);
    }
    void Tick(double ms)
    {
        // The clock moves before the timers fire, so the tick sees the new time. Forgetting the
        // trace in between makes its counts cover this tick alone.
        clock.AdvanceMs(ms);
        trace->Forget();
        timers.TickAll();
    }
    void SetLevel(double y)
    {
        trace->value = [y](double, double)
        {
            return y;
        };
    }
    ws::test::Image Paint()
    {
        const Morvo::Core::C2DSize size = drawer().GetSize();
        return Drawn(drawer(), size.width, size.height);
    }

    ThreadTest::FakeTimerProvider timers;
    FakeClock clock;
    std::shared_ptr<Trace> trace = std::make_shared<Trace>();
    CCaptureCurve curve;
    // Declared last, so it is destroyed first: it removes its timer from the provider, which has
    // to exist still.
    std::unique_ptr<CGUICurveOverTimeColorMap> widget;
};

} // namespace

TEST_F(CurveOverTimeTest, TicksEvery50MsUntilTornDown)
{
    ASSERT_EQ(timers.timers.size(), 1u);
    EXPECT_EQ(timers.timers.begin()->second, 50);
    widget.reset();
    EXPECT_TRUE(timers.timers.empty());
    EXPECT_EQ(timers.removes, 1);
}

TEST_F(CurveOverTimeTest, ATickSamplesOneSliceAndInterpolatesTheSkippedOnes)
{
    // 300 slices over 3000 ms are 10 ms each, so a tick of 50 ms advances five slices.
    Start(300, 10, 3000);
    EXPECT_EQ(drawer().GetSlicesCount(), 300);
    EXPECT_EQ(drawer().GetSamplesCount(), 10);
    InvalidateLog repaints(drawer());
    SetLevel(1.0);
    Tick(50);
    EXPECT_EQ(trace->calls, 10) << "one slice sampled";
    EXPECT_EQ(drawer().GetWriteIndex(), 5);
    EXPECT_EQ(repaints.rectangles.size(), 1u);

    const ws::test::Image image = Paint();
    EXPECT_EQ(image.argb(293, 5), 0u) << "older than the first slice";
    EXPECT_EQ(image.argb(294, 5), 0u) << "the first slice held nothing";
    // The newest slice, 5, is at column 299 and slice 0 at 294. Slice 0 paints as empty but counts
    // as level 0 in the interpolation, so the greys are 51, 102, 153, 204 and 255.
    for (int k = 1; k <= 5; ++k)
        EXPECT_EQ(image.argb(294 + k, 5), Grey(int(255.0 * k / 5))) << "slice " << k;
}

TEST_F(CurveOverTimeTest, CarriesTheUndrawnFractionSoTheScrollDoesNotDrift)
{
    Start(300, 10, 5000); // slices of 16.7 ms
    // The ten intervals add up to 500 ms, so the loop meets 5000 ms exactly after 100 ticks.
    const double intervals[] = {37, 63, 41, 59, 50, 44, 56, 33, 67, 50};
    double elapsed = 0;
    for (int round = 0; elapsed < 5000; ++round)
    {
        const double ms = intervals[round % 10];
        Tick(ms);
        elapsed += ms;
        // The index follows the total time, not the sum of rounded ticks. After 37 and 63 ms it is
        // 100 * 0.06 = 6, while cutting off each tick separately would give 2 + 3 = 5.
        ASSERT_EQ(drawer().GetWriteIndex(), std::lround(elapsed * 300 / 5000) % 300) << elapsed << " ms";
    }
    EXPECT_EQ(elapsed, 5000.0);
    EXPECT_EQ(drawer().GetWriteIndex(), 0) << "a whole ring: 300 slices";
}

TEST_F(CurveOverTimeTest, PositionsOfTheXAxisAreTheSamples)
{
    widget->GetViewer().GetXConfig()->SetPositionsCount(32);
    // The height of 100 would give 100 samples, but the 32 positions take its place. Slices last
    // 100 ms here, so the 50 ms tick below is half a slice and rounds up to one.
    Start(50, 100, 5000);
    EXPECT_EQ(drawer().GetSamplesCount(), 32);
    trace->value = [](double x, double)
    {
        return x;
    };
    Tick(50);
    EXPECT_EQ(trace->calls, 32);
    EXPECT_EQ(trace->xs.size(), 32u);
    const ws::test::Image image = Paint();
    EXPECT_LT(Level(image, 49, 99), 8) << "x position 0 at the bottom";
    EXPECT_GT(Level(image, 49, 0), 247);
}

TEST_F(CurveOverTimeTest, PausingFreezesAndResumingClears)
{
    Start(300, 10, 3000);
    SetLevel(1.0);
    Tick(50);
    drawer().SetPaused(true);
    EXPECT_TRUE(drawer().IsPaused());
    Tick(50);
    EXPECT_EQ(trace->calls, 0);
    EXPECT_EQ(drawer().GetWriteIndex(), 5);
    EXPECT_EQ(Paint().argb(299, 0), Grey(255)) << "a paused picture still paints";

    drawer().SetPaused(false);
    // Resuming drops the picture, so no slices are interpolated across the pause.
    EXPECT_EQ(drawer().GetWriteIndex(), -1);
    EXPECT_TRUE(AllOf(Paint(), {0, 0, 300, 10}, 0u));
}

TEST_F(CurveOverTimeTest, ANewDurationOrOrientationClears)
{
    Start(300, 10, 3000);
    Tick(50);
    InvalidateLog repaints(drawer());
    drawer().SetDuration(3000);
    EXPECT_EQ(drawer().GetWriteIndex(), 5) << "no change";
    drawer().SetDuration(1000);
    EXPECT_EQ(drawer().GetWriteIndex(), -1);
    Tick(0);
    Tick(50);
    drawer().SetOrientation(1);
    EXPECT_EQ(drawer().GetWriteIndex(), -1);
    // The unchanged duration adds no repaint, while the tick of 0 ms does.
    EXPECT_EQ(repaints.rectangles.size(), 4u) << "two clears, two ticks";
}

TEST_F(CurveOverTimeTest, VerticalPutsTheNewestSliceAtTheBottom)
{
    // Set before Start, because a change of orientation clears the ring and would put the index
    // back to -1.
    drawer().SetOrientation(1);
    Start(200, 400, 5000);
    EXPECT_EQ(drawer().GetSlicesCount(), 400);
    EXPECT_EQ(drawer().GetSamplesCount(), 200);
    trace->value = [](double x, double)
    {
        return x;
    };
    Tick(50); // four slices of 12.5 ms
    const ws::test::Image image = Paint();
    EXPECT_EQ(image.argb(0, 399), Grey(0)) << "x position 0 at the left";
    EXPECT_EQ(image.argb(199, 399), Grey(255));
    // Row 398 is the third of the four new slices: 255 * 3 / 4 = 191.25, cut to 191. Row 395 is
    // the empty first slice.
    EXPECT_EQ(image.argb(199, 398), Grey(191)) << "interpolated three quarters of the way";
    EXPECT_EQ(image.argb(199, 395), 0u);
    EXPECT_TRUE(AllOf(image, {0, 0, 200, 395}, 0u));
}

TEST_F(CurveOverTimeTest, AStallSamplesOnceAndFillsTheWholeRing)
{
    // The second (three hours) overflows n * duration in 32 bits.
    const double stalls[] = {10000.0, 3.0 * 3600 * 1000 + 70};
    for (const double stall : stalls)
    {
        // Makes the second round start from an empty ring, as the first did.
        drawer().Reset();
        Start(300, 10, 3000);
        Tick(50);
        SetLevel(1.0);
        Tick(stall);
        EXPECT_EQ(trace->calls, 10) << stall;
        // The first stall is 1000 slices: (5 + 1000) % 300 = 105. The second is 1080007 slices and
        // ends at 12.
        const int newest = int((5 + std::llround(stall / 10)) % 300);
        EXPECT_EQ(drawer().GetWriteIndex(), newest) << stall;
        const ws::test::Image image = Paint();
        EXPECT_EQ(image.argb(299, 5), Grey(255)) << "the sampled slice is kept";
        // One slice before the newest lies just short of level 1 and is cut to 254 in both rounds,
        // which tells it from the sampled 255.
        EXPECT_EQ(image.argb(298, 5), Grey(int(255 * (1.0 - 10.0 / stall)))) << stall;
        for (int x = 0; x < 300; ++x)
            ASSERT_EQ(image.argb(x, 5) >> 24, 0xFFu) << "every slice written, x " << x;

        Tick(50);
        EXPECT_EQ(drawer().GetWriteIndex(), (newest + 5) % 300) << "time stays in step after " << stall;
        // Gives the next round level 0 before its stall, so that its interpolation starts from
        // there.
        SetLevel(0.0);
    }
}

TEST_F(CurveOverTimeTest, NoDurationRateOrSizeWritesNothing)
{
    // The tick of 0 ms would start the time and the 500 ms one would write. Each case below first
    // restores the setting spoiled before it, so only one is wrong at a time.
    const auto nothingWritten = [&]
    {
        Tick(0);
        Tick(500);
        return drawer().GetWriteIndex() == -1 && trace->calls == 0;
    };
    drawer().SetSize({300, 10});
    drawer().SetDuration(0);
    EXPECT_TRUE(nothingWritten());
    drawer().SetDuration(-100);
    EXPECT_TRUE(nothingWritten());
    drawer().SetDuration(1000);
    drawer().SetSampleRate(0.0f);
    EXPECT_TRUE(nothingWritten());
    drawer().SetSampleRate(1.0f);
    drawer().SetSize({1, 10});
    EXPECT_TRUE(nothingWritten());
    drawer().SetSize({300, 10});
    drawer().SetOrientation(2);
    Tick(0);
    Tick(50);
    EXPECT_TRUE(AllOf(Paint(), {0, 0, 300, 10}, 0u)) << "an unknown orientation draws nothing";
}

TEST_F(CurveOverTimeTest, SettingsFireTheirEventAndWaitForTheTimer)
{
    drawer().SetSize({300, 10});
    InvalidateLog repaints(drawer());
    EventLog settings;
    settings.Watch(drawer().GetSettingsChangedEvent(), "settings");
    drawer().SetLowColor({1, 2, 3});
    drawer().SetLowColor({1, 2, 3});
    drawer().SetHighColor({4, 5, 6});
    drawer().SetAntiAlias(true);
    drawer().SetSampleRate(2.0f);
    SetLevel(0.5);
    curve.SetValue(TracedCurveFunction(trace));
    // Four events from five setter calls: the repeated low colour is no change.
    EXPECT_EQ(settings.entries.size(), 4u);
    // No tick has run, so neither the settings nor the new curve may ask for a repaint themselves.
    EXPECT_TRUE(repaints.rectangles.empty()) << "the curve is followed through the timer only";
}
