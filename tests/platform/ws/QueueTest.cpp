/*
 * Exercises the message queue of ws: posting, peeking, pumping, getting, and sending both within a
 * thread and between threads. Windows made by the fixture belong to the test thread, and their
 * procedure logs each message with the thread that handled it, so a test can act first and then
 * read the log to learn what ran, in which order and where. Posted messages wait until the owner
 * pumps, while a send returns only once it is answered or has failed. Tests with a second thread
 * hand over window ids and flags through atomics and join that thread before they finish.
 */
#include "Recorder.h"

#include <algorithm>

#include "ws/queue.h"

#include <atomic>
#include <thread>

namespace
{

using Queue = WsTest;

// Keeps the p1 of the entries with the given code, in log order. Tests number their posts through
// p1, so the result shows both which messages arrived and in what order.
std::vector<uintptr_t> PayloadsOf(const std::vector<Recorder::Entry>& entries, uint32_t code)
{
    std::vector<uintptr_t> payloads;
    for (const auto& e : entries)
        if (e.code == code)
            payloads.push_back(e.p1);
    return payloads;
}

// Alternates posts between two windows, a getting 0 and 2 and b getting 1 and 3. The expected 0,
// 1, 2, 3 therefore proves one shared order for the thread, not one queue per window.
TEST_F(Queue, PostedMessagesArriveInOrderAndOnlyWhenPumped)
{
    ws::WindowId a = Make(), b = Make();
    // Throws away what window creation logged; otherwise the emptiness check before the pump would
    // fail.
    recorder.Take();
    for (uintptr_t i = 0; i < 4; ++i)
        ASSERT_TRUE(ws::post(i % 2 ? b : a, kPing, i, 0));
    EXPECT_TRUE(recorder.Take().empty());

    EXPECT_EQ(ws::pump(), 4u);
    EXPECT_EQ(PayloadsOf(recorder.Take(), kPing), (std::vector<uintptr_t>{0, 1, 2, 3}));
}

TEST_F(Queue, PeekFiltersByWindowAndCodeRangeAndCanKeep)
{
    ws::WindowId a = Make(), b = Make();
    ws::post(a, kPing, 1, 0);
    ws::post(b, kPing + 1, 2, 0);
    ws::Message m;
    // A code range of 0 to 0 means no filter on the code, so only the window narrows the search.
    // With keep, the message stays queued and the next peek finds it again.
    ASSERT_TRUE(ws::peek(m, b, 0, 0, ws::Take::keep));
    EXPECT_EQ(m.p1, 2u);
    // A null window matches messages for both windows here, so the code range alone picks b's
    // message. Without keep the message is taken out, which is why the following peek on b finds
    // nothing.
    ASSERT_TRUE(ws::peek(m, nullptr, kPing + 1, kPing + 5));
    EXPECT_EQ(m.p1, 2u);
    EXPECT_FALSE(ws::peek(m, b));
    ASSERT_TRUE(ws::peek(m));
    EXPECT_EQ(m.window, a);
}

TEST_F(Queue, CrossThreadPostRunsOnTheOwnerWhenItPumps)
{
    ws::WindowId w = Make();
    // The worker is joined before anything is pumped, so the message is already waiting when
    // pinged is first checked. That check being false shows that posting from another thread does
    // not run the procedure there.
    std::thread([&] { EXPECT_TRUE(ws::post(w, kPing, 7, 0)); }).join();
    auto pinged = [&]
    {
        return std::ranges::count(recorder.CodesOf(w), kPing) == 1;
    };
    EXPECT_FALSE(pinged());
    ASSERT_TRUE(session.pump_until(pinged, 5000));
    EXPECT_EQ(recorder.Take().back().thread, platform::threads::current_id());
}

// No pump takes place: the hook runs inside the send call and its result comes straight back, 21 *
// 2 = 42.
TEST_F(Queue, SendOnTheOwnerThreadRunsInlineAndReturnsTheAnswer)
{
    ws::WindowId w = Make();
    recorder.hooks[kPing] = [](ws::WindowId, uintptr_t p1, intptr_t)
    {
        return intptr_t(p1 * 2);
    };
    ws::SendResult r = ws::send(w, kPing, 21, 0);
    EXPECT_TRUE(r.delivered);
    EXPECT_EQ(r.value, 42);
}

TEST_F(Queue, CrossThreadSendBlocksUntilTheOwnerHandlesIt)
{
    ws::WindowId w = Make();
    recorder.hooks[kPing] = [](ws::WindowId, uintptr_t, intptr_t)
    {
        return intptr_t(5);
    };
    // Only this flag is read while the worker may still be running. The plain result is written by
    // the worker and read after the join, which orders the two accesses.
    std::atomic<bool> returned{false};
    ws::SendResult result;
    std::thread worker(
        [&]
        {
            result = ws::send(w, kPing, 0, 0);
            returned = true;
        });
    // Not pumped yet: the sender must still be waiting.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(returned);
    // The recorder logs the message before it runs the hook, and the worker still has to wake up
    // and store its result afterwards. The condition thus proves only that handling took place;
    // the join below is what makes returned and result final.
    ASSERT_TRUE(
        session.pump_until([&] { return std::ranges::count(recorder.CodesOf(w), kPing) == 1; }, 5000));
    worker.join();
    EXPECT_TRUE(returned);
    EXPECT_TRUE(result.delivered);
    EXPECT_EQ(result.value, 5);
    EXPECT_EQ(recorder.Take().back().thread, platform::threads::current_id());
}

// The test thread sends to the other thread, whose procedure sends back to the test thread before
// it answers. This can finish only if a thread blocked in send still handles sends that arrive for
// it. The inner answer is 10, the bouncer adds 1, and the outer send returns 11.
TEST_F(Queue, SendsBetweenTwoThreadsNestInsteadOfDeadlocking)
{
    ws::WindowId mine = Make();
    std::atomic<ws::WindowId> theirs{nullptr};
    std::atomic<bool> stop{false};
    std::thread other(
        [&]
        {
            ws::ClassDesc desc;
            desc.name = "bouncer";
            // The lambda captures nothing, so the window to answer travels in p1 as a number and
            // is cast back here.
            desc.proc = [](ws::WindowId, uint32_t code, uintptr_t p1, intptr_t) -> intptr_t
            {
                // B answers A's send by sending back to A before returning.
                if (code == kPing)
                    return ws::send(reinterpret_cast<ws::WindowId>(p1), kPing + 1, 0, 0).value + 1;
                return 0;
            };
            ws::register_class(desc);
            ws::CreateParams params;
            params.class_name = "bouncer";
            theirs = ws::create_window(params);
            // Handles messages until stop is set. The limit of 5000 lets the thread end, and the
            // join return, even if stop never comes.
            ws::run_until([&] { return stop.load(); }, 5000);
            // Destroyed on the thread that created it, before that thread ends.
            ws::destroy_window(theirs);
        });
    // The id becomes non-null only after create_window has returned on the other thread, so the
    // send below has a real window to go to.
    while (!theirs)
        std::this_thread::yield();
    recorder.hooks[kPing + 1] = [](ws::WindowId, uintptr_t, intptr_t)
    {
        return intptr_t(10);
    };

    ws::SendResult r = ws::send(theirs, kPing, reinterpret_cast<uintptr_t>(mine), 0);
    // Set before the wake-up post, so the loop finds the flag already true when the message makes
    // it look again.
    stop = true;
    ws::post(theirs, ws::msg::null, 0, 0); // wakes its loop
    other.join();
    EXPECT_TRUE(r.delivered);
    EXPECT_EQ(r.value, 11);
    // The inner message is the newest entry, as the bouncer has its own procedure and logs nothing
    // here. Its thread shows that the nested send ran on the test thread while that thread was
    // itself waiting in send.
    auto inner = recorder.Take().back();
    EXPECT_EQ(inner.code, kPing + 1);
    EXPECT_EQ(inner.thread, platform::threads::current_id());
}

// The first post succeeds and is still queued when the window goes away. The pump count of 0 shows
// that it is discarded, not merely dispatched to nobody.
TEST_F(Queue, PostToADestroyedWindowFailsAndQueuedMessagesAreDropped)
{
    ws::WindowId w = Make();
    ASSERT_TRUE(ws::post(w, kPing, 1, 0));
    ASSERT_TRUE(ws::destroy_window(w));
    EXPECT_FALSE(ws::post(w, kPing, 2, 0));
    EXPECT_FALSE(ws::send(w, kPing, 3, 0).delivered);
    EXPECT_EQ(ws::pump(), 0u);
    EXPECT_TRUE(PayloadsOf(recorder.Take(), kPing).empty());
}

// get returns 1 for an ordinary message and 0 for quit, so a loop can run while the result is
// positive. The value given to post_quit arrives in p1 of the quit message.
TEST_F(Queue, QuitEndsGetAfterThePostedMessages)
{
    ws::WindowId w = Make();
    ws::post(w, kPing, 1, 0);
    ws::post_quit(3);
    ws::Message m;
    EXPECT_EQ(ws::get(m), 1);
    EXPECT_EQ(m.code, kPing);
    EXPECT_EQ(ws::get(m), 0);
    EXPECT_EQ(m.code, ws::msg::quit);
    EXPECT_EQ(m.p1, 3u);
}

// pump neither counts the quit nor uses it up, so an outer loop built on get still sees it and
// ends.
TEST_F(Queue, PumpLeavesAPendingQuitForGet)
{
    ws::post_quit(0);
    EXPECT_EQ(ws::pump(), 0u);
    ws::Message m;
    EXPECT_EQ(ws::get(m), 0);
}

TEST_F(Queue, GetWaitsForAWorkerToPost)
{
    ws::WindowId w = Make();
    std::thread worker(
        [&]
        {
            // The delay makes it likely that get is already waiting when the post comes. Should
            // the post win the race, the expectations hold just the same.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ws::post(w, kPing, 9, 0);
        });
    ws::Message m;
    EXPECT_EQ(ws::get(m), 1);
    EXPECT_EQ(m.p1, 9u);
    worker.join();
}

// A send that is waiting on another thread must fail, not hang, when that thread ends. The
// procedure would answer 0, so the value could not tell success from failure; delivered can.
TEST_F(Queue, ThreadExitFailsPendingSendsAndFreesItsWindows)
{
    std::atomic<ws::WindowId> theirs{nullptr};
    std::atomic<bool> sending{false}, received{false};
    std::thread other(
        [&]
        {
            ws::ClassDesc desc;
            desc.name = "silent";
            desc.proc = [](ws::WindowId, uint32_t, uintptr_t, intptr_t) -> intptr_t
            {
                return 0;
            };
            ws::register_class(desc);
            ws::CreateParams params;
            params.class_name = "silent";
            theirs = ws::create_window(params);
            // Wait until the send is queued, then end without handling it.
            while (!received)
                std::this_thread::yield();
        });
    while (!theirs)
        std::this_thread::yield();
    std::thread sender(
        [&]
        {
            // Set just before the send, as the sender cannot report anything once it is blocked.
            // The short sleep in the test thread covers the gap between this flag and the queued
            // message.
            sending = true;
            ws::SendResult r = ws::send(theirs, kPing, 0, 0);
            EXPECT_FALSE(r.delivered);
        });
    while (!sending)
        std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // let the send reach the inbox
    // Lets the owner leave its spin loop. That loop never pumps, so the send is still unanswered
    // when the thread ends.
    received = true;
    other.join();
    sender.join();
    // The atomic still holds the old id, which by now must no longer name a window.
    EXPECT_FALSE(ws::is_window(theirs));
    EXPECT_FALSE(ws::post(theirs, kPing, 0, 0));
}

// The post comes first but waits for the pump, while the send is handled at once. The spy
// therefore lists kPing + 1 ahead of kPing: it records the order of handling, not of posting.
TEST_F(Queue, DispatchObserverSeesDispatchedAndSentMessages)
{
    ws::WindowId w = Make();
    ws::test::MessageSpy spy(w, {kPing, kPing + 1});
    ws::post(w, kPing, 1, 0);
    ws::send(w, kPing + 1, 2, 0);
    ws::pump();
    auto seen = spy.seen();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].code, kPing + 1);
    EXPECT_EQ(seen[1].code, kPing);
}

} // namespace
