/*
 * Checks a link that moves its target towards the source's value over a duration instead of at
 * once. A new source value starts a transition, and each timer tick computes the step from the
 * time elapsed on a counter. The tests replace timers and counter with fakes, so time passes only
 * through TickAt. Captures are followed as well, with the end held back until the transition is
 * over.
 */
#include "datamodel/links/CCaptureParamTimeLink.h"

#include "LinkTestSupport.h"

#include "core/events/CEventProvider.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

using LinkTests::Recorder;
using Morvo::DataModel::Objects::CCaptureParam;
using Morvo::DataModel::Objects::CCaptureParamTimeLink;

namespace
{

// An enabled time link from source (0) to target (0) over [0, targetMax],
// the counter at 0 (by default in milliseconds).
struct TimeFixture
{
    explicit TimeFixture(double targetMax = 1.0, int64_t frequency = 1000)
    {
        // Set before the link is built, so the link never sees another frequency.
        counter.frequency = frequency;
        LinkTests::Configure(source, 0.0);
        LinkTests::Configure(target, 0.0, 0.0, targetMax);
        link = std::make_unique<CCaptureParamTimeLink>(&timers, &source, &target, &counter);
        link->SetEnabled(true);
        // Watching starts last, so the log holds nothing from the setup.
        LinkTests::WatchTarget(log, target);
    }
    // The link is cut first, as the log is declared after it and would otherwise be destroyed
    // while the link is still active.
    ~TimeFixture() { link->Disconnect(); }

    // The argument is in counter ticks, which are milliseconds only at the default frequency of
    // 1000.
    void TickAt(int64_t ms)
    {
        counter.now = ms;
        timers.Tick();
    }

    LinkTests::FakeCounter counter;
    LinkTests::FakeTimers timers;
    CCaptureParam source, target;
    std::unique_ptr<CCaptureParamTimeLink> link;
    Recorder log;
};

TEST(CCaptureParamTimeLinkTest, StepsByElapsedTimeAndStopsAtTheFirstTickPastTheDuration)
{
    TimeFixture f;
    f.source.SetValue(1.0);
    // Setting the source only starts the transition; the first write waits for a tick.
    EXPECT_TRUE(f.log.entries.empty());
    for (int64_t ms : {50, 100, 150, 200})
    {
        f.TickAt(ms);
        // The default duration is 250 ms, so the ticks give 0.2, 0.4, 0.6 and 0.8. The tick at 260
        // is cut to the end value instead of overshooting to 1.04.
        EXPECT_EQ(f.target.GetValue(), ms / 250.0) << ms;
    }
    f.TickAt(260);
    EXPECT_EQ(f.target.GetValue(), 1.0);
    f.log.entries.clear();
    f.TickAt(300);
    EXPECT_TRUE(f.log.entries.empty());
}

TEST(CCaptureParamTimeLinkTest, ImmediateDurationsWriteTheEndAtOnce)
{
    // Zero and negative durations write the end inside SetValue, without a tick.
    for (int duration : {0, -1, INT_MIN})
    {
        TimeFixture f;
        f.link->SetDuration(duration);
        f.source.SetValue(1.0);
        EXPECT_EQ(f.log.entries, std::vector<std::string>{"write 1"}) << duration;
    }

    TimeFixture f;
    f.source.SetValue(1.0);
    f.TickAt(50);
    // Setting the duration to 0 also finishes a transition already running: 50 / 250 = 0.2 is
    // followed directly by 1.
    f.link->SetDuration(0);
    EXPECT_EQ(f.log.entries, (std::vector<std::string>{"write 0.2", "write 1"}));
}

// 2147483647 ms gives finite steps; a transition left for 107 days of a
// 1 GHz counter (ticks x 1000 beyond 64 bits) still reads as over.
TEST(CCaptureParamTimeLinkTest, LongestDurationAndLongElapsedTimesGiveFiniteSteps)
{
    TimeFixture f(1.0, 1000000000);
    f.link->SetDuration(INT_MAX);
    f.source.SetValue(1.0);
    // A millisecond is 1000000 ticks here. The integer division drops half a millisecond of the
    // duration, which is far below the tolerance.
    f.TickAt(int64_t(INT_MAX / 2) * 1000000);
    EXPECT_NEAR(f.target.GetValue(), 0.5, 1e-9);
    // 107 days are 9244800 s, or 9.2448e15 ticks. Multiplied by 1000 that is 9.2448e18, just above
    // the signed 64-bit limit of about 9.2234e18.
    f.TickAt(int64_t(107) * 24 * 3600 * 1000000000);
    EXPECT_EQ(f.target.GetValue(), 1.0);
}

TEST(CCaptureParamTimeLinkTest, TheTargetsCaptureEndsWhenTheTransitionIsOver)
{
    TimeFixture f;
    f.source.BeginCapture();
    f.source.SetValue(1.0);
    f.source.EndCapture();
    f.TickAt(100);
    EXPECT_EQ(f.log.entries, (std::vector<std::string>{"begin", "write 0.4"}));
    f.TickAt(250);
    // The source's capture ended before the first tick, yet the end reaches the target only after
    // the last write. Exactly 250 ms already counts as over.
    EXPECT_EQ(f.log.entries, (std::vector<std::string>{"begin", "write 0.4", "write 1", "end"}));
}

TEST(CCaptureParamTimeLinkTest, AnEqualTargetStartsNothingAndDeliversAPendingEnd)
{
    TimeFixture f;
    f.source.BeginCapture();
    f.source.SetValue(1.0);
    f.source.EndCapture();
    f.TickAt(100);
    // The target stands at 100 / 250 = 0.4, so nothing is left to move. The old transition is
    // dropped and its held-back end is delivered at once.
    f.source.SetValue(0.4);
    EXPECT_EQ(f.log.entries, (std::vector<std::string>{"begin", "write 0.4", "end"}));
    f.TickAt(200);
    EXPECT_EQ(f.log.entries.size(), 3u);
}

// The target stops at 0.5; the transition runs to its end all the same and
// keeps the end of capture for the next update.
TEST(CCaptureParamTimeLinkTest, AClampingTargetRunsToTheEndOfTheTime)
{
    TimeFixture f(0.5);
    f.source.BeginCapture();
    f.source.SetValue(1.0);
    f.source.EndCapture();
    for (int64_t ms : {50, 100, 150, 200, 250, 300})
        f.TickAt(ms);
    // The step at 150 would be 0.6 and is clamped to 0.5; the later ones leave the value at 0.5
    // and so log nothing.
    EXPECT_EQ(f.log.entries, (std::vector<std::string>{"begin", "write 0.2", "write 0.4", "write 0.5"}));
    EXPECT_TRUE(f.target.IsCapturing());
    // The source now equals the target, which releases the end that was kept.
    f.source.SetValue(0.5);
    EXPECT_EQ(f.log.entries.back(), "end");
}

TEST(CCaptureParamTimeLinkTest, SteppingIsSetOnlyWhileTheTimerWrites)
{
    TimeFixture f;
    std::vector<bool> seen;
    f.log.Watch(f.target.GetValueChangedEvent(),
                [&]
                {
                    seen.push_back(f.link->IsStepping());
                    return std::string();
                });
    f.source.SetValue(1.0);
    f.TickAt(100);
    // A direct write during the transition must read false: the flag covers the timer's own
    // writes, not the whole transition.
    f.target.SetValue(0.9);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    EXPECT_FALSE(f.link->IsStepping());
}

TEST(CCaptureParamTimeLinkTest, TimerRegistrationLastsTheLinksLife)
{
    LinkTests::FakeTimers timers;
    CCaptureParam source, target;
    auto link = std::make_unique<CCaptureParamTimeLink>(&timers, &source, &target);
    // The timer is registered by construction alone, before the link is enabled.
    EXPECT_EQ(timers.adds, std::vector<int>{50});
    EXPECT_EQ(link->GetRefreshTime(), 50);
    // Taken as a baseline, so removals made during construction do not matter.
    const int removals = timers.removals;

    link->SetRefreshTime(20);
    EXPECT_EQ(timers.removals, removals + 1);
    EXPECT_EQ(timers.adds, (std::vector<int>{50, 20}));
    // An unchanged period must not register the timer again.
    link->SetRefreshTime(20);
    EXPECT_EQ(timers.adds.size(), 2u);
    EXPECT_EQ(timers.removals, removals + 1);
    // Zero and negative periods are passed on to the timers as they are, without a lower limit.
    for (int period : {0, -5, 5})
        link->SetRefreshTime(period);
    EXPECT_EQ(timers.adds, (std::vector<int>{50, 20, 0, -5, 5}));

    // Enabled first so that the link listens to the source; destroying it without Disconnect must
    // then remove both that listener and the timer.
    link->SetEnabled(true);
    link.reset();
    EXPECT_TRUE(timers.timers.empty());
    EXPECT_EQ(timers.deletions, 0);
    auto* event = dynamic_cast<Morvo::Core::CEventProvider*>(source.GetValueChangedEvent());
    EXPECT_FALSE(event->HasListeners());
}

} // namespace
