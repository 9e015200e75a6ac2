/*
 * Checks the invoker that carries commands to a window's thread: Post queues a command for a later
 * pump, while Send waits and reports whether the command ran. The flag passed along says whether
 * the invoker owns the command; if so, it deletes it even when the command is refused or cleared.
 * CountedCommand::alive counts living commands and so reveals both leaks and wrongly deleted
 * borrowed ones.
 */
#include "NativeOwner.h"

#include "ws/queue.h"
#include "ws/test.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace GUITest;

namespace
{

struct CWin32WindowThreadInvokerTest : testing::Test
{
    ws::test::Session session;
    NativeOwner owner;
    // Members are initialised in the order declared, so session and owner must stay above the
    // window they help to create.
    ws::WindowId window = owner.Create();

    void SetUp() override { CountedCommand::alive = 0; }
    void TearDown() override
    {
        ws::destroy_window(window);
        // Locals of the test body are gone by now, so anything still counted is an owned command
        // that was not deleted.
        EXPECT_EQ(CountedCommand::alive, 0);
    }
};

TEST_F(CWin32WindowThreadInvokerTest, PostToADestroyedWindowReleasesOnlyOwnedCommands)
{
    ASSERT_TRUE(ws::is_window(window));
    ws::destroy_window(window);
    EXPECT_FALSE(owner.invoker.Post(new CountedCommand, true));
    EXPECT_EQ(CountedCommand::alive, 0);
    {
        CountedCommand borrowed;
        EXPECT_FALSE(owner.invoker.Post(&borrowed, false));
        EXPECT_EQ(CountedCommand::alive, 1);
        EXPECT_EQ(borrowed.runs, 0);
    }
}

TEST_F(CWin32WindowThreadInvokerTest, ClearedBeforeThePumpNeverRunsAndTheLateMessageIsIgnored)
{
    CountedCommand borrowed;
    ASSERT_TRUE(owner.invoker.Post(new CountedCommand([] { ADD_FAILURE() << "cleared command ran"; }), true));
    ASSERT_TRUE(owner.invoker.Post(&borrowed, false));
    owner.invoker.ClearPending();
    EXPECT_EQ(CountedCommand::alive, 1); // only the borrowed one
    // Clearing removes the commands but not the two messages posted for them. The pump still
    // retrieves both and finds nothing to run.
    EXPECT_EQ(ws::pump(), 2u);
    EXPECT_EQ(borrowed.runs, 0);
}

TEST_F(CWin32WindowThreadInvokerTest, PostedCommandsRunInOrderOnThePump)
{
    std::string order;
    ASSERT_TRUE(owner.invoker.Post(new CountedCommand([&] { order += 'a'; }), true));
    ASSERT_TRUE(owner.invoker.Post(new CountedCommand([&] { order += 'b'; }), true));
    EXPECT_EQ(order, "");
    ws::pump();
    EXPECT_EQ(order, "ab");
    EXPECT_EQ(owner.invoker.GetPendingCount(), 0u);
}

TEST_F(CWin32WindowThreadInvokerTest, SendOnTheWindowThreadRunsBeforeReturningTrue)
{
    CountedCommand borrowed;
    EXPECT_TRUE(owner.invoker.IsOnThread());
    EXPECT_TRUE(owner.invoker.Send(&borrowed, false));
    EXPECT_EQ(borrowed.runs, 1);
}

TEST_F(CWin32WindowThreadInvokerTest, WorkerSendAnswersWhetherTheCommandRan)
{
    // -1 means that there is no answer yet; 0 and 1 both end the wait, so a false answer is not
    // mistaken for a missing one.
    std::atomic<int> answered{-1};
    std::thread worker(
        [&]
        {
            answered = owner.invoker.Send(new CountedCommand, true) ? 1 : 0;
            ws::post(window, ws::msg::null, 0, 0); // wakes the owner
        });
    // Send blocks the worker until this thread pumps, so the join has to come afterwards or both
    // threads would wait for each other.
    ASSERT_TRUE(session.pump_until([&] { return answered >= 0; }, 5000));
    worker.join();
    EXPECT_EQ(answered, 1);
}

TEST_F(CWin32WindowThreadInvokerTest, WorkerSendClearedBeforeThePumpAnswersFalse)
{
    std::atomic<int> answered{-1};
    std::atomic<int> ran{0};
    std::thread worker(
        [&]
        {
            answered = owner.invoker.Send(new CountedCommand([&] { ++ran; }), true) ? 1 : 0;
            ws::post(window, ws::msg::null, 0, 0); // wakes the owner
        });
    // The owner does not pump until the command is pending, then clears it.
    while (owner.invoker.GetPendingCount() == 0)
        std::this_thread::yield();
    // Removing the pending command also releases the worker, whose Send then returns false.
    owner.invoker.ClearPending();
    ASSERT_TRUE(session.pump_until([&] { return answered >= 0; }, 5000));
    worker.join();
    EXPECT_EQ(answered, 0);
    EXPECT_EQ(ran, 0);
}

} // namespace
