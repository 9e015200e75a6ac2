/*
 * Tests when a tooltip control appears, hides and where it sits, using a host window whose mouse
 * moves are relayed to the tips. The fixture points the host's procedure at the recorder, and a
 * hook there forwards each move to the tips in the list. A test then moves a simulated pointer,
 * advances the virtual clock past the delays and reads the state back through ws::test::tooltip.
 */
#include "Recorder.h"

#include "ws/controls.h"
#include "ws/gdi.h"
#include "ws/input.h"
#include "ws/queue.h"

#include <vector>

namespace
{

struct Tooltips : WsTest
{
    ws::WindowId host = nullptr;
    std::vector<ws::WindowId> tips; // each gets the host's moves relayed
    ws::WindowId tip = nullptr;

    Tooltips()
    {
        host = ws::test::make_host_window({100, 100, 400, 300});
        ws::set_window_proc(host, &Recorder::proc);
        tip = AddTip(ws::tts::always_tip);
        // The hook reads the list at the time of the move, so tips that a test adds later with
        // AddTip are relayed to as well.
        recorder.hooks[ws::msg::mouse_move] = [this](ws::WindowId w, uintptr_t p1, intptr_t p2) {
            // The message lives on this stack frame and is passed by address, which works because
            // send finishes before the hook returns.
            ws::Message m{w, ws::msg::mouse_move, p1, p2, 0, {}};
            for (ws::WindowId t : tips)
                ws::send(t, ws::ttm::relay_event, 0, reinterpret_cast<intptr_t>(&m));
            return 0;
        };
    }

    // A tip over the whole host window.
    ws::WindowId AddTip(uint32_t style)
    {
        ws::WindowId t = MakeAt(host, {0, 0, 10, 10}, ws::styles::popup | style, "tooltips_class32");
        ws::ToolInfo tool;
        // With this flag the tool's id is a window handle, so the id below is the host itself.
        tool.flags = ws::ttf::id_is_window;
        tool.window = host;
        tool.id = reinterpret_cast<uintptr_t>(host);
        tool.text = "Drive";
        ws::send(t, ws::ttm::add_tool, 0, reinterpret_cast<intptr_t>(&tool));
        tips.push_back(t);
        return t;
    }
};

TEST_F(Tooltips, ShownAfterTheInitialDelayAndHiddenByTheAutomaticOne)
{
    EXPECT_EQ(ws::owner(tip), host);
    EXPECT_EQ(ws::test::tooltip(tip).back_color, ws::sys_color(ws::color_index::info_bk));
    ws::test::Pointer(host).move_to({20, 30});
    session.advance(499);
    EXPECT_FALSE(ws::test::tooltip(tip).shown);
    // 499 + 1 reaches the initial delay of 500 ms exactly.
    session.advance(1);
    const ws::TooltipState shown = ws::test::tooltip(tip);
    EXPECT_TRUE(shown.shown);
    EXPECT_EQ(shown.text, "Drive");
    EXPECT_EQ(shown.tools, 1u);
    EXPECT_TRUE(ws::is_visible(tip));
    EXPECT_NE(ws::active(), tip);
    session.advance(5000);
    EXPECT_FALSE(ws::test::tooltip(tip).shown);
    EXPECT_FALSE(ws::is_visible(tip));
}

TEST_F(Tooltips, TheActivateRequestHidesAndDelaysRestoreTheirDefaults)
{
    ws::test::Pointer(host).move_to({20, 30});
    session.advance(500);
    ASSERT_TRUE(ws::test::tooltip(tip).shown);
    ws::send(tip, ws::ttm::activate, 0, 0);
    EXPECT_FALSE(ws::test::tooltip(tip).shown);
    EXPECT_FALSE(ws::test::tooltip(tip).active);

    ws::send(tip, ws::ttm::set_delay_time, ws::ttdt::initial, 50);
    EXPECT_EQ(ws::test::tooltip(tip).initial_ms, 50u);
    // 0xFFFF is not taken as a length but brings back the default, here 500 in place of the 50 set
    // above.
    ws::send(tip, ws::ttm::set_delay_time, ws::ttdt::initial, 0xFFFF);
    EXPECT_EQ(ws::test::tooltip(tip).initial_ms, 500u);
    EXPECT_FALSE(ws::test::tooltip(host).valid);
}

TEST_F(Tooltips, LosingActivationHidesAndOnlyAnAlwaysTipShowsWhileInactive)
{
    ws::WindowId plain = AddTip(0);
    ws::test::Pointer(host).move_to({20, 30});
    session.advance(500);
    ASSERT_TRUE(ws::test::tooltip(tip).shown);
    ASSERT_TRUE(ws::test::tooltip(plain).shown);

    ws::test::make_host_window({600, 600, 700, 700}, "other"); // takes the activation
    EXPECT_FALSE(ws::test::tooltip(tip).shown);
    EXPECT_FALSE(ws::is_visible(tip));
    EXPECT_FALSE(ws::test::tooltip(plain).shown);

    // A fresh move is needed to start the delay again. The host is still inactive, so this time
    // the two tips differ.
    ws::test::Pointer(host).move_to({40, 50});
    session.advance(500);
    EXPECT_TRUE(ws::test::tooltip(tip).shown);
    EXPECT_FALSE(ws::test::tooltip(plain).shown);
    EXPECT_TRUE(ws::test::tooltip(plain).active); // the control's own flag is untouched
}

TEST_F(Tooltips, ABalloonSitsAboveTheCursorAPlainTipBelow)
{
    ws::WindowId balloon = AddTip(ws::tts::always_tip | ws::tts::balloon);
    ws::test::Pointer(host).move_to({20, 30});
    session.advance(500);
    const ws::Point cursor = ws::cursor_pos();
    const ws::Rect b = ws::window_rect(balloon);
    const ws::Rect p = ws::window_rect(tip);
    // Screen y grows downwards, so a bottom edge smaller than the cursor's y means that the
    // balloon lies wholly above it.
    EXPECT_LT(b.bottom, cursor.y);
    EXPECT_LT(b.left, cursor.x);
    EXPECT_GT(p.top, cursor.y);
    EXPECT_EQ(ws::test::tooltip(balloon).at.x, b.left);
    EXPECT_EQ(ws::test::tooltip(balloon).at.y, b.top);
}

} // namespace
