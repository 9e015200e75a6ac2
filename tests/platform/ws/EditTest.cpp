/*
 * Exercises the edit control and the button from their parent's side: which notices, colour
 * requests and background messages the parent receives, and what ends up on the screen. In both
 * cases the host window's procedure is replaced by the recorder, whose hooks supply answers and
 * whose entries the tests read back. The Edits fixture builds one host with one edit, and its
 * helpers pull notices and the selection out of raw messages. Tests drop earlier entries before
 * the step they measure, as creation and focus may add their own.
 */
#include "Recorder.h"

#include "ws/clipboard.h"
#include "ws/controls.h"
#include "ws/gdi.h"
#include "ws/paint.h"
#include "ws/input.h"
#include "ws/queue.h"

namespace
{

struct Edits : WsTest
{
    ws::WindowId host = nullptr;
    ws::WindowId edit = nullptr;
    ws::GdiId edit_brush = ws::solid_brush(ws::rgb(0x11, 0x22, 0x33));

    Edits()
    {
        host = ws::test::make_host_window({0, 0, 300, 200});
        ws::set_window_proc(host, &Recorder::proc);
        // Set before the edit is made, so that its very first colour request already gets the
        // brush. The handle travels back as the message's integer result.
        recorder.hooks[ws::msg::ctl_color_edit] = [this](ws::WindowId, uintptr_t, intptr_t) {
            return reinterpret_cast<intptr_t>(edit_brush);
        };
        edit = MakeAt(host, {10, 10, 210, 34}, ws::styles::child | ws::styles::visible | ws::styles::tab_stop,
                      "Edit");
    }

    ~Edits() override { ws::delete_object(edit_brush); }

    // The notification codes the host got from the edit.
    std::vector<uint32_t> Notifications()
    {
        // The code sits in the high word of p1 and the sender in p2. Reading takes the recorder's
        // entries, so calling this and ignoring the result discards what came before.
        std::vector<uint32_t> out;
        for (const Recorder::Entry& e : recorder.Take())
            if (e.code == ws::msg::command && e.p2 == reinterpret_cast<intptr_t>(edit))
                out.push_back(uint32_t(e.p1 >> 16));
        return out;
    }

    std::pair<uint32_t, uint32_t> Selection()
    {
        uint32_t from = 0, to = 0;
        // Both ends come back through pointers passed as message parameters. The start is included
        // and the end is not, counted in bytes.
        ws::send(edit, ws::em::get_sel, reinterpret_cast<uintptr_t>(&from), reinterpret_cast<intptr_t>(&to));
        return {from, to};
    }
};

TEST_F(Edits, TypingNotifiesUpdateThenChangePerCharacter)
{
    ASSERT_TRUE(edit);
    ws::set_focus(edit);
    Notifications();
    ws::test::type("aB");
    EXPECT_EQ(ws::text(edit), "aB");
    // Each typed character gives its own pair, so two characters give four codes.
    EXPECT_EQ(Notifications(), (std::vector<uint32_t>{ws::en::update, ws::en::change, ws::en::update, ws::en::change}));
    ws::test::key(ws::key::back);
    EXPECT_EQ(ws::text(edit), "a");
}

TEST_F(Edits, FocusSelectsAllAndCopyThenPasteReplacesTheSelection)
{
    // The accented letter takes two bytes and \x01 is a control byte, 13 bytes in all. The
    // selection below must be 0 to 13, which counting characters would not give.
    ws::set_text(edit, "caf\xC3\xA9 \x01 bytes");
    ws::set_focus(edit);
    EXPECT_EQ(Selection(), (std::pair<uint32_t, uint32_t>{0, 13}));
    ws::test::key('C', ws::test::mod_ctrl);
    // Nothing was discarded earlier in this test, so this covers setting the text and taking focus
    // as well as copying.
    EXPECT_TRUE(Notifications().empty());
    // End drops the selection; otherwise the paste would replace the text instead of doubling it.
    ws::test::key(ws::key::end);
    ws::test::key('V', ws::test::mod_ctrl);
    EXPECT_EQ(ws::text(edit), "caf\xC3\xA9 \x01 bytescaf\xC3\xA9 \x01 bytes");
    // A paste counts as one change however many bytes it brings in.
    EXPECT_EQ(Notifications(), (std::vector<uint32_t>{ws::en::update, ws::en::change}));
    ws::send(edit, ws::em::set_sel, 0, 3);
    ws::test::key('X', ws::test::mod_ctrl);
    EXPECT_EQ(ws::text(edit), "\xC3\xA9 \x01 bytescaf\xC3\xA9 \x01 bytes");
    ASSERT_TRUE(ws::clipboard::open(nullptr));
    auto block = ws::clipboard::get(ws::clipboard::text);
    // Closed before the assertion, so a failure there cannot leave the clipboard open.
    ws::clipboard::close();
    ASSERT_TRUE(block);
    // The clipboard text carries its ending zero, so "caf" is four bytes. The explicit length
    // keeps the string from stopping at that zero.
    EXPECT_EQ(std::string(block->begin(), block->end()), std::string("caf\0", 4));
}

TEST_F(Edits, ReadOnlyKeepsItsTextAndAsksForTheStaticColour)
{
    ws::set_text(edit, "fixed");
    ws::send(edit, ws::em::set_read_only, 1, 0);
    ws::set_focus(edit);
    Notifications();
    ws::test::type("x");
    ws::test::key('V', ws::test::mod_ctrl);
    ws::test::key(ws::key::del);
    EXPECT_EQ(ws::text(edit), "fixed");
    // Forces a fresh paint, because the colour request is made while painting.
    ws::invalidate(edit, nullptr, true);
    session.pump();
    bool asked_static = false;
    for (const Recorder::Entry& e : recorder.Take())
    {
        // A read-only edit must use the static colour request in place of the edit one, not in
        // addition to it.
        EXPECT_NE(e.code, ws::msg::ctl_color_edit);
        asked_static |= e.code == ws::msg::ctl_color_static && e.p2 == reinterpret_cast<intptr_t>(edit);
    }
    EXPECT_TRUE(asked_static);
}

TEST_F(Edits, AnEditableEditFillsWithTheBrushItsParentAnswers)
{
    ws::invalidate(edit, nullptr, true);
    const ws::test::Image image = ws::test::capture(edit);
    // An empty image would turn the coordinates below into -1.
    ASSERT_GT(image.w, 0);
    // The last pixel is in the corner away from where text starts, so it shows the bare fill:
    // 0x11, 0x22, 0x33 with full alpha.
    EXPECT_EQ(image.argb(image.w - 1, image.h - 1), 0xFF112233u);
}

} // namespace

namespace
{

TEST_F(WsTest, AButtonHasItsParentPaintTheBackgroundFirst)
{
    ws::WindowId host = ws::test::make_host_window({0, 0, 300, 200});
    ws::set_window_proc(host, &Recorder::proc);
    std::vector<ws::Point> origins;
    // Notes where the DC's origin stands at the moment the parent is asked to draw; p1 carries the
    // DC.
    recorder.hooks[ws::msg::print_client] = [&origins](ws::WindowId, uintptr_t p1, intptr_t) {
        origins.push_back(ws::viewport_origin(reinterpret_cast<ws::DcId>(p1)));
        return 0;
    };
    ws::WindowId button = MakeAt(host, {40, 30, 120, 55}, ws::styles::child | ws::styles::visible, "Button");
    // Gets the first paint over with and discards its messages, so that the list below comes from
    // one repaint.
    session.pump();
    recorder.Take();
    ws::invalidate(button, nullptr, true);
    session.pump();
    std::vector<uint32_t> asked;
    for (const Recorder::Entry& e : recorder.Take())
        if (e.window == host && (e.code == ws::msg::erase_background || e.code == ws::msg::print_client))
            asked.push_back(e.code);
    EXPECT_EQ(asked, (std::vector<uint32_t>{ws::msg::erase_background, ws::msg::print_client}));
    ASSERT_FALSE(origins.empty());
    // The button sits at 40, 30 in its parent. With the origin at -40, -30, what the parent draws
    // at 40, 30 lands on the button's own 0, 0. The last entry is used because origins still holds
    // the one from the first paint.
    EXPECT_EQ(origins.back().x, -40);
    EXPECT_EQ(origins.back().y, -30);
}

} // namespace
