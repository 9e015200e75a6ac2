/*
 * Checks menus by reading back the items they create in the window system and by choosing from
 * popups through a scripted responder. It covers item texts and shortcuts, the path from a chosen
 * item to its action and the changed events, and who deletes actions and submenus. CountedAction
 * shows how often an action ran; DeletedAction and DeletedMenu show how often an object was
 * destroyed. Most actions here are locals added with false, so a menu must release its items
 * before those actions go out of scope.
 */
#include "gui/menus/CMenu.h"
#include "gui/windows/CApplication.h"
#include "gui/windows/CFrameWindow.h"

#include "datamodel/binding/CAction.h"

#include "core/events/TCommand.h"

#include "ws/codes.h"
#include "ws/test.h"
#include "ws/ui.h"

#include <gtest/gtest.h>

#include <string>

using namespace Morvo::GUI;
using Morvo::Core::C2DPoint;
using Morvo::DataModel::Objects::CAction;

namespace
{

struct Counter
{
    int count = 0;
    void Run() { ++count; }
    Morvo::Core::TCommand<Counter> command{this, &Counter::Run};
};

// An action named `name` counting its runs.
struct CountedAction
{
    // Declared before action, which takes the address of runs.command while it is being built.
    Counter runs;
    CAction action{&runs.command, false};
    explicit CountedAction(const char* name) { action.GetWritableInfo().SetName(name); }
};

// An action that counts its own deletion.
struct DeletedAction : CAction
{
    // Points at a counter in the test, because the object itself is gone when the count is read.
    int* deleted;
    explicit DeletedAction(int* d) : deleted(d) { GetWritableInfo().SetName("Gone"); }
    ~DeletedAction() override { ++*deleted; }
};

struct DeletedMenu : CPopupMenu
{
    int* deleted;
    explicit DeletedMenu(int* d) : deleted(d) {}
    ~DeletedMenu() override { ++*deleted; }
};

// Returns the text as stored, with doubled ampersands and the tab before a shortcut, not as a user
// sees it.
std::string ItemText(const IMenu& menu, int position)
{
    ws::ItemInfo info;
    info.mask = ws::miim::string;
    ws::item(menu.GetHandle(), position, info);
    return info.text;
}

// Returns a set of flags; test single bits with &, since several may be set together.
uint32_t ItemState(const IMenu& menu, int position)
{
    ws::ItemInfo info;
    info.mask = ws::miim::state;
    ws::item(menu.GetHandle(), position, info);
    return info.state;
}

struct Menus : testing::Test
{
    ws::test::Session session;
    ws::WindowId host = ws::test::make_host_window(ws::Rect{0, 0, 300, 200});
};

TEST_F(Menus, TextsDoubleAmpersandsAndShowShortcuts)
{
    CPopupMenu menu;
    EXPECT_EQ(menu.AddItem("Save & Load", nullptr), 0);
    // A single ampersand in a menu text marks the next letter as its access key, so a literal one
    // has to be stored twice.
    EXPECT_EQ(ItemText(menu, 0), "Save && Load");
    EXPECT_EQ(ws::test::shown_text(ItemText(menu, 0)), "Save & Load");
    EXPECT_EQ(menu.AddItem("Open", "Alt+O"), 1);
    EXPECT_EQ(ItemText(menu, 1), "Open\tCtrl+Alt+O");
    EXPECT_EQ(menu.AddSeparator(), 2);

    // Without an application no shortcut is shown or registered.
    CountedAction save("Save");
    EXPECT_EQ(menu.AddAction(&save.action, false, "s"), 3);
    EXPECT_EQ(ItemText(menu, 3), "Save");
    EXPECT_EQ(menu.GetItemAction(3), &save.action);
    EXPECT_EQ(menu.GetItemAction(0), nullptr);
    EXPECT_EQ(menu.GetItemAction(99), nullptr);
    // Positions 99 and -1 name no item; both calls must pass without effect.
    menu.SetItemChecked(99, true);
    menu.SetItemEnabled(-1, false);
    menu.SetItemChecked(3, true);
    EXPECT_TRUE(ItemState(menu, 3) & ws::mfs::checked);

    CApplication application;
    CountedAction small("Save"), capital("Save As");
    // The letter's case picks the shortcut: "s" becomes Ctrl+S and "S" becomes Ctrl+Shift+S.
    menu.AddAction(&small.action, false, "s");
    menu.AddAction(&capital.action, false, "S");
    EXPECT_EQ(ItemText(menu, 4), "Save\tCtrl+S");
    EXPECT_EQ(ItemText(menu, 5), "Save As\tCtrl+Shift+S");
    EXPECT_TRUE(application.ExecuteAccelerator(16201));
    EXPECT_EQ(capital.runs.count, 1);
    // Releasing the items gives their accelerators back.
    menu.RemoveAllItems(false);
    // The actions and the application are declared after menu and so destroyed before it; the
    // items are released while all of them still exist.
    EXPECT_FALSE(application.ExecuteAccelerator(16200));
    EXPECT_FALSE(application.ExecuteAccelerator(16201));
}

TEST_F(Menus, ChoosingInASubmenuRunsItsActionAndNotifiesUpwards)
{
    CPopupMenu popup;
    popup.AddItem("First", nullptr);
    auto* sub = new CMenu("More & More");
    CountedAction other("Other"), run("Run");
    sub->AddAction(&other.action, false, nullptr);
    sub->AddAction(&run.action, false, nullptr);
    popup.AddSubMenu(sub, true);
    Counter subChanged, popupChanged;
    sub->GetChangedEvent().AddListener(subChanged.command);
    popup.GetChangedEvent().AddListener(popupChanged.command);

    // The answer is queued before TrackPopup is called. Its path uses the displayed texts, so the
    // submenu's ampersand is single here.
    session.responder().expect_popup().choose({"More & More", "Run"});
    EXPECT_EQ(popup.TrackPopup(host, C2DPoint(10, 10)), 1);
    EXPECT_EQ(run.runs.count, 1);
    // One choice raises the submenu's event once, and the parent popup passes it on once.
    EXPECT_EQ(subChanged.count, 1);
    EXPECT_EQ(popupChanged.count, 1);

    session.responder().expect_popup().dismiss();
    // A popup closed without a choice returns -1, which cannot be mistaken for an item position.
    EXPECT_EQ(popup.TrackPopup(host, C2DPoint(10, 10)), -1);

    // A disabled action's item is greyed at once and cannot be chosen.
    run.action.SetEnabled(false);
    // The state changes without the menu being opened again: the item follows its action directly.
    EXPECT_TRUE(ItemState(*sub, 1) & ws::mfs::grayed);
    session.responder().expect_popup().choose({"More & More", "Run"});
    EXPECT_EQ(popup.TrackPopup(host, C2DPoint(10, 10)), -1);
    // Still the one run from the first choice; the attempt on the greyed item added none.
    EXPECT_EQ(run.runs.count, 1);
    run.action.SetEnabled(true);
    EXPECT_FALSE(ItemState(*sub, 1) & (ws::mfs::grayed | ws::mfs::disabled));
    // popup is declared before the actions and so outlives them; the submenu's items must let go
    // of them here.
    popup.RemoveAllItems(true);
}

// A menu made directly through the window system can carry item data that is no pointer to one of
// our objects. Here it is 0x1234, so using it as an address before recognising the menu would read
// invalid memory. The handler must answer -1 instead.
TEST_F(Menus, ForeignItemDataIsNotReadThrough)
{
    const ws::MenuId foreign = ws::create_menu(true);
    ws::ItemInfo info;
    info.mask = ws::miim::data | ws::miim::string;
    info.text = "x";
    info.data = 0x1234;
    ws::insert_item(foreign, -1, info);
    ws::Message message;
    message.code = ws::msg::menu_command;
    // For this message p1 is the item's position and p2 the menu's handle.
    message.p1 = 0;
    message.p2 = reinterpret_cast<intptr_t>(foreign);
    EXPECT_EQ(HandleMenuCommand(message), -1);
    message.code = ws::msg::command;
    EXPECT_EQ(HandleMenuCommand(message), -1);
    ws::destroy_menu(foreign);
}

// Both the explicit disconnect and the popup's destructor could delete the owned objects. The
// counters are read after the scope closes, so they cover both: two actions, one in each menu, and
// one submenu.
TEST_F(Menus, ReleasingItemsDeletesOwnedActionsAndSubmenusOnce)
{
    int actions = 0, menus = 0;
    {
        CPopupMenu popup;
        popup.AddAction(new DeletedAction(&actions), true, nullptr);
        auto* sub = new DeletedMenu(&menus);
        sub->AddAction(new DeletedAction(&actions), true, nullptr);
        popup.AddSubMenu(sub, true);
        popup.DisconnectItems(true);
    }
    EXPECT_EQ(actions, 2);
    EXPECT_EQ(menus, 1);
}

} // namespace
