/*
 * Checks a timer that ticks by itself and hands each run to a message loop, so commands execute on
 * the loop's thread and not on the timer's. Ticks flow while the timer is enabled, and a run
 * already handed over may still arrive after it is disabled. The tests therefore push an empty
 * command through the loop to flush such runs before comparing counts.
 */
#include "ThreadTestSupport.h"

#include "core/threads/CMessageLoop.h"
#include "core/threads/CThreadedTimer.h"

#include <gtest/gtest.h>

using namespace Morvo::System;
using namespace ThreadTest;

namespace
{

TEST(CThreadedTimerTest, TicksRunOnTheInvokersThreadWhileEnabled)
{
    // The loop is declared first so that it outlives the timer that posts to it.
    CMessageLoop target;
    target.Start();
    std::atomic<bool> onTarget{true};
    CountedCommand tick([&] { onTarget = onTarget && target.IsOnThread(); });
    {
        CThreadedTimer timer(&target, false);
        CountedCommand changed;
        timer.GetEnabledChangedEvent().AddListener(changed);
        timer.AddTimer(10, &tick);
        Settle();
        EXPECT_EQ(tick.runs, 0);

        timer.SetEnabled(true);
        // Repeating the same state raises no event, hence a single change below.
        timer.SetEnabled(true);
        EXPECT_EQ(changed.runs, 1);
        EXPECT_TRUE(WaitUntil([&] { return tick.runs >= 3; }));

        timer.SetEnabled(false);
        EXPECT_FALSE(timer.IsEnabled());
        target.Send(new CountedCommand, true); // lets posted ticks drain
        const int runs = tick.runs;
        Settle();
        // Flushes again, so a tick wrongly posted during Settle would be counted by the next
        // check.
        target.Send(new CountedCommand, true);
        EXPECT_EQ(tick.runs, runs);
        timer.SetEnabled(true);
        timer.RemoveTimer(&tick, false);
    }
    // Runs still queued on the target after the timer is gone do nothing.
    target.Send(new CountedCommand, true);
    EXPECT_TRUE(onTarget);
}

TEST(CThreadedTimerTest, BuiltEnabledTicksAtOnce)
{
    CMessageLoop target;
    target.Start();
    CountedCommand tick;
    CThreadedTimer timer(&target, true);
    EXPECT_TRUE(timer.IsEnabled());
    timer.AddTimer(10, &tick);
    EXPECT_TRUE(WaitUntil([&] { return tick.runs >= 1; }));
    // Removed while the loop, the timer and the command all still exist.
    timer.RemoveTimer(&tick, false);
}

// Races here show under ThreadSanitizer.
TEST(CThreadedTimerTest, IsEnabledRacesWithSetEnabledOnAnotherThread)
{
    CMessageLoop target;
    target.Start();
    CThreadedTimer timer(&target, false);
    std::atomic<bool> done{false};
    std::thread toggler(
        [&]
        {
            // Even passes enable and odd ones disable; the last is 19, so the timer must end up
            // disabled.
            for (int i = 0; i < 20; ++i)
                timer.SetEnabled(i % 2 == 0);
            done = true;
        });
    while (!done)
        (void)timer.IsEnabled();
    toggler.join();
    EXPECT_FALSE(timer.IsEnabled());
}

} // namespace
