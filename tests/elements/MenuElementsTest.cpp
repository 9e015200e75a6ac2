/*
 * Each test builds a small skin from markup, executes the menu's published "<id>.Popup" action and
 * compares what was shown with a one-line text form of the menu. Load parses twice, and the names
 * passed to it are registered between the passes, because objects such as m.Popup are published
 * only when something refers to them. PopupAndChoose queues the answer before it executes the
 * action, so a test states its choice up front and then checks run counts or the returned text.
 */
#include "MenuTestSupport.h"

namespace ElementsTest
{

namespace
{

using MenuElements = MenuFixture;

// Passed to Load by the tests that open a menu; their menu must have the id m, or PopupAndChoose
// finds no action to execute.
const Texts kPopupRefs = {"m.Popup"};

TEST_F(MenuElements, NestedPopupAndItemOutsideAMenuFail)
{
    EXPECT_FALSE(Load("<POPUP_MENU id=\"a\"><POPUP_MENU id=\"b\"/></POPUP_MENU>"));
    EXPECT_TRUE(skin.HasMessage(0, "Cannot instantiate a popup menu within another"));
    EXPECT_FALSE(Load("<MENU_ITEM name=\"x\"/>"));
    EXPECT_TRUE(skin.HasMessage(0, "Cannot instantiate a menu item outside of a menu"));
    EXPECT_FALSE(Load("<MENU_SEPARATOR/>"));
}

TEST_F(MenuElements, EntriesFollowTheDocumentAndChoosingRunsTheAction)
{
    // The ampersand has to reach the user as a visible character, so the shown text is expected to
    // contain it unchanged.
    CountedModelAction& save = AddAction("save", "Save & Go");
    CountedModelAction& load = AddAction("load", "Load");
    ASSERT_TRUE(Load("<POPUP_MENU id=\"m\" name=\"Menu\">"
                     "<MENU_ITEM action_id=\"save\"/>"
                     "<MENU_SEPARATOR/>"
                     "<MENU_ITEM name=\"More\"><MENU_ITEM action_id=\"load\"/><MENU_ITEM name=\"Plain\"/>"
                     "</MENU_ITEM>"
                     "<MENU_ITEM name=\"Last\"/>"
                     "</POPUP_MENU>",
                     kPopupRefs));
    EXPECT_STREQ(Objects().GetAction("m.Popup", false)->GetInfo().GetName(), "Menu");
    // The choice is a path: More opens the submenu and Load is picked inside it, so load runs
    // once. Names of action items come from the action, the others from their own attribute.
    EXPECT_EQ(PopupAndChoose("m", {"More", "Load"}), "Save & Go|-|More>{Load|Plain}|Last");
    EXPECT_EQ(load.runs, 1);
    PopupAndChoose("m", {"Save & Go"});
    EXPECT_EQ(save.runs, 1);
}

TEST_F(MenuElements, UnknownActionShowsNotFoundAndFailsTheBuild)
{
    EXPECT_FALSE(Load("<POPUP_MENU id=\"m\"><MENU_ITEM action_id=\"nowhere\"/></POPUP_MENU>", kPopupRefs));
    // The failed build still leaves a menu that opens, with a placeholder text in the entry whose
    // action was not found.
    EXPECT_EQ(PopupAndChoose("m"), "Action Not Found");
}

TEST_F(MenuElements, CheckMarkFollowsItsParameter)
{
    ASSERT_TRUE(Load("<MODEL><PARAM id=\"p\" min=\"0\" max=\"1\" default=\"1\"/></MODEL>"
                     "<POPUP_MENU id=\"m\"><MENU_ITEM name=\"On\" checked_param_id=\"p\"/></POPUP_MENU>",
                     kPopupRefs));
    EXPECT_EQ(PopupAndChoose("m"), "[x] On");
    // The skin is not loaded again, so the mark must follow the value at the time of showing: 1
    // gives "[x] On", 0 gives "On".
    Objects().GetParam("p")->SetValue(0);
    EXPECT_EQ(PopupAndChoose("m"), "On");
}

TEST_F(MenuElements, UnknownCheckParameterFailsTheBuild)
{
    EXPECT_FALSE(Load("<POPUP_MENU id=\"m\"><MENU_ITEM name=\"On\" checked_param_id=\"q\"/>"
                      "</POPUP_MENU>",
                      kPopupRefs));
}

TEST_F(MenuElements, ItemWithChildrenIgnoresItsOwnAction)
{
    AddAction("run", "Run");
    // A lone separator is enough to turn the item into a submenu, and its own name "Sub" is shown
    // instead of the action's "Run".
    ASSERT_TRUE(Load("<POPUP_MENU id=\"m\"><MENU_ITEM name=\"Sub\" action_id=\"run\">"
                     "<MENU_SEPARATOR/></MENU_ITEM></POPUP_MENU>",
                     kPopupRefs));
    EXPECT_EQ(PopupAndChoose("m"), "Sub>{-}");
}

TEST_F(MenuElements, ItemSelectedFiresAfterAChoice)
{
    AddAction("run", "Run");
    ASSERT_TRUE(Load("<POPUP_MENU id=\"m\"><MENU_ITEM action_id=\"run\"/></POPUP_MENU>",
                     {"m.Popup", "m.item_selected"}));
    Morvo::Core::IEventProvider* selected = Objects().GetEvent("m.item_selected", false);
    ASSERT_NE(selected, nullptr);
    CountedModelAction fired;
    selected->AddListener(fired.command);
    PopupAndChoose("m", {"Run"});
    EXPECT_EQ(fired.runs, 1);
    // The listener is a local that dies before the fixture's skin, so it has to leave the event
    // first.
    selected->RemoveListener(&fired.command);
    // Without a reference nothing is published.
    ASSERT_TRUE(Load("<POPUP_MENU id=\"n\"/>"));
    EXPECT_EQ(Objects().GetAction("n.Popup", false), nullptr);
}

} // namespace

} // namespace ElementsTest
