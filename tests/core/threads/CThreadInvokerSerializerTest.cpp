/*
 * Tests a queue that collects posted commands and runs them together when its timer ticks, using a
 * fake timer ticked by hand and a fake invoker, so no real time passes. Post feeds the queue,
 * while Send and IsOnThread go straight to the invoker. Register must come before a tick has any
 * effect.
 */
#include "ThreadTestSupport.h"
#include "TimerFakes.h"

#include "core/threads/CThreadInvokerSerializer.h"

#include <gtest/gtest.h>

#include <string>

using namespace Morvo::System;
using namespace ThreadTest;

namespace
{

struct CThreadInvokerSerializerTest : testing::Test
{
    // The two fakes are declared ahead of the serializer because it is built with their addresses;
    // they are then also destroyed after it.
    FakeTimerProvider timer;
    FakeInvoker invoker;
    CThreadInvokerSerializer serializer{&invoker, &timer, 50};
    std::string log;

    CountedCommand* Named(char name)
    {
        return new CountedCommand([this, name] { log += name; });
    }
};

TEST_F(CThreadInvokerSerializerTest, PostedCommandsRunInOneBatchPerTickWhileRegistered)
{
    EXPECT_TRUE(serializer.Post(Named('a'), true));
    serializer.Post(Named('b'), true);
    // The direct call stands in for a stray tick. Both commands stay queued and run after
    // Register.
    serializer.Execute(); // not registered: nothing runs
    EXPECT_EQ(log, "");

    serializer.Register();
    EXPECT_EQ(timer.PeriodOf(&serializer), 50);
    timer.TickAll();
    EXPECT_EQ(log, "ab");
    EXPECT_EQ(CountedCommand::alive, 0);
}

TEST_F(CThreadInvokerSerializerTest, CommandsPostedDuringABatchRunInTheSameBatch)
{
    serializer.Register();
    serializer.Post(new CountedCommand(
                        [&]
                        {
                            log += 'a';
                            serializer.Post(Named('b'), true);
                        }),
                    true);
    // Had the batch been fixed when it began, the log would be "a" after this single tick.
    timer.TickAll();
    EXPECT_EQ(log, "ab");
}

TEST_F(CThreadInvokerSerializerTest, SendAndIsOnThreadGoToTheUnderlyingInvoker)
{
    CountedCommand command;
    EXPECT_TRUE(serializer.Send(&command, false));
    EXPECT_EQ(invoker.sends, 1);
    EXPECT_EQ(command.runs, 1);
    EXPECT_FALSE(serializer.IsOnThread());
    invoker.onThread = true;
    EXPECT_TRUE(serializer.IsOnThread());

    CThreadInvokerSerializer alone(nullptr, &timer, 50);
    EXPECT_FALSE(alone.IsOnThread());
    // Without an invoker the send fails, yet an owned command is still freed. The one left alive
    // is the local above.
    EXPECT_FALSE(alone.Send(new CountedCommand, true));
    EXPECT_EQ(CountedCommand::alive, 1);
}

TEST_F(CThreadInvokerSerializerTest, RefreshTimeReRegistersOnlyWhenRegistered)
{
    serializer.SetRefreshTime(20);
    EXPECT_EQ(serializer.GetRefreshTime(), 20);
    // PeriodOf gives -1 for a command that is not registered, so the new period was stored without
    // registering.
    EXPECT_EQ(timer.PeriodOf(&serializer), -1);
    serializer.Register();
    serializer.SetRefreshTime(40);
    EXPECT_EQ(timer.PeriodOf(&serializer), 40);
    serializer.Unregister();
    EXPECT_EQ(timer.PeriodOf(&serializer), -1);
}

TEST_F(CThreadInvokerSerializerTest, TearDownDeletesQueuedCommandsUnrun)
{
    CountedCommand borrowed;
    {
        CThreadInvokerSerializer queue(&invoker, &timer, 50);
        queue.Post(new CountedCommand, true);
        queue.Post(&borrowed, false);
    }
    // The owned command is gone and the borrowed one is left, since it was posted with false.
    EXPECT_EQ(CountedCommand::alive, 1);
    EXPECT_EQ(borrowed.runs, 0);
}

} // namespace
