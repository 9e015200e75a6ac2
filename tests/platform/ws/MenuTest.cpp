/*
 * Checks popup menus, menu bars, the system menu's close item and accelerator tables through the
 * ws calls. A popup choice is scripted on the session's responder first, ws::track_popup then
 * plays it, and session.pump() delivers the posted command to the recorder, where Commands() picks
 * it out. That order matters, since the command is posted rather than sent. KeysThroughTable() is
 * the counterpart for injected keys and runs its own message loop.
 */
#include "Recorder.h"

#include "ws/queue.h"
#include "ws/ui.h"

#include <gtest/gtest-spi.h>

namespace
{

using Menus = WsTest;

ws::ItemInfo Item(uint32_t id, std::string text, uint32_t state = ws::mfs::enabled, ws::MenuId sub = nullptr)
{
    ws::ItemInfo i;
    i.mask = ws::miim::id | ws::miim::string | ws::miim::state | ws::miim::submenu;
    i.id = id;
    i.text = std::move(text);
    i.state = state;
    i.submenu = sub;
    return i;
}

ws::ItemInfo Separator()
{
    ws::ItemInfo i;
    i.mask = ws::miim::type;
    i.type = ws::mft::separator;
    return i;
}

// Root: "&File" (10), "Presets" -> {"00&1 - Init" (20), "A && B" (21, greyed)}, separator.
struct Popup
{
    // Both menus exist before the constructor body runs, so presets can be attached to root there.
    // Popup destroys neither of them itself.
    ws::MenuId root = ws::create_menu(true);
    ws::MenuId presets = ws::create_menu(true);

    Popup()
    {
        // Position -1 appends, so insertion order fixes the positions the tests rely on: id 20 is
        // 0 and id 21 is 1 here, while root gets File 0, Presets 1, separator 2.
        ws::insert_item(presets, -1, Item(20, "00&1 - Init"));
        ws::insert_item(presets, -1, Item(21, "A && B", ws::mfs::grayed));
        ws::insert_item(root, -1, Item(10, "&File"));
        ws::insert_item(root, -1, Item(0, "Presets", ws::mfs::enabled, presets));
        ws::insert_item(root, -1, Separator());
        // Set on root alone, yet it also governs choices made inside presets, which are reported
        // by position.
        ws::set_notify_by_position(root, true);
    }
};

std::vector<Recorder::Entry> Commands(Recorder& recorder)
{
    std::vector<Recorder::Entry> out;
    for (const Recorder::Entry& e : recorder.Take())
        if (e.code == ws::msg::menu_command || e.code == ws::msg::command)
            out.push_back(e);
    return out;
}

TEST_F(Menus, ScriptedPathIntoASubmenuPostsItsPositionAndTheSubmenu)
{
    ws::WindowId owner = Make();
    Popup popup;
    // Scripted labels are the shown text, without the mnemonic mark: "00&1 - Init" is chosen as
    // "001 - Init".
    session.responder().expect_popup().choose({"Presets", "001 - Init"});
    EXPECT_TRUE(ws::track_popup(popup.root, 0, {5, 6}, owner));
    session.pump();
    const auto commands = Commands(recorder);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].code, ws::msg::menu_command);
    // 0 is the item's position inside presets, neither its id 20 nor the position 1 of Presets in
    // root.
    EXPECT_EQ(commands[0].p1, 0u);
    EXPECT_EQ(commands[0].p2, reinterpret_cast<intptr_t>(popup.presets));
    ASSERT_EQ(session.responder().popup_requests().size(), 1u);
    EXPECT_EQ(session.responder().popup_requests()[0].at.x, 5);
}

TEST_F(Menus, ChoicesWithoutNotifyByPositionSendTheItemId)
{
    ws::WindowId owner = Make();
    Popup popup;
    ws::set_notify_by_position(popup.root, false);
    session.responder().expect_popup().choose({"File"});
    EXPECT_TRUE(ws::track_popup(popup.root, 0, {}, owner));
    session.pump();
    const auto commands = Commands(recorder);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].code, ws::msg::command);
    EXPECT_EQ(commands[0].p1, 10u);
}

TEST_F(Menus, GreyedSubmenuOrDismissedChoicesPostNothing)
{
    ws::WindowId owner = Make();
    Popup popup;
    // Scripts are used up in order, one for each track_popup below: a greyed item, whose doubled
    // ampersand shows as one, then a path that stops at a submenu, then a dismissal.
    session.responder().expect_popup().choose({"Presets", "A & B"});
    session.responder().expect_popup().choose({"Presets"});
    session.responder().expect_popup().dismiss();
    EXPECT_FALSE(ws::track_popup(popup.root, 0, {}, owner));
    EXPECT_FALSE(ws::track_popup(popup.root, 0, {}, owner));
    EXPECT_FALSE(ws::track_popup(popup.root, 0, {}, owner));
    session.pump();
    EXPECT_TRUE(Commands(recorder).empty());
}

// Has a session of its own so that whatever it reports, up to its destruction, falls inside the
// caller's EXPECT_NONFATAL_FAILURE.
void ChoiceNamingNoItem()
{
    ws::test::Session s;
    ws::MenuId menu = ws::create_menu(true);
    ws::insert_item(menu, -1, Item(1, "One"));
    s.responder().expect_popup().choose({"Two"});
    EXPECT_FALSE(ws::track_popup(menu, 0, {}, nullptr));
}

TEST(MenuScript, AChoiceNamingNoItemFailsTheTestAndDismisses)
{
    // The macro wants exactly one failure containing this text, so the EXPECT_FALSE inside the
    // function must hold as well.
    EXPECT_NONFATAL_FAILURE(ChoiceNamingNoItem(), "names no item");
}

TEST_F(Menus, DestroyTakesAttachedSubmenusRemoveDoesNot)
{
    Popup kept;
    // Position 1 is Presets. Once detached it outlives root; in the second Popup it is still
    // attached and goes down with it.
    ASSERT_TRUE(ws::remove_item(kept.root, 1));
    EXPECT_TRUE(ws::destroy_menu(kept.root));
    EXPECT_TRUE(ws::is_menu(kept.presets));

    Popup gone;
    EXPECT_TRUE(ws::destroy_menu(gone.root));
    EXPECT_FALSE(ws::is_menu(gone.presets));
    EXPECT_FALSE(ws::destroy_menu(gone.root));
    EXPECT_EQ(ws::item_count(gone.root), -1);
}

TEST_F(Menus, PositionsOutsideTheMenuChangeNothing)
{
    Popup popup;
    ws::ItemInfo info;
    info.mask = ws::miim::string;
    EXPECT_FALSE(ws::item(popup.root, 3, info));
    EXPECT_FALSE(ws::item(popup.root, -1, info));
    EXPECT_FALSE(ws::set_item(popup.root, 3, Item(1, "x")));
    EXPECT_FALSE(ws::remove_item(popup.root, 3));
    EXPECT_EQ(ws::enable_menu_item(popup.root, 7, ws::mf::by_position | ws::mfs::grayed), -1);
    // Id 99 is in neither menu. The -1 for an item not found differs from the former state a
    // successful call returns.
    EXPECT_EQ(ws::enable_menu_item(popup.root, 99, ws::mf::by_command | ws::mfs::grayed), -1);
    EXPECT_EQ(ws::item_count(popup.root), 3);
    ASSERT_TRUE(ws::item(popup.root, 0, info));
    EXPECT_EQ(info.text, "&File");
}

TEST_F(Menus, GreyedCloseItemOrNoCloseClassIgnoresTheCloseCommand)
{
    ws::WindowId w = Make();
    ws::MenuId sys = ws::system_menu(w);
    EXPECT_EQ(ws::system_menu(w), sys);
    // The result is the state before the call: enabled here, greyed on the second call, which also
    // shows the first took hold.
    EXPECT_EQ(ws::enable_menu_item(sys, uint32_t(ws::sc::close), ws::mf::by_command | ws::mfs::grayed),
              int(ws::mfs::enabled));
    ws::test::close(w);
    EXPECT_TRUE(ws::is_window(w));
    EXPECT_EQ(ws::enable_menu_item(sys, uint32_t(ws::sc::close), ws::mf::by_command | ws::mfs::enabled),
              int(ws::mfs::grayed));
    ws::test::close(w);
    EXPECT_FALSE(ws::is_window(w));

    ws::ClassDesc desc;
    desc.name = "no close";
    desc.proc = &Recorder::proc;
    desc.class_style = ws::cs::no_close;
    ws::register_class(desc);
    ws::WindowId locked = MakeAt(nullptr, {0, 0, 50, 50}, 0, "no close");
    ws::test::close(locked);
    EXPECT_TRUE(ws::is_window(locked));
}

TEST_F(Menus, AWindowMenuTakesTheBarOffTheClientArea)
{
    ws::WindowId w = MakeAt(nullptr, {0, 0, 200, 100}, 0);
    ws::MenuId bar = ws::create_menu(false);
    ASSERT_TRUE(ws::set_window_menu(w, bar));
    EXPECT_EQ(ws::window_menu(w), bar);
    // The bar takes 20 rows even without items: 100 - 20 = 80.
    EXPECT_EQ(ws::client_rect(w).bottom, 80);
    ASSERT_TRUE(ws::set_window_menu(w, nullptr));
    EXPECT_EQ(ws::client_rect(w).bottom, 100);
}

// Injected keys go through a loop that tries the table first.
std::vector<Recorder::Entry> KeysThroughTable(Recorder& recorder, ws::WindowId w, ws::AccelId table, uint8_t vk,
                                              uint32_t mods)
{
    // Index i matches bit i of mods, so bit 1 presses control.
    const uint8_t held[] = {ws::key::shift, ws::key::control, ws::key::menu};
    for (int i = 0; i < 3; ++i)
        if (mods & (1u << i))
            ws::input::key(held[i], true);
    ws::input::key(vk, true);
    ws::input::key(vk, false);
    for (int i = 2; i >= 0; --i)
        if (mods & (1u << i))
            ws::input::key(held[i], false);
    ws::Message m;
    recorder.Take();
    // A message the table takes must not be dispatched as well, or the key would be handled twice.
    while (ws::peek(m))
        if (!ws::translate_accel(w, table, m))
        {
            ws::translate(m);
            ws::dispatch(m);
        }
    return Commands(recorder);
}

TEST_F(Menus, AcceleratorModifiersMustMatchExactly)
{
    ws::WindowId w = MakeAt(nullptr, {0, 0, 50, 50}, ws::styles::visible);
    ws::activate(w);
    ws::set_focus(w);
    session.pump();
    ws::AccelId table = ws::create_accel({{ws::fv::virtual_key | ws::fv::control, 'S', 16200},
                                          {ws::fv::virtual_key, ws::key::f1, 7}});
    auto sent = KeysThroughTable(recorder, w, table, 'S', ws::test::mod_ctrl);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].code, ws::msg::command);
    // The low word is the command id and the high word is 1 for an accelerator: 16200 + 65536 =
    // 81736.
    EXPECT_EQ(sent[0].p1, 16200u | 1u << 16);
    EXPECT_TRUE(KeysThroughTable(recorder, w, table, 'S', ws::test::mod_ctrl | ws::test::mod_shift).empty());
    EXPECT_TRUE(KeysThroughTable(recorder, w, table, 'S', 0).empty());
    EXPECT_EQ(KeysThroughTable(recorder, w, table, ws::key::f1, 0).size(), 1u);
    EXPECT_TRUE(ws::destroy_accel(table));
    EXPECT_FALSE(ws::destroy_accel(table));
    EXPECT_TRUE(KeysThroughTable(recorder, w, table, ws::key::f1, 0).empty());
}

} // namespace
