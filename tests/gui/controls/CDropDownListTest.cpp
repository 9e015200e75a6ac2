/*
 * Exercises the drop-down list first through its item calls and then through scripted user
 * choices. Calls from code return indices or counts and stay silent, while a choice made in the
 * opened list raises the change event and the handler's notifications.
 */
#include "ControlTestSupport.h"

#include "gui/controls/CDropDownList.h"

#include "ws/codes.h"
#include "ws/scripted_responder.h"

#include <string>
#include <vector>

using namespace Morvo;
using namespace Morvo::GUI::Widgets;

namespace
{

// The list is its own handler, and one shared log keeps the order of the different notifications.
struct LoggingList : CDropDownListWidgetBase, IDropDownListEventsHandler
{
    IDropDownListEventsHandler* GetEventsHandler() override { return this; }
    void OnSelectionConfirmed() override { log.push_back("confirmed"); }
    void OnSelectionChanged(int index) override { log.push_back("changed " + std::to_string(index)); }
    void OnSelectionCancelled() override { log.push_back("cancelled"); }
    std::vector<std::string> log;
};

using DropDownLists = GUITest::ControlFixture;

TEST_F(DropDownLists, ItemsAndScriptedChoices)
{
    CDropDownList list;
    GUITest::CountingCommand changes;
    list.GetSelectionChangedEvent()->AddListener(changes);
    EXPECT_EQ(list.GetCurSel(), -1);
    ASSERT_TRUE(list.Create(&parent));
    EXPECT_EQ(ws::class_name(list.GetHandle()), "ComboBox");
    EXPECT_EQ(ws::style(list.GetHandle()) & ~ws::styles::visible, 0x40210003u);
    EXPECT_EQ(ws::ex_style(list.GetHandle()) & 0x200u, 0x200u);
    EXPECT_EQ(list.GetSize(), Core::C2DSize(75, 23));

    // A very long item must be accepted like a short one.
    const std::string longItem(100000, 'x');
    EXPECT_EQ(list.AddString("a"), 0);
    EXPECT_EQ(list.AddString(longItem.c_str()), 1);
    EXPECT_EQ(list.InsertString(0, "first"), 0);
    // Index -1 appends: after "first", "a" and the long item the new one lands at 3.
    EXPECT_EQ(list.InsertString(-1, "last"), 3);
    EXPECT_EQ(list.GetCount(), 4);
    // The result is the number of items left, not the index removed; here both happen to be 3.
    EXPECT_EQ(list.DeleteString(3), 3);
    EXPECT_EQ(list.SetCurSel(1), 1);
    // Three items remain, so 9 is out of range and gives -1.
    EXPECT_EQ(list.SetCurSel(9), -1);
    EXPECT_EQ(changes.count, 0);

    // The answer is queued before the click, because the click opens the list that consumes it.
    session.responder().expect_drop_list().choose(2);
    ClickAt(list.GetHandle());
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(list.GetCurSel(), 2);

    session.responder().expect_drop_list().cancel();
    ClickAt(list.GetHandle());
    EXPECT_EQ(changes.count, 1);
    EXPECT_TRUE(session.responder().problems().empty());

    list.ResetContent();
    EXPECT_EQ(list.GetCount(), 0);
    list.GetSelectionChangedEvent()->RemoveListener(&changes);
}

TEST_F(DropDownLists, HandlerHearsEachNotification)
{
    LoggingList list;
    ASSERT_TRUE(list.Create(&parent));
    list.AddString("a");
    list.AddString("b");
    session.responder().expect_drop_list().choose(1);
    ClickAt(list.GetHandle());
    session.responder().expect_drop_list().cancel();
    ClickAt(list.GetHandle());
    // A choice is confirmed before the change is reported, and closing without a choice adds a
    // single entry.
    EXPECT_EQ(list.log, (std::vector<std::string>{"confirmed", "changed 1", "cancelled"}));
}

} // namespace
