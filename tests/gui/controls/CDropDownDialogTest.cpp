/*
 * Runs a modal choice dialog against scripted user input and checks both results of a run: whether
 * it was accepted and which index it reports. The script has to be registered before the dialog
 * runs, because the call returns only when the dialog has closed. The last test creates the dialog
 * without running it and measures its child windows instead.
 */
#include "ControlTestSupport.h"

#include "gui/controls/CDropDownDialog.h"
#include "gui/widgets/WindowFunctions.h"

#include "ws/codes.h"
#include "ws/scripted_responder.h"

#include <functional>
#include <string>
#include <vector>

using namespace Morvo;
using Morvo::GUI::Dialogs::CDropDownDialog;

namespace
{

struct ChoiceDialogs : GUITest::ControlFixture
{
    struct Result
    {
        bool accepted;
        int index;
    };
    // Registers the script under the same text that Fill sets as the title, then creates and runs
    // the dialog. Fill must therefore come first. Input left over or not matched shows up in the
    // responder's problems.
    Result RunWith(CDropDownDialog& dialog,
                   const std::function<void(ws::test::ScriptedResponder::Expectation&)>& script)
    {
        script(session.responder().expect_dialog("Pick"));
        EXPECT_TRUE(dialog.Create(&parent));
        // 99 is neither an item index nor -1, so a run that leaves the index untouched fails the
        // comparison.
        int index = 99;
        const bool accepted = dialog.Run(index);
        EXPECT_TRUE(session.responder().problems().empty());
        return {accepted, index};
    }
    void Fill(CDropDownDialog& dialog, int items)
    {
        dialog.SetTitle("Pick");
        dialog.SetPrompt("Please choose:");
        for (int i = 0; i < items; ++i)
            dialog.AddItem(("item " + std::to_string(i)).c_str());
    }
};

TEST_F(ChoiceDialogs, ButtonsAndEscapeTable)
{
    struct Case
    {
        const char* name;
        int items;
        std::function<void(ws::test::ScriptedResponder::Expectation&)> script;
        bool accepted;
        int index;
    };
    // The index does not depend on acceptance alone. Two presses of Down move from item 0 to item
    // 2, and Cancel still reports 2 with a false result, while Escape reports -1. An empty list
    // can be accepted, also with -1.
    const std::vector<Case> cases = {
        {"Ok at once", 3, [](auto& e) { e.click_text("Ok"); }, true, 0},
        {"Cancel after choosing 2", 3,
         [](auto& e) { e.key(ws::key::down).key(ws::key::down).click_text("Cancel"); }, false, 2},
        {"Escape", 3, [](auto& e) { e.key(ws::key::escape); }, false, -1},
        {"no items, Ok", 0, [](auto& e) { e.key(ws::key::enter); }, true, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CDropDownDialog dialog;
        Fill(dialog, c.items);
        const Result result = RunWith(dialog, c.script);
        EXPECT_EQ(result.accepted, c.accepted);
        EXPECT_EQ(result.index, c.index);
    }
}

TEST_F(ChoiceDialogs, AcceptedOnceThenEscapedReportsNoAcceptance)
{
    CDropDownDialog dialog;
    Fill(dialog, 2);
    Result result = RunWith(dialog, [](auto& e) { e.click_text("Ok"); });
    EXPECT_TRUE(result.accepted);
    // The same object is created and run a second time; the acceptance from the first run must not
    // carry over.
    result = RunWith(dialog, [](auto& e) { e.key(ws::key::escape); });
    EXPECT_FALSE(result.accepted);
    EXPECT_EQ(result.index, -1);
}

TEST_F(ChoiceDialogs, LayoutPutsTheButtonsRightBelowAFullWidthList)
{
    CDropDownDialog dialog;
    Fill(dialog, 2);
    ASSERT_TRUE(dialog.Create(&parent));
    const ws::WindowId window = dialog.GetHandle();
    std::vector<ws::WindowId> combos, buttons;
    for (ws::WindowId child = ws::relative(window, ws::Rel::first_child); child;
         child = ws::relative(child, ws::Rel::next))
    {
        if (ws::class_name(child) == "ComboBox")
            combos.push_back(child);
        if (ws::class_name(child) == "Button")
            buttons.push_back(child);
    }
    ASSERT_EQ(combos.size(), 1u);
    ASSERT_EQ(buttons.size(), 2u);
    const int clientWidth = ws::client_rect(window).right;
    const Core::C2DPoint list = GUI::GetChildWindowPosition(combos[0]);
    EXPECT_EQ(GUI::GetWidgetOuterSize(combos[0]).width, clientWidth - 40);
    // The order of the child windows is not assumed: after the swap the first entry is Ok, and the
    // assertion below confirms the other.
    if (ws::text(buttons[0]) != "Ok")
        std::swap(buttons[0], buttons[1]);
    ASSERT_EQ(ws::text(buttons[1]), "Cancel");
    const Core::C2DPoint ok = GUI::GetChildWindowPosition(buttons[0]);
    const Core::C2DPoint cancel = GUI::GetChildWindowPosition(buttons[1]);
    EXPECT_EQ(ok.y, cancel.y);
    EXPECT_GT(ok.y, list.y);
    EXPECT_LT(ok.x, cancel.x);
    // A button is 75 wide with a gap of 10. With a client width of 300 and the list at 20, the
    // list ends at 280, so Cancel starts at 205 and Ok at 120.
    EXPECT_EQ(cancel.x - ok.x, 75 + 10);
    // The row ends where the list ends.
    EXPECT_EQ(cancel.x + 75, list.x + clientWidth - 40);
    dialog.Destroy();
}

} // namespace
