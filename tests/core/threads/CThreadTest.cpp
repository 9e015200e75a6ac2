/*
 * Covers threads that run a callback, threads that run a command, and the free functions that wait
 * for a thread or set its priority by identifier. A shared probe lets a test hold the callback at
 * an event, look at the thread from outside and then let it finish. The two kinds differ at
 * tear-down: the plain thread object leaves its thread running, while the command thread waits for
 * its command unless it is torn down from inside it.
 */
#include "ThreadTestSupport.h"

#include "core/threads/CCommandThread.h"
#include "core/threads/CEvent.h"
#include "core/threads/CThread.h"
#include "core/threads/ThreadFunctions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Morvo::System;
using namespace ThreadTest;

namespace
{

// State shared between a test and its callback. The event starts set, so the callback passes
// straight through unless the test resets it first. The probe must outlive each thread that uses
// it.
struct Probe
{
    CThread* thread = nullptr;
    CEvent release{true};
    std::atomic<int> runs{0};
    std::atomic<bool> wasCurrent{false};
};

bool RunProbe(void* user)
{
    auto* probe = static_cast<Probe*>(user);
    probe->release.Wait(-1);
    if (probe->thread)
        probe->wasCurrent = probe->thread->IsCurrentThread();
    ++probe->runs;
    return true;
}

TEST(CThreadTest, RunsTheCallbackWithTheUserPointerOnItsOwnThread)
{
    Probe probe;
    CThread thread(&RunProbe, &probe, false);
    // Stored before Start, so the callback can read the pointer without a race.
    probe.thread = &thread;
    EXPECT_EQ(thread.GetThreadId(), 0u);
    // Waiting on a thread that was never started fails at once, which is a different result from
    // having ended.
    EXPECT_EQ(thread.Wait(0), CThread::kWaitFailed);

    ASSERT_NE(thread.Start(), nullptr);
    EXPECT_EQ(thread.Wait(-1), CThread::kWaitEnded);
    EXPECT_EQ(probe.runs, 1);
    EXPECT_TRUE(probe.wasCurrent);
    EXPECT_NE(thread.GetThreadId(), 0u);
    EXPECT_FALSE(thread.IsCurrentThread());
    EXPECT_FALSE(thread.Terminate());
}

TEST(CThreadTest, WaitWithATimeOutReportsTheTimeOut)
{
    Probe probe;
    probe.release.Reset();
    CThread thread(&RunProbe, &probe, true);
    // The callback is held at the reset event, so this wait can end no other way than by timing
    // out.
    EXPECT_EQ(thread.Wait(10), CThread::kWaitTimeout);
    probe.release.Set();
    EXPECT_EQ(thread.Wait(-1), CThread::kWaitEnded);
}

TEST(CThreadTest, StartingTwiceReplacesTheIdentifierAndTheFirstKeepsRunning)
{
    Probe probe;
    probe.release.Reset();
    CThread thread(&RunProbe, &probe, true);
    // The object keeps just the latest identifier, so the first must be saved before the second
    // Start or that thread could not be waited for.
    const unsigned first = thread.GetThreadId();
    thread.Start();
    const unsigned second = thread.GetThreadId();
    EXPECT_NE(first, second);
    EXPECT_FALSE(IsSameThreadId(first, second));
    EXPECT_TRUE(IsSameThreadId(second, second));
    probe.release.Set();
    WaitForThreadId(first);
    WaitForThreadId(second);
    // Both threads run the same callback on the same probe, one run each.
    EXPECT_EQ(probe.runs, 2);
}

TEST(CThreadTest, TearDownNeitherStopsNorWaits)
{
    Probe probe;
    probe.release.Reset();
    unsigned id;
    {
        CThread thread(&RunProbe, &probe, true);
        id = thread.GetThreadId();
    }
    EXPECT_EQ(probe.runs, 0);
    probe.release.Set();
    // The thread object is gone, but its thread still uses the probe, so the test has to wait by
    // identifier before the probe leaves scope.
    WaitForThreadId(id);
    EXPECT_EQ(probe.runs, 1);
}

TEST(CThreadTest, WaitForThreadIdReturnsAtOnceForUnknownIdentifiers)
{
    // Returning at all is the check here: a wrong wait would show up as a hang.
    WaitForThreadId(0);
    WaitForThreadId(0xFFFFFFF0u);
}

TEST(CCommandThreadTest, OwnedCommandIsNotDeletedWhileItRuns)
{
    CEvent release(false), started(false);
    auto* command = new CountedCommand(
        [&]
        {
            started.Set();
            release.Wait(-1);
        });
    auto* thread = new CCommandThread(command, true, true);
    started.Wait(-1);

    std::atomic<bool> tornDown{false};
    // The delete blocks until the command returns, so it needs a thread other than the one that
    // sets release.
    std::thread owner(
        [&]
        {
            delete thread;
            tornDown = true;
        });
    Settle();
    EXPECT_FALSE(tornDown);
    EXPECT_EQ(CountedCommand::alive, 1);
    release.Set();
    owner.join();
    EXPECT_EQ(CountedCommand::alive, 0);
}

TEST(CCommandThreadTest, TornDownFromItsOwnThreadDeletesTheCommandAfterItReturns)
{
    CCommandThread* self = nullptr;
    CEvent created(false);
    std::atomic<int> aliveAfterTearDown{-1};
    auto* command = new CountedCommand(
        [&]
        {
            // Holds the command back until the test has read the identifier, which it could not do
            // once the object is deleted.
            created.Wait(-1);
            delete self;
            // Recorded after the delete but still inside the command: 1 means the command outlived
            // its thread object, as it must while its own code is running.
            aliveAfterTearDown = CountedCommand::alive.load();
        });
    self = new CCommandThread(command, true, false);
    self->Start();
    const unsigned id = self->GetThreadId();
    created.Set();
    WaitForThreadId(id);
    EXPECT_EQ(aliveAfterTearDown, 1);
    // Polled because the deletion follows the command's return and need not be visible the moment
    // the wait ends.
    EXPECT_TRUE(WaitUntil([] { return CountedCommand::alive == 0; }));
}

TEST(CCommandThreadTest, BorrowedCommandSurvivesTheThread)
{
    CountedCommand command;
    {
        CCommandThread thread(&command, false, true);
    }
    // The count is 1 right after the block, so tear-down waited for the started command to run.
    EXPECT_EQ(command.runs, 1);
    EXPECT_EQ(CountedCommand::alive, 1);
}

TEST(ThreadFunctionsTest, PriorityLevelsMapOntoSevenSteps)
{
    // Levels from 0.2 to 0.99 spread over -2 to 2. The ends jump to -15 and 15: anything at or
    // below 0 takes the lowest step, 1 and above the highest, and NaN counts as lowest.
    const struct
    {
        float level;
        int priority;
    } cases[] = {
        {-0.5f, -15}, {0.0f, -15}, {0.2f, -2}, {0.4f, -1}, {0.5f, 0},
        {0.7f, 1},    {0.99f, 2},  {1.0f, 15}, {2.0f, 15}, {NAN, -15},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ThreadPriorityForLevel(c.level), c.priority) << c.level;
}

TEST(ThreadFunctionsTest, LoweringAThreadsPriorityIsPermittedAndUnknownThreadsFail)
{
    Probe probe;
    // The reset event keeps the thread alive while its priority is changed. Once it has ended, the
    // same identifier is refused.
    probe.release.Reset();
    CThread thread(&RunProbe, &probe, true);
    EXPECT_TRUE(SetThreadPriorityLevel(thread.GetThreadId(), 0.0f));
    probe.release.Set();
    thread.Wait(-1);
    EXPECT_FALSE(SetThreadPriorityLevel(thread.GetThreadId(), 0.5f));
}

} // namespace
