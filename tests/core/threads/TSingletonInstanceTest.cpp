/*
 * Tests a shared instance kept alive by counted uses, here a message loop with its own thread: the
 * first Get creates it, further holders share it, and the last release ends it. A thread-local
 * object on the loop thread sets a global flag when destroyed, which shows that the thread has
 * really ended. The use count is shared by the tests, so each must give back what it took. A last
 * test checks timers on a loop used directly.
 */
#include "ThreadTestSupport.h"

#include "core/threads/CCriticalSection.h"
#include "core/threads/CMessageLoopThread.h"
#include "core/threads/TSingletonInstance.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Morvo::System;
using namespace ThreadTest;

namespace
{

using SharedLoop = TSingletonInstance<CMessageLoopThread, CCriticalSection>;

// Set by a thread-local object of the loop thread when that thread ends.
std::atomic<bool> loopThreadEnded{false};

struct EndOfThreadMark
{
    bool armed = false;
    ~EndOfThreadMark()
    {
        if (armed)
            loopThreadEnded = true;
    }
};

void MarkTheLoopThread(CMessageLoopThread* loop)
{
    CountedCommand mark(
        []
        {
            // Belongs to the thread that runs this action, hence the detour through Send; a later
            // loop thread gets a fresh one.
            thread_local EndOfThreadMark endMark;
            endMark.armed = true;
        });
    // Send returns after the command has run, so a command on the stack can be lent.
    ASSERT_TRUE(loop->Send(&mark, false));
}

TEST(TSingletonInstanceTest, TheFirstUseStartsTheThreadAndTheLastReleaseJoinsIt)
{
    loopThreadEnded = false;
    EXPECT_EQ(SharedLoop::GetUseCount(), 0);
    {
        SharedLoop first;
        // Creating a holder takes no use; the first Get does.
        EXPECT_FALSE(first.HoldsUse());
        CMessageLoopThread* loop = first.Get();
        ASSERT_NE(loop, nullptr);
        EXPECT_EQ(SharedLoop::GetUseCount(), 1);
        std::thread::id ranOn;
        CountedCommand where([&] { ranOn = std::this_thread::get_id(); });
        ASSERT_TRUE(loop->Send(&where, false));
        EXPECT_NE(ranOn, std::this_thread::get_id());
        MarkTheLoopThread(loop);

        SharedLoop second;
        EXPECT_EQ(second.Get(), loop);
        EXPECT_EQ(first.Get(), loop) << "a holder takes one use only";
        EXPECT_EQ(SharedLoop::GetUseCount(), 2);
        second.Release();
        // Releasing again changes nothing: the count stays at 1 and does not drop the use held by
        // the first holder.
        second.Release();
        EXPECT_EQ(SharedLoop::GetUseCount(), 1);
        EXPECT_FALSE(loopThreadEnded) << "the thread stays while a use is held";
    }
    EXPECT_EQ(SharedLoop::GetUseCount(), 0);
    EXPECT_TRUE(loopThreadEnded) << "the last release returns after the thread ended";

    SharedLoop again;
    // Cleared before Get starts the new thread, as the flag is still true from the previous one.
    loopThreadEnded = false;
    MarkTheLoopThread(again.Get());
    again.Release();
    EXPECT_TRUE(loopThreadEnded) << "a later first use starts a new thread";
}

TEST(TSingletonInstanceTest, TwoUsersOnTwoThreadsShareOneLoopThread)
{
    SharedLoop mine;
    std::thread::id mineRunsOn;
    CountedCommand probeMine([&] { mineRunsOn = std::this_thread::get_id(); });
    ASSERT_TRUE(mine.Get()->Send(&probeMine, false));

    std::thread::id theirsRunsOn;
    CMessageLoopThread* theirs = nullptr;
    std::thread other(
        [&]
        {
            SharedLoop holder;
            theirs = holder.Get();
            CountedCommand probe([&] { theirsRunsOn = std::this_thread::get_id(); });
            theirs->Send(&probe, false);
        });
    other.join();
    EXPECT_EQ(theirs, mine.Get());
    EXPECT_EQ(theirsRunsOn, mineRunsOn);
    EXPECT_EQ(SharedLoop::GetUseCount(), 1) << "the other thread's holder gave its use back";
}

TEST(CMessageLoopThreadTest, ATimerRemovedByItsHandleNeverTicksAgain)
{
    CMessageLoopThread loop;
    std::atomic<bool> inTick{false};
    std::atomic<bool> tickAfterRemoval{false};
    std::atomic<bool> removed{false};
    CountedCommand tick(
        [&]
        {
            inTick = true;
            if (removed)
                tickAfterRemoval = true;
            // Widens the window in which the removal meets a running tick.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            inTick = false;
        });
    Morvo::Core::ICommand* handle = loop.AddTimer(1, &tick);
    ASSERT_EQ(handle, &tick);
    // Waits for a moment inside a tick, so that the removal is likely to meet a running one.
    ASSERT_TRUE(WaitUntil([&] { return tick.runs >= 3 && inTick; }));
    // Has to wait out a running tick: the count read right afterwards must be final, and a tick
    // still going could see the removed flag.
    loop.RemoveTimer(handle, false);
    removed = true;
    const int runsAtRemoval = tick.runs;
    Settle();
    EXPECT_EQ(tick.runs, runsAtRemoval);
    EXPECT_FALSE(tickAfterRemoval);

    // Posted work still runs after the timer is gone.
    CountedCommand job;
    EXPECT_TRUE(loop.Send(&job, false));
    EXPECT_EQ(job.runs, 1);
}

} // namespace
