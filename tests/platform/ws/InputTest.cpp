/*
 * Drives the pointer and keyboard with simulated input and checks which window receives which
 * message, in what order and with what parameters. Input is injected through ws::input or the test
 * helpers and handled as the session is pumped; the recorder logs what arrives, and Of picks out
 * one window's entries for one code. Hooks replace the handling of a message code for every
 * recording window, so a hook meant for one window has to compare the handle. Time-dependent tests
 * step the session's clock with advance.
 */
#include "Recorder.h"

#include "ws/input.h"
#include "ws/queue.h"
#include "ws/timer.h"

#include <cstdio>
#include <thread>

namespace
{

using namespace ws::msg;
using ws::test::Pointer;
using Button = ws::input::Button;

struct Input : WsTest
{
    static constexpr uint32_t kChild = ws::styles::child | ws::styles::visible | ws::styles::clip_siblings;

    ws::WindowId host = MakeAt(nullptr, {0, 0, 400, 300}, ws::styles::popup | ws::styles::visible);

    // The second class shares the recording procedure and differs in asking for double clicks.
    // Pumping and then emptying the log lets each test start without the messages from creating
    // the host.
    Input()
    {
        ws::ClassDesc twice;
        twice.name = "twice";
        twice.proc = &Recorder::proc;
        twice.class_style = ws::cs::double_clicks;
        ws::register_class(twice);
        session.pump();
        recorder.Take();
    }

    // Returns copies in recorded order and leaves the log untouched, so a test can query it
    // repeatedly and still look at the parameters of every match.
    std::vector<Recorder::Entry> Of(ws::WindowId w, uint32_t code)
    {
        std::vector<Recorder::Entry> out;
        for (const Recorder::Entry& e : recorder.entries)
            if (e.window == w && e.code == code)
                out.push_back(e);
        return out;
    }
};

TEST_F(Input, PressDragOutAndReleaseStayWithTheCapturingChild)
{
    ws::WindowId child = MakeAt(host, {10, 10, 110, 110}, kChild);
    // Taking the capture on press keeps the later moves and the release with this child after the
    // pointer has left it.
    recorder.hooks[l_button_down] = [](ws::WindowId w, uintptr_t, intptr_t)
    {
        ws::set_capture(w);
        return intptr_t(0);
    };
    recorder.hooks[l_button_up] = [](ws::WindowId, uintptr_t, intptr_t)
    {
        ws::release_capture();
        return intptr_t(0);
    };
    Pointer p(child);
    p.move_to({50, 50});
    // The spy is created after the first move, so it sees exactly four messages: the press, two
    // moves and the release.
    ws::test::MessageSpy spy(child, {l_button_down, mouse_move, l_button_up});
    p.press(Button::left).move_by(200, 0).move_by(300, 400).release(Button::left);

    const auto seen = spy.seen();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].code, l_button_down);
    EXPECT_EQ(seen[3].code, l_button_up);
    for (int i : {1, 2})
    {
        EXPECT_EQ(seen[i].code, mouse_move);
        EXPECT_EQ(seen[i].p1 & ws::mk::l_button, ws::mk::l_button);
    }
    // The pointer started at 50, 50 in the child, so the first drag step gives x = 50 + 200 and
    // the second y = 50 + 400. The child is only 100 wide and high.
    EXPECT_EQ(ws::unpack_point(seen[1].p2).x, 250); // client coordinates beyond the child
    EXPECT_EQ(ws::unpack_point(seen[2].p2).y, 450);
    EXPECT_EQ(ws::capture(), nullptr);
    // The host never saw any of it.
    EXPECT_TRUE(Of(host, mouse_move).empty());
}

TEST_F(Input, CrossingChildrenSendsLeaveThenSetCursorThenMove)
{
    ws::WindowId a = MakeAt(host, {10, 10, 110, 110}, kChild);
    ws::WindowId b = MakeAt(host, {120, 10, 220, 110}, kChild);
    recorder.hooks[mouse_move] = [](ws::WindowId w, uintptr_t, intptr_t)
    {
        // Each move renews the request for a leave message, whichever window receives it.
        ws::track_mouse(w, ws::track::leave, 0);
        return intptr_t(0);
    };
    Pointer p(host);
    p.move_to({50, 50});
    recorder.Take();
    p.move_to({150, 50});

    const auto seq = Sequence();
    using Step = std::pair<ws::WindowId, uint32_t>;
    // The old window hears of the leave before the new one gets anything. The cursor query goes to
    // the child first and on to its parent, and the move itself comes last.
    ASSERT_EQ(seq,
              (std::vector<Step>{{a, mouse_leave}, {b, set_cursor}, {host, set_cursor}, {b, mouse_move}}));
    const auto cursor = Of(b, set_cursor);
    // The low half of p2 holds the hit-test result and the high half the mouse message that caused
    // the query.
    EXPECT_EQ(cursor[0].p2, intptr_t(ws::ht::client | mouse_move << 16));
    p.move_to({160, 50}); // no second leave
    EXPECT_EQ(Of(a, mouse_leave).size(), 1u);
    p.move_to({1000, 1000}); // off every window
    EXPECT_EQ(Of(b, mouse_leave).size(), 1u);
}

TEST_F(Input, TransparentAndDisabledChildrenPassThePressOn)
{
    ws::WindowId below = MakeAt(host, {10, 10, 110, 110}, kChild);
    ws::WindowId above = MakeAt(host, {10, 10, 110, 110}, kChild);
    // A new child goes below its siblings, so the second one has to be raised to cover the first.
    ws::set_pos(above, ws::place_top, {}, 0x631B);
    recorder.hooks[nc_hit_test] = [above](ws::WindowId w, uintptr_t p1, intptr_t p2)
    {
        // Only the upper child reports itself as transparent; other windows keep their default
        // answer, so the press falls through to the sibling beneath.
        return w == above ? ws::ht::transparent : ws::default_proc(w, nc_hit_test, p1, p2);
    };
    Pointer(host).move_to({20, 20}).click();
    EXPECT_EQ(Of(below, l_button_down).size(), 1u);
    EXPECT_TRUE(Of(above, l_button_down).empty());

    // With the hook gone the upper child would be hit again, so what passes the press on to the
    // host now is that both children are disabled.
    recorder.hooks.erase(nc_hit_test);
    ws::enable(above, false);
    ws::enable(below, false);
    recorder.Take();
    Pointer(host).click();
    EXPECT_EQ(Of(host, l_button_down).size(), 1u);
}

TEST_F(Input, PressOnATopLevelWindowDisabledByAModalIsDropped)
{
    ws::WindowId modal = MakeAt(host, {500, 0, 600, 100}, ws::styles::popup | ws::styles::visible);
    // The modal window became active when it was created visible, and the press on its disabled
    // owner must not change that.
    ws::enable(host, false);
    session.pump();
    recorder.Take();
    Pointer(host).move_to({20, 20}).click();
    // Hit tests and cursor queries are left out of the check; nothing else may be recorded, above
    // all no press or release.
    EXPECT_TRUE(Sequence({nc_hit_test, set_cursor}).empty());
    EXPECT_EQ(ws::active(), modal);
}

TEST_F(Input, DoubleClicksNeedTheClassTheButtonTheTimeAndTheBox)
{
    struct Case
    {
        const char* name;
        uint32_t wait_ms;
        int dx;
        Button second;
        const char* class_name;
        // The first row meets every condition at its limit, and each later row breaks one. Both
        // limits are inclusive: 500 ms and 4 pixels still count, 501 ms or 5 pixels do not.
        bool twice;
    } cases[] = {
        {"within", 500, 4, Button::left, "twice", true},
        {"late", 501, 0, Button::left, "twice", false},
        {"far", 0, 5, Button::left, "twice", false},
        {"other button", 0, 0, Button::right, "twice", false},
        {"plain class", 0, 0, Button::left, "recorder", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ws::WindowId w = MakeAt(host, {10, 10, 110, 110}, kChild, c.class_name);
        Pointer p(w);
        p.move_to({20, 20}).click();
        session.advance(c.wait_ms);
        p.move_by(c.dx, 0).click(c.second);
        // The message is looked up for the button of the second click, so the mixed case checks
        // that a right press after a left one is not taken for a double click.
        const uint32_t doubles = c.second == Button::left ? l_button_double : r_button_double;
        EXPECT_EQ(Of(w, doubles).size(), c.twice ? 1u : 0u);
        // A fresh window and an empty log for each case keep earlier clicks out of the next count.
        ws::destroy_window(w);
        recorder.Take();
    }
}

TEST_F(Input, FocusChangeSendsKillThenSetAndLeavesADisabledSubtree)
{
    ws::WindowId panel = MakeAt(host, {0, 0, 200, 200}, kChild);
    ws::WindowId a = MakeAt(panel, {0, 0, 50, 50}, kChild);
    ws::WindowId b = MakeAt(panel, {60, 0, 110, 50}, kChild);
    ws::set_focus(a);
    recorder.Take();
    EXPECT_EQ(ws::set_focus(b), a);
    ASSERT_EQ(Sequence(), (std::vector<std::pair<ws::WindowId, uint32_t>>{{a, kill_focus}, {b, set_focus}}));
    // Each message names the other side in p1: the window losing focus learns who gets it, and the
    // one gaining it learns who had it.
    EXPECT_EQ(recorder.entries[0].p1, reinterpret_cast<uintptr_t>(b));
    EXPECT_EQ(recorder.entries[1].p1, reinterpret_cast<uintptr_t>(a));

    // The focus is on b, a child of the panel, so disabling the panel must take the focus away
    // although b itself was not disabled.
    ws::enable(panel, false);
    EXPECT_EQ(ws::focus(), nullptr);
    EXPECT_TRUE(ws::set_focus(nullptr) == nullptr);
}

TEST_F(Input, KeysReachTheFocusElseTheActiveWindowTranslatedOnTheUsLayout)
{
    ws::WindowId field = MakeAt(host, {0, 0, 50, 50}, kChild);
    ws::set_focus(nullptr);
    ws::test::key('A', ws::test::mod_shift);
    ASSERT_EQ(Of(host, character).size(), 1u); // no focus inside: the active window
    EXPECT_EQ(Of(host, character)[0].p1, uintptr_t('A'));
    // The low 16 bits of p2 hold the repeat count, which is 1 for a single press.
    EXPECT_EQ(Of(host, key_down).front().p2 & 0xFFFF, 1);

    ws::set_focus(field);
    ws::test::key('C', ws::test::mod_ctrl);
    ws::test::type("a1!");
    std::string chars;
    for (const Recorder::Entry& e : Of(field, character))
        chars += char(e.p1);
    // Ctrl+C arrives as character 3. The string is joined from two parts because in a single
    // literal the escape would take the a and the 1 as further hex digits.
    EXPECT_EQ(chars, std::string("\x03") + "a1!");
}

TEST_F(Input, KeyStateFollowsRetrievalAsyncStateFollowsInjection)
{
    ws::input::key(ws::key::shift, true);
    // A key that is down has the top bit set, which makes the signed value negative. The
    // asynchronous state changes on injection, while key_state waits until the message has been
    // retrieved.
    EXPECT_LT(ws::async_key_state(ws::key::shift), 0);
    EXPECT_LT(ws::async_key_state(ws::key::l_shift), 0);
    EXPECT_EQ(ws::key_state(ws::key::shift), 0);
    session.pump();
    EXPECT_LT(ws::key_state(ws::key::shift), 0);
    EXPECT_LT(ws::key_state(ws::key::l_shift), 0);
    EXPECT_EQ(ws::key_state(ws::key::shift) & 1, 1); // toggled by the press
    ws::input::key(ws::key::shift, false);
    session.pump();
    // The mask leaves out the lowest bit, since the toggle set by the press remains after the
    // release.
    EXPECT_EQ(ws::key_state(ws::key::shift) & 0xFF80, 0);
}

TEST_F(Input, HoverFiresOnceAfterTheDefaultTimeAtRest)
{
    ws::WindowId w = MakeAt(host, {10, 10, 110, 110}, kChild);
    Pointer p(w);
    p.move_to({5, 5});
    ws::track_mouse(w, ws::track::hover | ws::track::leave, ws::track::hover_default);
    session.advance(300);
    // The wait starts over here, so the 300 ms already spent do not count: 399 ms later there is
    // still no hover, and the next millisecond completes the default of 400.
    p.move_by(1, 0); // moving restarts the wait
    session.advance(399);
    EXPECT_TRUE(Of(w, mouse_hover).empty());
    session.advance(1);
    ASSERT_EQ(Of(w, mouse_hover).size(), 1u);
    EXPECT_EQ(ws::unpack_point(Of(w, mouse_hover)[0].p2).x, 6);
    // A hover request is used up when it fires, so resting longer brings no second one.
    session.advance(2000);
    EXPECT_EQ(Of(w, mouse_hover).size(), 1u);
    // The leave asked for along with the hover is still pending. Both positions are outside the
    // window, but only the first one ends the tracking.
    p.move_to({200, 5}).move_to({210, 5});
    EXPECT_EQ(Of(w, mouse_leave).size(), 1u);
}

TEST_F(Input, DumpTreeShowsFocusActiveWindowCaptureAndTimers)
{
    ws::WindowId field = MakeAt(host, {0, 0, 50, 50}, kChild);
    ws::set_focus(field);
    ws::set_capture(field);
    ws::set_timer(field, 42, 250);
    const std::string dump = ws::test::dump_tree();
    char expected[128];
    // The dump is searched for text with the handles printed by %p, so both sides must format
    // pointers alike.
    std::snprintf(expected, sizeof expected, "focus %p active %p", static_cast<void*>(field),
                  static_cast<void*>(host));
    EXPECT_NE(dump.find(expected), std::string::npos) << dump;
    std::snprintf(expected, sizeof expected, "capture %p", static_cast<void*>(field));
    EXPECT_NE(dump.find(expected), std::string::npos) << dump;
    EXPECT_NE(dump.find("id 42 every 250 ms"), std::string::npos) << dump;
}

TEST_F(Input, CaptureAndFocusOfAnEndedThreadAreForgotten)
{
    // The window belongs to the thread that creates it. Joining at once means the thread has
    // ended, with the capture still set, before the click below.
    std::thread(
        [&]
        {
            ws::WindowId other = MakeAt(nullptr, {0, 0, 10, 10}, ws::styles::popup | ws::styles::visible);
            ws::set_capture(other);
        })
        .join();
    // The ended thread's capture no longer holds the pointer.
    Pointer(host).move_to({20, 20}).click();
    EXPECT_EQ(Of(host, l_button_down).size(), 1u);
    EXPECT_EQ(ws::test::dump_tree().find("capture"), std::string::npos);
}

TEST_F(Input, InputFromAnotherThreadWakesTheWindowsThread)
{
    std::thread worker([] { ws::input::key(ws::key::enter, true); });
    // The key is injected while this thread may already be waiting, so it must be woken; the 5000
    // ms limit turns a missed wake-up into a failure instead of a hang.
    EXPECT_TRUE(session.pump_until([&] { return !Of(host, key_down).empty(); }, 5000));
    worker.join();
    // Releases the key so that it does not stay down after the test.
    ws::input::key(ws::key::enter, false);
}

TEST_F(Input, WheelGoesToTheFocusAndUnhandledToItsParent)
{
    ws::WindowId field = MakeAt(host, {0, 0, 50, 50}, kChild);
    ws::set_focus(field);
    Pointer(field).move_to({10, 10}).wheel(-1);
    ASSERT_EQ(Of(field, mouse_wheel).size(), 1u);
    // The wheel distance is the signed high half of p1, hence the cast; one notch towards the user
    // is -120.
    EXPECT_EQ(int16_t(Of(field, mouse_wheel)[0].p1 >> 16), -120);
    // The child leaves the message unhandled, so the parent receives it once as well.
    EXPECT_EQ(Of(host, mouse_wheel).size(), 1u);
}

TEST_F(Input, PointsPackClampedTo16Bits)
{
    // Each coordinate gets a signed 16-bit half. Clamping turns 70000 into 32767, where plain
    // truncation would give 4464, a believable but wrong position.
    EXPECT_EQ(ws::unpack_point(ws::pack_point({-5, 70000})).x, -5);
    EXPECT_EQ(ws::unpack_point(ws::pack_point({-5, 70000})).y, 32767);
    EXPECT_EQ(ws::unpack_point(ws::pack_point({-90000, 0})).x, -32768);
}

TEST_F(Input, HotKeysEnableAndTheCloseBox)
{
    ws::input::hot_key(host, 9, 0x0002, 'K');
    session.pump();
    ASSERT_EQ(Of(host, hot_key).size(), 1u);
    EXPECT_EQ(Of(host, hot_key)[0].p1, 9u);
    // The modifiers go into the low half of p2 and the key into the high half, so K, which is
    // 0x4B, gives 0x004B0002.
    EXPECT_EQ(Of(host, hot_key)[0].p2, intptr_t(0x0002 | 'K' << 16));

    ws::WindowId child = MakeAt(host, {0, 0, 10, 10}, kChild);
    EXPECT_TRUE(ws::enable(child, false));
    EXPECT_FALSE(ws::is_enabled(child));
    ASSERT_EQ(Of(child, enable).size(), 1u);
    // The value in p1 is the new state, so 0 means that the window has just been disabled.
    EXPECT_EQ(Of(child, enable)[0].p1, 0u);

    ws::test::close(host);
    // The host does not handle the close message itself, so the default handling destroys it. The
    // log keeps its entries, and they can still be found by the old handle.
    EXPECT_FALSE(ws::is_window(host));
    EXPECT_EQ(Of(host, ws::msg::close).size(), 1u);
}

} // namespace
