/*
 * Tests a timer wrapper that moves each tick onto another thread. AddTimer registers an adapter
 * with the underlying timer in place of the command; a tick makes the adapter post a run to the
 * invoker, and that run executes the command. Both ends are fakes, so a test can tick, remove the
 * timer and then deliver the old run in that order. A run that arrives after its timer is gone
 * must do nothing.
 */
#include "ThreadTestSupport.h"
#include "TimerFakes.h"

#include "core/threads/CTimerWithThreadSynchronization.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Morvo::System;
using namespace ThreadTest;

namespace
{

struct CTimerWithThreadSynchronizationTest : testing::Test
{
    FakeTimerProvider timer;
    FakeInvoker invoker;
    // Held by pointer so that a test can destroy it while a run is still queued.
    std::unique_ptr<CTimerWithThreadSynchronization> sync =
        std::make_unique<CTimerWithThreadSynchronization>(&timer, &invoker);
    CountedCommand command;

    // Gives the command actually registered with the underlying timer, or null if there is none.
    // The tests keep one timer at a time, so the first entry is the right one.
    Morvo::Core::ICommand* Adapter() { return timer.timers.empty() ? nullptr : timer.timers.begin()->first; }
};

TEST_F(CTimerWithThreadSynchronizationTest, WrapsTheCommandAndRunsItOnTheInvokersThread)
{
    EXPECT_EQ(sync->AddTimer(30, &command), &command);
    ASSERT_EQ(timer.timers.size(), 1u);
    EXPECT_EQ(timer.timers.begin()->second, 30);
    timer.TickAll();
    EXPECT_EQ(command.runs, 0); // posted, not yet run
    ASSERT_EQ(invoker.posted.size(), 1u);
    invoker.RunPosted();
    EXPECT_EQ(command.runs, 1);
    EXPECT_EQ(sync->AddTimer(10, nullptr), nullptr);
}

TEST_F(CTimerWithThreadSynchronizationTest, AnInvokerThatNeverRunsGetsOneMoreRunAfterSixteenDroppedTicks)
{
    sync->AddTimer(10, &command);
    // The cast reaches the dropped-tick count, which the command interface does not offer.
    auto* adapter = dynamic_cast<CThreadSyncCommandAdapter*>(Adapter());
    ASSERT_NE(adapter, nullptr);
    adapter->Execute();
    EXPECT_EQ(invoker.posted.size(), 1u);
    // The first run is still queued, so these 16 ticks are counted and not posted. The 17th finds
    // the limit reached, posts again and sets the count back to 0.
    for (int i = 0; i < CThreadSyncCommandAdapter::kMaxDroppedTicks; ++i)
        adapter->Execute();
    EXPECT_EQ(invoker.posted.size(), 1u);
    EXPECT_EQ(adapter->GetDroppedTicks(), 16);
    adapter->Execute(); // the 17th
    EXPECT_EQ(invoker.posted.size(), 2u);
    EXPECT_EQ(adapter->GetDroppedTicks(), 0);
}

TEST_F(CTimerWithThreadSynchronizationTest, ARunMakesTheAdapterReadyForTheNextTick)
{
    sync->AddTimer(10, &command);
    timer.TickAll();
    invoker.RunPosted();
    // Without the run in between, this tick would be counted as dropped.
    timer.TickAll();
    EXPECT_EQ(invoker.posted.size(), 1u);
}

TEST_F(CTimerWithThreadSynchronizationTest, AddingAgainKeepsTheAdapterWithTheNewPeriod)
{
    sync->AddTimer(10, &command);
    Morvo::Core::ICommand* first = Adapter();
    sync->AddTimer(40, &command);
    ASSERT_EQ(timer.timers.size(), 1u);
    // Keeping the same adapter means a second call changes the period without leaving the old
    // registration behind.
    EXPECT_EQ(Adapter(), first);
    EXPECT_EQ(timer.PeriodOf(first), 40);
}

TEST_F(CTimerWithThreadSynchronizationTest, RemovedTimerDropsItsAdapterAndAQueuedRunDoesNothing)
{
    auto* owned = new CountedCommand;
    sync->AddTimer(10, owned);
    timer.TickAll();
    // Deletes the command while a run for it is still queued, so that run must not reach for it.
    sync->RemoveTimer(owned, true);
    EXPECT_TRUE(timer.timers.empty());
    EXPECT_EQ(CountedCommand::alive, 1); // the fixture's command only
    invoker.RunPosted();                 // the run queued before the removal
}

TEST_F(CTimerWithThreadSynchronizationTest, RunQueuedForARemovedTimerDoesNotRunTheCommandAddedAgain)
{
    sync->AddTimer(10, &command);
    timer.TickAll();
    sync->RemoveTimer(&command, false);
    // The command's address is the same as before, so it cannot tell the old timer's run from the
    // new one's.
    sync->AddTimer(10, &command); // a new timer for the same command
    invoker.RunPosted();          // the old timer's run
    EXPECT_EQ(command.runs, 0);
    // The new timer has its own adapter state, and its first tick posts normally although the old
    // run was dropped.
    timer.TickAll();
    invoker.RunPosted();
    EXPECT_EQ(command.runs, 1);
}

TEST_F(CTimerWithThreadSynchronizationTest, RunQueuedWhenTheTimerGoesAwayDoesNothing)
{
    sync->AddTimer(10, &command);
    timer.TickAll();
    // Destroying the wrapper must unregister its adapter, or the fake timer would keep a pointer
    // to it.
    sync.reset();
    EXPECT_TRUE(timer.timers.empty());
    invoker.RunPosted();
    EXPECT_EQ(command.runs, 0);
}

} // namespace
