/*
 * Checks that a dialog built from a template gets its layout, keyboard handling, button notices,
 * placement, font and failure handling right. BoxTemplate supplies the dialog, and recording_proc
 * writes its start-up and command messages to one log that outlives a single test. The Dialogs
 * fixture empties that log and then creates the dialog. Its tests queue input, run Loop to deliver
 * it, and read the log through seen or Commands. The later tests open a session themselves and
 * create their own dialogs.
 */
#include "ws/codes.h"
#include "ws/dialog.h"
#include "ws/gdi.h"
#include "ws/input.h"
#include "ws/queue.h"
#include "ws/text.h"
#include "ws/test.h"
#include "ws/window.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// One logged message. items_made tells whether item 6 could already be found when the message
// arrived, which is how the order of item creation and start-up is proved.
struct Seen
{
    uint32_t code;
    uintptr_t p1;
    intptr_t p2;
    bool items_made;
};

// The log is a function-local static, so entries from one test are still there in the next unless
// they are cleared.
std::vector<Seen>& seen()
{
    static std::vector<Seen> log;
    return log;
}

constexpr uint32_t kStaticId = 0xFFFF;

// Answers 1 to the start-up message and 0 to the rest, so no command is claimed here and the
// dialog stays open after Enter, Escape or close.
intptr_t recording_proc(ws::WindowId dlg, uint32_t code, uintptr_t p1, intptr_t p2)
{
    // Other codes are left out because the tests count entries and index them by position.
    if (code == ws::msg::init_dialog || code == ws::msg::command)
        seen().push_back({code, p1, p2, ws::dialog_item(dlg, 6) != nullptr});
    return code == ws::msg::init_dialog ? 1 : 0;
}

// The extended message box's shape: a text and two push buttons, the
// second the default, laid out in pixels and converted to dialog units.
ws::DialogTemplate BoxTemplate()
{
    // Pixels become dialog units by integer division, which drops the remainder. With bx = 7, 300
    // pixels give 1200 / 7 = 171 units, and 171 * 7 / 4 is 299 pixels again, hence the tolerance
    // of 1 in the tests.
    const auto [bx, by] = ws::dialog_base_units();
    auto dx = [bx](int px) { return int16_t(px * 4 / bx); };
    auto dy = [by](int px) { return int16_t(px * 8 / by); };
    ws::DialogTemplate t;
    t.style = ws::styles::popup | ws::styles::caption | ws::styles::sys_menu | ws::styles::visible |
              ws::ds::modal_frame;
    t.title = "Error";
    t.cx = dx(300);
    t.cy = dy(120);
    t.items.push_back({"", 0x82, "Something failed.", kStaticId, ws::styles::visible, 0, dx(10), dy(10), dx(280), dy(40)});
    t.items.push_back({"", 0x80, "&Yes", 6, ws::styles::visible | ws::styles::tab_stop, 0, dx(120), dy(80), dx(75),
                       dy(23)});
    // The default style is what makes Enter answer 7. A test clears it through items[2], so the
    // order of the items matters.
    t.items.push_back({"", 0x80, "&No", 7,
                       ws::styles::visible | ws::styles::tab_stop | ws::bs::default_push_button, 0, dx(205), dy(80),
                       dx(75), dy(23)});
    return t;
}

struct Dialogs : testing::Test
{
    // With automatic pumping off, queued input waits until Loop runs it past dialog_message. The
    // session is a member, so it exists before the constructor body creates the dialog.
    ws::test::Session session{[] {
        ws::test::Options o;
        o.auto_pump = false;
        return o;
    }()};
    ws::WindowId dlg = nullptr;

    Dialogs()
    {
        // Must come before create_dialog, which already sends the start-up message that tests
        // expect at seen()[0].
        seen().clear();
        dlg = ws::create_dialog(BoxTemplate(), nullptr, &recording_proc, 42);
    }

    // The display loop of a modeless dialog.
    void Loop()
    {
        // The dialog gets the first look at a message. One that it handles must not be translated
        // and dispatched as well, or it would act twice. The loop ends once the queue is empty.
        ws::Message m;
        while (ws::peek(m))
            if (!ws::dialog_message(dlg, m))
            {
                ws::translate(m);
                ws::dispatch(m);
            }
    }

    void Key(uint8_t vk, uint32_t mods = 0)
    {
        ws::test::key(vk, mods);
        Loop();
    }

    // Returns the ids from the low words in order of arrival and empties the whole log, start-up
    // entry included. Tests also call it just to start from an empty log.
    std::vector<uintptr_t> Commands()
    {
        std::vector<uintptr_t> out;
        for (const Seen& s : seen())
            if (s.code == ws::msg::command)
                out.push_back(s.p1 & 0xFFFF);
        seen().clear();
        return out;
    }
};

TEST_F(Dialogs, ItemsSitWithinAPixelOfTheirLayoutAndInitFollowsThem)
{
    ASSERT_TRUE(dlg);
    // The template's size is that of the client area; the caption and frame come on top.
    EXPECT_NEAR(ws::client_rect(dlg).right, 300, 1);
    EXPECT_NEAR(ws::client_rect(dlg).bottom, 120, 1);
    // Right and bottom are position plus size: the first button at 120, 80 with 75 by 23 ends at
    // 195, 103.
    const ws::Rect expected[] = {{10, 10, 290, 50}, {120, 80, 195, 103}, {205, 80, 280, 103}};
    const uint32_t ids[] = {kStaticId, 6, 7};
    for (int i = 0; i < 3; ++i)
    {
        ws::WindowId item = ws::dialog_item(dlg, int(ids[i]));
        ASSERT_TRUE(item) << ids[i];
        const ws::Rect r = ws::window_rect(item);
        // Window rectangles are in screen coordinates, so the client origin is subtracted before
        // comparing with the layout.
        const ws::Point origin = ws::to_screen(dlg, {0, 0});
        EXPECT_NEAR(r.left - origin.x, expected[i].left, 1) << ids[i];
        EXPECT_NEAR(r.top - origin.y, expected[i].top, 1) << ids[i];
        EXPECT_NEAR(r.right - r.left, expected[i].right - expected[i].left, 1) << ids[i];
        EXPECT_NEAR(r.bottom - r.top, expected[i].bottom - expected[i].top, 1) << ids[i];
    }
    EXPECT_EQ(ws::class_name(ws::dialog_item(dlg, 6)), "Button");
    EXPECT_EQ(ws::window_id(ws::dialog_item(dlg, 7)), 7u);
    EXPECT_EQ(ws::window_id(dlg), 0u);
    ASSERT_FALSE(seen().empty());
    EXPECT_EQ(seen()[0].code, ws::msg::init_dialog);
    EXPECT_TRUE(seen()[0].items_made);
    // The start-up message names the first tab stop, not the first item: the text precedes the
    // button but has no tab_stop style.
    EXPECT_EQ(seen()[0].p1, reinterpret_cast<uintptr_t>(ws::dialog_item(dlg, 6)));
    EXPECT_EQ(seen()[0].p2, 42);
    EXPECT_EQ(ws::active(), dlg);
}

TEST_F(Dialogs, TabWalksTheTabStopsInTemplateOrderAndWraps)
{
    ws::WindowId yes = ws::dialog_item(dlg, 6);
    ws::WindowId no = ws::dialog_item(dlg, 7);
    EXPECT_EQ(ws::focus(), yes);
    Key(ws::key::tab);
    EXPECT_EQ(ws::focus(), no);
    Key(ws::key::tab);
    EXPECT_EQ(ws::focus(), yes);
    // Focus is on the first button here, so going backwards has to wrap to the last one.
    Key(ws::key::tab, ws::test::mod_shift);
    EXPECT_EQ(ws::focus(), no);
}

TEST_F(Dialogs, EnterEscapeAndCloseAnswerTheDialogKeys)
{
    Commands();
    Key(ws::key::enter);
    Key(ws::key::escape);
    ws::test::close(dlg);
    // Enter gives the default button's id 7, while Escape and closing the window both give 2.
    EXPECT_EQ(Commands(), (std::vector<uintptr_t>{7, 2, 2}));
    EXPECT_TRUE(ws::is_window(dlg)); // the procedure decides

    ws::DialogTemplate plain = BoxTemplate();
    // With no default button left, Enter falls back to id 1, which no item in the template has.
    plain.items[2].style &= ~ws::bs::default_push_button;
    ws::destroy_window(dlg);
    dlg = ws::create_dialog(plain, nullptr, &recording_proc, 0);
    Commands();
    Key(ws::key::enter);
    EXPECT_EQ(Commands(), (std::vector<uintptr_t>{1}));
}

TEST_F(Dialogs, ButtonClicksNotifyOnceAndDoubleClicksTwice)
{
    Commands();
    ws::test::Pointer(ws::dialog_item(dlg, 6)).move_to({5, 5}).click();
    Loop();
    EXPECT_EQ(seen().size(), 1u);
    // The low word holds the item id and the high word the notice; the shift binds tighter than
    // the or.
    EXPECT_EQ(seen().at(0).p1, 6u | ws::bn::clicked << 16);
    seen().clear();
    // Moves the session's clock on, so that the single click and the double click lie apart in
    // time.
    session.advance(1000);
    ws::test::Pointer(ws::dialog_item(dlg, 7)).move_to({5, 5}).double_click();
    Loop();
    ASSERT_EQ(seen().size(), 2u);
    EXPECT_EQ(seen()[0].p1, 7u | ws::bn::clicked << 16);
    EXPECT_EQ(seen()[1].p1, 7u | ws::bn::double_clicked << 16);
    EXPECT_EQ(seen()[1].p2, reinterpret_cast<intptr_t>(ws::dialog_item(dlg, 7)));
}

TEST(DialogPlacement, CentredOverTheOwnerElseTheScreenAndKeptOnIt)
{
    ws::test::Session s;
    struct Case
    {
        ws::Rect owner; // empty: none
        // The centre is that of the owner, (100 + 500) / 2 = 300, or of the 1920 by 1080 screen. A
        // value of -1 marks the case where the dialog is pushed back to the screen's edges:
        // centred on x = 1850, a width of 300 would reach 2000.
        int centre_x, centre_y;
    } cases[] = {
        {{100, 100, 500, 400}, 300, 250},
        {{}, 960, 540},
        {{1800, 1000, 1900, 1060}, -1, -1}, // would hang off the screen's corner
    };
    for (const Case& c : cases)
    {
        const bool owned = c.owner.right > c.owner.left;
        ws::WindowId host = owned ? ws::test::make_host_window(c.owner) : nullptr;
        ws::DialogTemplate t = BoxTemplate();
        t.style |= ws::ds::center;
        t.x = 7; // ignored when centred
        ws::WindowId dlg = ws::create_dialog(t, host, &recording_proc, 0);
        ASSERT_TRUE(dlg);
        const ws::Rect r = ws::window_rect(dlg);
        if (c.centre_x >= 0)
        {
            EXPECT_NEAR((r.left + r.right) / 2, c.centre_x, 1) << c.centre_x;
            EXPECT_NEAR((r.top + r.bottom) / 2, c.centre_y, 1) << c.centre_y;
        }
        else
        {
            EXPECT_EQ(r.right, 1920);
            EXPECT_EQ(r.bottom, 1080);
        }
        ws::destroy_window(dlg);
        if (host)
            ws::destroy_window(host);
    }
}

TEST(DialogFont, ATemplateFontSetsTheDialogUnits)
{
    ws::test::Session s;
    ws::DialogTemplate t = BoxTemplate();
    t.font = ws::message_font_spec();
    t.font->height = -20; // far from the stock GUI font's size
    ws::WindowId dlg = ws::create_dialog(t, nullptr, &recording_proc, 0);
    ASSERT_TRUE(dlg);

    // The font's units measured apart: the 52 letters' mean width, and the height.
    ws::GdiId font = ws::create_font(*t.font);
    ws::DcId dc = ws::memory_dc(nullptr);
    ws::select(dc, font);
    ws::Rect letters{};
    ws::draw_text(dc, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", letters,
                  ws::dt::calc_rect | ws::dt::single_line);
    // Adding half of 52 rounds the mean to the nearest pixel: a width of 570 gives 596 / 52 = 11,
    // where plain division would give 10.
    const int bx = (letters.right + 26) / 52;
    const int by = letters.bottom;
    // The DC goes first, since a font that is still selected cannot be deleted.
    ws::delete_dc(dc);
    ws::delete_object(font);
    // Without a clearly wider font, the size checks below could pass even if the template's font
    // were ignored.
    ASSERT_GT(bx, ws::dialog_base_units().first);

    EXPECT_NEAR(ws::client_rect(dlg).right, t.cx * bx / 4, 1);
    EXPECT_NEAR(ws::client_rect(dlg).bottom, t.cy * by / 8, 1);
    const ws::Rect item = ws::window_rect(ws::dialog_item(dlg, 7));
    EXPECT_NEAR(item.right - item.left, t.items[2].cx * bx / 4, 1);
    EXPECT_NEAR(item.bottom - item.top, t.items[2].cy * by / 8, 1);
    // A rectangle of 4 by 8 units is exactly one base unit each way, so it must come back as bx by
    // by.
    const ws::Rect unit = ws::dialog_units_to_pixels(t, {0, 0, 4, 8});
    EXPECT_EQ(unit.right, bx);
    EXPECT_EQ(unit.bottom, by);
    const intptr_t given = ws::send(dlg, ws::msg::get_font, 0, 0).value;
    EXPECT_NE(given, 0);
    EXPECT_EQ(ws::send(ws::dialog_item(dlg, 7), ws::msg::get_font, 0, 0).value, given);
}

TEST(DialogErrors, AnUnknownItemClassGivesNullAndLeavesNothing)
{
    ws::test::Session s;
    ws::DialogTemplate t = BoxTemplate();
    // The unknown class comes after three usable items, yet the whole call must fail.
    t.items.push_back({"NoSuchClass", 0, "", 9, ws::styles::visible, 0, 0, 0, 10, 10});
    EXPECT_EQ(ws::create_dialog(t, nullptr, &recording_proc, 0), nullptr);
    // "#32770" is the Windows class name of dialog boxes; finding it in the tree would mean a
    // half-built dialog was left behind.
    EXPECT_EQ(ws::test::dump_tree().find("#32770"), std::string::npos);
}

} // namespace
