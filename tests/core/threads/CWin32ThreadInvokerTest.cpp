/*
 * Tests an invoker that gets commands run on the thread of a hidden window owned by a given parent
 * window. The fixture opens a window-system session and creates the parent on the test thread, so
 * posted commands run only while that thread pumps messages. Worker threads post or send from
 * outside, and a probe records where a command ran. The live count of CountedCommand is static and
 * shared by the tests, so checks on it rely on earlier tests having released all of theirs.
 */
#include "ThreadTestSupport.h"

#include "core/threads/CWin32ThreadInvoker.h"
#include "platform/threads.h"
#include "ws/codes.h"
#include "ws/queue.h"
#include "ws/test.h"
#include "ws/window.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

using namespace Morvo;
using namespace ThreadTest;
using GUI::CWin32ThreadInvoker;

namespace
{

intptr_t PlainProc(ws::WindowId w, uint32_t code, uintptr_t p1, intptr_t p2)
{
    return ws::default_proc(w, code, p1, p2);
}

// Creates the window on the calling thread, which becomes the thread its messages are handled on.
// The registration result is ignored because the name may be registered already; the class only
// has to exist.
ws::WindowId MakeOwnerWindow()
{
    ws::ClassDesc desc;
    desc.name = "owner";
    desc.proc = &PlainProc;
    ws::register_class(desc);
    ws::CreateParams params;
    params.class_name = "owner";
    return ws::create_window(params);
}

// Records the thread a command ran on.
struct ThreadProbe
{
    // Zero stands for "not run yet". Atomic, because the running thread writes it while the test
    // thread may be polling.
    std::atomic<platform::threads::ThreadId> ranOn{0};
    // The command keeps a pointer to this probe, so the probe must outlive it. The caller passes
    // the new command on as owned.
    CountedCommand* Make()
    {
        return new CountedCommand([this] { ranOn = platform::threads::current_id(); });
    }
};

struct CWin32ThreadInvokerTest : testing::Test
{
    // Declared before the owner, since members are initialised in order and MakeOwnerWindow needs
    // an open session.
    ws::test::Session session;
    ws::WindowId owner = MakeOwnerWindow();
    ThreadProbe probe;
};

TEST_F(CWin32ThreadInvokerTest, HiddenWindowIsADisabledWindowOwnedByTheParent)
{
    CWin32ThreadInvoker invoker(owner);
    const ws::WindowId hidden = invoker.GetHiddenWindow();
    ASSERT_TRUE(ws::is_window(hidden));
    EXPECT_EQ(ws::style(hidden), ws::styles::disabled);
    EXPECT_EQ(ws::owner(hidden), owner);
    EXPECT_EQ(ws::parent(hidden), nullptr);
    EXPECT_NE(ws::user_data(hidden), nullptr); // stored at create
    EXPECT_NE(ws::test::dump_tree().find("::_Morvo_GUI_ThreadInvokerWindow64_\""), std::string::npos);
    EXPECT_TRUE(invoker.IsOnThread());
}

TEST_F(CWin32ThreadInvokerTest, WithoutAWindowNothingRunsAndOwnedCommandsAreReleased)
{
    CWin32ThreadInvoker invoker;
    EXPECT_EQ(invoker.GetHiddenWindow(), nullptr);
    EXPECT_FALSE(invoker.IsOnThread());
    EXPECT_FALSE(invoker.Post(new CountedCommand, true));
    EXPECT_FALSE(invoker.Send(new CountedCommand, true));
    CountedCommand borrowed;
    EXPECT_FALSE(invoker.Post(&borrowed, false));
    // Only the borrowed command is left, so both refused calls deleted the commands they were
    // given to own.
    EXPECT_EQ(CountedCommand::alive, 1);
    EXPECT_EQ(borrowed.runs, 0);
}

TEST_F(CWin32ThreadInvokerTest, WorkerPostRunsOnTheOwnerThreadWhenItPumps)
{
    CWin32ThreadInvoker invoker(owner);
    // Joined before anything pumps: a Post that waited for the owner thread would hang here.
    std::thread(
        [&]
        {
            EXPECT_FALSE(invoker.IsOnThread());
            EXPECT_TRUE(invoker.Post(probe.Make(), true));
        })
        .join();
    EXPECT_EQ(probe.ranOn, 0u);
    ASSERT_TRUE(session.pump_until([&] { return probe.ranOn != 0; }, 10000));
    EXPECT_EQ(probe.ranOn, platform::threads::current_id());
    EXPECT_EQ(CountedCommand::alive, 0);
}

TEST_F(CWin32ThreadInvokerTest, SendFromTheOwnerThreadRunsInline)
{
    CWin32ThreadInvoker invoker(owner);
    // No other thread pumps for this window, so queueing the command and waiting for it would
    // never return.
    EXPECT_TRUE(invoker.Send(probe.Make(), true));
    EXPECT_EQ(probe.ranOn, platform::threads::current_id());
    EXPECT_EQ(CountedCommand::alive, 0);
}

TEST_F(CWin32ThreadInvokerTest, SendFromAWorkerBlocksUntilTheOwnerHasRunIt)
{
    CWin32ThreadInvoker invoker(owner);
    std::atomic<bool> returned{false};
    std::thread worker(
        [&]
        {
            EXPECT_TRUE(invoker.Send(probe.Make(), true));
            returned = true;
        });
    // The owner thread sleeps without pumping, so a Send that returns in this time did not wait
    // for its command.
    Settle();
    EXPECT_FALSE(returned);
    ASSERT_TRUE(session.pump_until([&] { return probe.ranOn != 0; }, 10000));
    worker.join();
    EXPECT_EQ(probe.ranOn, platform::threads::current_id());
}

TEST_F(CWin32ThreadInvokerTest, ClearedCommandIsReleasedUnrunAndItsMessageIgnored)
{
    CWin32ThreadInvoker invoker(owner);
    auto* command = new CountedCommand;
    ASSERT_TRUE(invoker.Post(command, true));
    // Deletes the command at once but leaves its window message queued, which is the one message
    // pumped below.
    invoker.ClearPending();
    EXPECT_EQ(CountedCommand::alive, 0);
    EXPECT_EQ(ws::pump(), 1u); // the stale message is handled and ignored
}

// A command posted after a clear often reuses the heap of a cleared one; the
// cleared command's message must still run nothing.
TEST_F(CWin32ThreadInvokerTest, MessageOfAClearedCommandNeverRunsALaterOne)
{
    CWin32ThreadInvoker invoker(owner);
    std::string order;
    for (int round = 0; round < 20; ++round)
    {
        order.clear();
        ASSERT_TRUE(invoker.Post(new CountedCommand, true));
        invoker.ClearPending();
        ASSERT_TRUE(invoker.Post(new CountedCommand([&] { order += 'Y'; }), true));
        ASSERT_TRUE(invoker.Post(new CountedCommand([&] { order += 'X'; }), true));
        // Three messages are queued: cleared, Y, X. This takes only the first, so order stays
        // empty; the next pump takes the other two and gives "YX".
        EXPECT_EQ(ws::pump(1), 1u); // the cleared command's message
        EXPECT_EQ(order, "") << "round " << round;
        ws::pump();
        EXPECT_EQ(order, "YX") << "round " << round;
    }
    EXPECT_EQ(CountedCommand::alive, 0);
}

TEST_F(CWin32ThreadInvokerTest, ForeignMessageIsNotTheInvokers)
{
    CWin32ThreadInvoker invoker(owner);
    // Either argument can disqualify a message: a zero first value does so despite the right tag,
    // and tag 42 does so despite a nonzero first value.
    EXPECT_FALSE(invoker.ExecuteMessage(0, CWin32ThreadInvoker::kTag));
    EXPECT_FALSE(invoker.ExecuteMessage(1, 42));
}

TEST_F(CWin32ThreadInvokerTest, AMessageWhoseCommandIsNoLongerPendingIsNotReportedAsRun)
{
    CWin32ThreadInvoker invoker(owner);
    const ws::WindowId hidden = invoker.GetHiddenWindow();
    // The tag is right but no pending command has this number. The window still answers 1, unlike
    // the 0 a foreign tag gets.
    const ws::SendResult stale =
        ws::send(hidden, CWin32ThreadInvoker::kMessage, 987654321, CWin32ThreadInvoker::kTag);
    EXPECT_TRUE(stale.delivered);
    EXPECT_EQ(stale.value, 1);
    const ws::SendResult foreign = ws::send(hidden, CWin32ThreadInvoker::kMessage, 1, 42);
    EXPECT_EQ(foreign.value, 0); // left to default processing
}

TEST_F(CWin32ThreadInvokerTest, TearDownReleasesQueuedCommandsUnrun)
{
    CountedCommand borrowed;
    {
        CWin32ThreadInvoker invoker(owner);
        invoker.Post(new CountedCommand, true);
        invoker.Post(&borrowed, false);
    }
    EXPECT_EQ(CountedCommand::alive, 1);
    // Handles whatever messages the invoker left behind; none of them may reach the borrowed
    // command, which is still alive.
    ws::pump();
    EXPECT_EQ(borrowed.runs, 0);
}

TEST_F(CWin32ThreadInvokerTest, SetParentWindowCreatesAndDestroysTheWindow)
{
    CWin32ThreadInvoker invoker;
    invoker.SetParentWindow(owner);
    const ws::WindowId hidden = invoker.GetHiddenWindow();
    ASSERT_TRUE(ws::is_window(hidden));
    invoker.SetParentWindow(owner); // a window exists: nothing happens
    EXPECT_EQ(invoker.GetHiddenWindow(), hidden);
    invoker.SetParentWindow(nullptr);
    EXPECT_FALSE(ws::is_window(hidden));
    EXPECT_FALSE(invoker.Post(new CountedCommand, true));
    EXPECT_EQ(CountedCommand::alive, 0);
}

TEST_F(CWin32ThreadInvokerTest, DestroyingTheParentTakesTheHiddenWindowAlong)
{
    CWin32ThreadInvoker invoker(owner);
    ws::destroy_window(owner);
    EXPECT_FALSE(ws::is_window(invoker.GetHiddenWindow()));
    EXPECT_FALSE(invoker.Post(new CountedCommand, true));
    EXPECT_EQ(CountedCommand::alive, 0);
}

TEST_F(CWin32ThreadInvokerTest, TornDownOffItsWindowThreadTheWindowNoLongerReachesIt)
{
    std::atomic<CWin32ThreadInvoker*> invoker{nullptr};
    std::atomic<bool> stop{false};
    // Needs no atomic: it is written before the invoker pointer is stored, and the test thread
    // reads it only after seeing that pointer.
    ws::WindowId hidden = nullptr;
    std::thread gui(
        [&]
        {
            ws::WindowId guiOwner = MakeOwnerWindow();
            auto* built = new CWin32ThreadInvoker(guiOwner);
            hidden = built->GetHiddenWindow();
            built->Post(new CountedCommand, true); // still queued at tear-down
            invoker = built;
            ws::run_until([&] { return stop.load(); }, 10000);
            ws::pump();
            EXPECT_FALSE(ws::is_window(hidden)); // closed through its own thread
            ws::destroy_window(guiOwner);
        });
    ASSERT_TRUE(WaitUntil([&] { return invoker != nullptr; }));
    // Runs on a thread that does not own the hidden window, so the window has to be closed by the
    // gui thread's message handling.
    delete invoker.load();
    // Holds whether the gui thread ran the command first or the deletion dropped it.
    EXPECT_EQ(CountedCommand::alive, 0);
    stop = true;
    // Gives the gui thread a message to wake up for, so that it looks at the stop flag again.
    ws::post(hidden, ws::msg::null, 0, 0);
    gui.join();
}

} // namespace
