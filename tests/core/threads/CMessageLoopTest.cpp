/*
 * Exercises a message loop with real threads: jobs go in through Post and Send, timers through
 * AddTimer, and the results are read back in atomics or after a blocking call. Send doubles as a
 * barrier, because it returns after its command has run behind those queued earlier. Events hold a
 * job or tick open so that stopping and removal can be observed while it is still running. The
 * last test covers the stopwatch, which needs no loop.
 */
#include "ThreadTestSupport.h"

#include "core/threads/CEvent.h"
#include "core/threads/CMessageLoop.h"
#include "core/threads/CPreciseCPUWatch.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

using namespace Morvo::System;
using namespace ThreadTest;

namespace
{

struct CMessageLoopTest : testing::Test
{
    CMessageLoop loop;
};

TEST_F(CMessageLoopTest, SendReturnsAfterTheCommandRanOnTheLoopThread)
{
    ASSERT_TRUE(loop.Start());
    EXPECT_FALSE(loop.IsOnThread());
    bool onLoop = false;
    // Send blocks until the command has run, so a stack command and a plain bool are enough here.
    CountedCommand command([&] { onLoop = loop.IsOnThread(); });
    EXPECT_TRUE(loop.Send(&command, false));
    EXPECT_EQ(command.runs, 1);
    EXPECT_TRUE(onLoop);
}

TEST_F(CMessageLoopTest, SendFromTheLoopThreadRunsInline)
{
    loop.Start();
    // The start value -1 tells "never got that far" apart from a count of 0. The outer command
    // records the count right after the inner Send returns, and 1 means the inner one had already
    // run. Queuing it instead would leave the loop thread waiting for itself.
    std::atomic<int> innerRunsAtReturn{-1};
    CountedCommand inner;
    loop.Send(new CountedCommand(
                  [&]
                  {
                      EXPECT_TRUE(loop.Send(&inner, false));
                      innerRunsAtReturn = inner.runs.load();
                  }),
              true);
    EXPECT_EQ(innerRunsAtReturn, 1);
}

TEST_F(CMessageLoopTest, JobsRunFirstInFirstOutAndThosePostedBeforeStartRunOnceItStarts)
{
    std::string order;
    for (char c : std::string("abcd"))
        loop.Post(new CountedCommand([&order, c] { order += c; }), true);
    EXPECT_EQ(loop.GetPendingJobCount(), 4u);
    loop.Start();
    // The '!' is queued behind the four letters, so once Send returns the string is complete and
    // no longer being written by the loop thread.
    loop.Send(new CountedCommand([&] { order += '!'; }), true);
    EXPECT_EQ(order, "abcd!");
    EXPECT_EQ(CountedCommand::alive, 0);
}

TEST_F(CMessageLoopTest, StopWithASendPendingReleasesTheSenderWithFalse)
{
    loop.Start();
    CEvent entered(false), release(false);
    // The first job occupies the loop until release is set, which keeps the next command waiting
    // in the queue.
    loop.Post(new CountedCommand(
                  [&]
                  {
                      entered.Set();
                      release.Wait(-1);
                  }),
              true);
    entered.Wait(-1);

    // -1 means Send has not returned, 0 that it returned false and 1 that it returned true.
    std::atomic<int> result{-1};
    std::thread sender([&] { result = loop.Send(new CountedCommand([] { ADD_FAILURE(); }), true) ? 1 : 0; });
    // The running blocker no longer counts as pending, so a count of 1 is the sender's command.
    // Waiting for it ensures that Stop meets a queued send, not one that arrives later.
    ASSERT_TRUE(WaitUntil([&] { return loop.GetPendingJobCount() == 1; }));

    // Stop gets its own thread because the blocker cannot finish until this thread sets release
    // further down.
    std::thread stopper([&] { loop.Stop(); });
    // The sender is released while the loop is still busy with its job.
    sender.join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(CountedCommand::alive, 1); // deleted unrun; the blocker remains
    release.Set();
    stopper.join();
    EXPECT_EQ(CountedCommand::alive, 0);

    // Stopped: a send fails at once, an owned command is released.
    EXPECT_FALSE(loop.Send(new CountedCommand, true));
    EXPECT_EQ(CountedCommand::alive, 0);
}

TEST_F(CMessageLoopTest, RestartAfterStopRunsWhatWasPostedMeanwhile)
{
    loop.Start();
    loop.Stop();
    CountedCommand posted;
    loop.Post(&posted, false);
    ASSERT_TRUE(loop.Start());
    CountedCommand sent;
    // Sent after the restart, this lands behind the job posted while the loop was stopped, so both
    // counts can be checked as soon as it returns.
    EXPECT_TRUE(loop.Send(&sent, false));
    EXPECT_EQ(posted.runs, 1);
    EXPECT_EQ(sent.runs, 1);
}

TEST(CMessageLoopTearDownTest, ReleasesAWaitingSenderAndQueuedJobsUnrun)
{
    auto loop = std::make_unique<CMessageLoop>(); // never started
    loop->Post(new CountedCommand, true);
    std::atomic<int> result{-1};
    std::thread sender([&] { result = loop->Send(new CountedCommand, true) ? 1 : 0; });
    // One posted job plus the waiting send make 2; with no loop thread, neither can leave the
    // queue before the loop is destroyed.
    ASSERT_TRUE(WaitUntil([&] { return loop->GetPendingJobCount() == 2; }));
    loop.reset();
    sender.join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(CountedCommand::alive, 0);
}

TEST_F(CMessageLoopTest, TimerRunsRepeatedlyOnTheLoopThread)
{
    loop.Start();
    std::atomic<bool> onLoop{true};
    // The flag can go from true to false but not back, so a single tick on the wrong thread fails
    // the test.
    CountedCommand tick([&] { onLoop = onLoop && loop.IsOnThread(); });
    EXPECT_EQ(loop.AddTimer(10, &tick), &tick);
    EXPECT_TRUE(WaitUntil([&] { return tick.runs >= 3; }));
    loop.RemoveTimer(&tick, false);
    EXPECT_TRUE(onLoop);
    EXPECT_EQ(loop.AddTimer(10, nullptr), nullptr);
}

TEST_F(CMessageLoopTest, AddingATimerAgainKeepsOneRecordWithTheNewPeriod)
{
    loop.Start();
    CountedCommand tick;
    // This period is so much longer than the next one that the two runs awaited below show the
    // second call has replaced it.
    loop.AddTimer(1000000, &tick);
    loop.AddTimer(5, &tick);
    EXPECT_TRUE(WaitUntil([&] { return tick.runs >= 2; }));
    loop.RemoveTimer(&tick, false); // one removal stops it
    // The count is taken after the removal; a leftover second record would raise it during Settle.
    const int runs = tick.runs;
    Settle();
    EXPECT_EQ(tick.runs, runs);
}

TEST_F(CMessageLoopTest, TimerRemovingAndDeletingItselfFromItsOwnTick)
{
    loop.Start();
    CountedCommand* self = nullptr;
    std::atomic<int> ticks{0};
    // The tick counter lives outside the command, so it can still be read after the command has
    // deleted itself.
    self = new CountedCommand(
        [&]
        {
            ++ticks;
            loop.RemoveTimer(self, true);
        });
    loop.AddTimer(5, self);
    ASSERT_TRUE(WaitUntil([] { return CountedCommand::alive == 0; }));
    Settle();
    EXPECT_EQ(ticks, 1);
    CountedCommand after;
    EXPECT_TRUE(loop.Send(&after, false)); // the loop is still healthy
}

TEST_F(CMessageLoopTest, RemoveTimerFromAnotherThreadWaitsForTheRunningTick)
{
    loop.Start();
    CEvent entered(false), release(false);
    auto* tick = new CountedCommand(
        [&]
        {
            entered.Set();
            release.Wait(-1);
        });
    loop.AddTimer(5, tick);
    entered.Wait(-1);

    std::atomic<bool> removed{false};
    // The removal has to run on a thread of its own, since it blocks until the tick returns and
    // this thread is the one that lets the tick go.
    std::thread remover(
        [&]
        {
            loop.RemoveTimer(tick, true);
            removed = true;
        });
    Settle();
    EXPECT_FALSE(removed);
    // The command must not be deleted while its tick is still inside it.
    EXPECT_EQ(CountedCommand::alive, 1);
    release.Set();
    remover.join();
    EXPECT_EQ(CountedCommand::alive, 0);
}

TEST_F(CMessageLoopTest, JobsStillRunWhileTimersTick)
{
    loop.Start();
    CountedCommand tick;
    loop.AddTimer(1, &tick);
    for (int i = 0; i < 20; ++i)
    {
        // Each job is destroyed at the end of its pass, so Send must be finished with it by the
        // time it returns.
        CountedCommand job;
        EXPECT_TRUE(loop.Send(&job, false));
    }
    // The tick command is a local and the loop belongs to the fixture, so the timer has to go
    // before the command does.
    loop.RemoveTimer(&tick, false);
}

TEST(CPreciseCPUWatchTest, MeasuresElapsedTicksAndFreezesWhenStopped)
{
    CPreciseCPUWatch watch;
    EXPECT_EQ(watch.GetElapsedTicks(), 0);
    EXPECT_EQ(watch.GetFrequency(), 1000000000);
    watch.Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // At 1000000000 ticks a second, 4/1000 is 4000000 ticks, or 4 ms, which leaves 1 ms of slack
    // under the 5 ms sleep.
    EXPECT_GE(watch.GetElapsedTicks(), watch.GetFrequency() * 4 / 1000);
    watch.Stop();
    const int64_t frozen = watch.GetElapsedTicks();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(watch.GetElapsedTicks(), frozen);
}

} // namespace
