/*
 * Drives action buttons and drop-down menu buttons with simulated mouse and keyboard input in a
 * host window. The action tests count how often the bound action runs; the menu tests record the
 * popup's items and the gesture events of the parameter. Fixtures put a 40 x 40 button at (40,
 * 40), so a click at (60, 60) hits its centre. Tests that add a button of their own, or detach the
 * fixture's, also take it off the host and out of the added list.
 */
#include "PushControlsTestSupport.h"

#include "controls/controllers/CParamTextViewer.h"
#include "controls/widgets/CGUIImageActionButton.h"
#include "controls/widgets/CGUIImageParamDropDownList.h"
#include "controls/widgets/CGUIInvisibleActionButton.h"
#include "controls/widgets/CGUIInvisibleParamDropDownList.h"

#include <functional>

using namespace ControlsTests;
using Morvo::DataModel::GUIWidgets::CGUIImageActionButton;
using Morvo::DataModel::GUIWidgets::CGUIImageParamDropDownList;
using Morvo::DataModel::GUIWidgets::CGUIInvisibleActionButton;
using Morvo::DataModel::GUIWidgets::CGUIInvisibleParamDropDownList;
using Morvo::DataModel::Objects::CCaptureParam;

namespace
{

// An image action button at (40, 40), 40 x 40, on a counting action.
struct ActionButtonTest : PushControlsTest
{
    void SetUp() override
    {
        PushControlsTest::SetUp();
        image = Solid(40, 40, 0xFF30A060u);
        button = std::make_unique<CGUIImageActionButton>(counting.action);
        // All five states get the same image, so the button keeps its size and clickable area in
        // whatever state the input puts it.
        for (int state = 0; state < 5; ++state)
            button->GetButtonGraphics().SetNormalImage(state, *image, nullptr);
        button->GetButtonGraphics().FitSizeToImages();
        Add(button, 40, 40);
    }

    // The button is built on this action, so the action is declared first and outlives it.
    CountingAction counting;
    Bitmap image;
    std::unique_ptr<CGUIImageActionButton> button;
};

TEST_F(ActionButtonTest, RunsOncePerReleaseOverTheButton)
{
    struct Case
    {
        const char* name;
        bool onPress;
        std::function<void(ActionButtonTest&)> input;
        int runs;
    };
    // By default the action runs on release, and only if the pointer is over the button at that
    // moment, so leaving and coming back still counts. A double click gives one run, not two. With
    // onPress set, the run comes on the press or on Return's key down, and the release adds none.
    const std::vector<Case> cases = {
        {"click", false,
         [](ActionButtonTest& t) {
             t.Mouse().move_to({60, 60}).click();
         },
         1},
        {"double click", false,
         [](ActionButtonTest& t) {
             t.Mouse().move_to({60, 60}).double_click();
         },
         1},
        {"released outside", false,
         [](ActionButtonTest& t) {
             t.Mouse().move_to({60, 60}).press().move_to({200, 200}).release();
         },
         0},
        {"out and back in", false,
         [](ActionButtonTest& t) {
             t.Mouse().move_to({60, 60}).press().move_to({200, 200}).move_to({60, 60}).release();
         },
         1},
        {"Return", false,
         [](ActionButtonTest& t)
         {
             t.button->SetFocus(true);
             t.Hold(ws::key::enter, true);
             EXPECT_EQ(t.counting.runs, 0);
             t.Hold(ws::key::enter, false);
         },
         1},
        {"on the press", true,
         [](ActionButtonTest& t)
         {
             t.Mouse().move_to({60, 60}).press();
             // Delivers the press before the release is sent, so the count can be checked in the
             // middle of the gesture.
             t.session.pump();
             EXPECT_EQ(t.counting.runs, 1);
             t.Mouse().release();
         },
         1},
        {"Return on its key down when running on the press", true,
         [](ActionButtonTest& t)
         {
             t.button->SetFocus(true);
             t.Hold(ws::key::enter, true);
             EXPECT_EQ(t.counting.runs, 1);
             t.Hold(ws::key::enter, false);
         },
         1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Settle();
        // The cases share one button and one counter, so each starts from zero.
        counting.runs = 0;
        button->GetUserControl().SetExecuteOnMouseDown(c.onPress);
        c.input(*this);
        session.pump();
        EXPECT_EQ(counting.runs, c.runs);
        // However the input ended, even with a release outside, the button must be neither pushed
        // nor capturing afterwards.
        EXPECT_FALSE(button->GetPushableState().IsPushed());
        EXPECT_FALSE(button->GetController().IsCapturing());
    }
}

TEST_F(ActionButtonTest, ADisabledActionDisablesTheButtonAtOnce)
{
    counting.action.SetEnabled(false);
    EXPECT_FALSE(button->IsEnabled());
    Click(60, 60);
    EXPECT_EQ(counting.runs, 0);
    counting.action.SetEnabled(true);
    EXPECT_TRUE(button->IsEnabled());
    Click(60, 60);
    EXPECT_EQ(counting.runs, 1);

    // The invisible button shares the action with the image button and must follow its enabled
    // state in the same way.
    auto hidden = std::make_unique<CGUIInvisibleActionButton>(counting.action);
    Add(hidden, 120, 40, {40, 40});
    counting.action.SetEnabled(false);
    Click(140, 60);
    EXPECT_FALSE(hidden->IsEnabled());
    EXPECT_EQ(counting.runs, 1);
    counting.action.SetEnabled(true);
    Click(140, 60);
    EXPECT_EQ(counting.runs, 2);
    // The hidden button dies with this test while the host belongs to the fixture, so it is
    // detached here and its entry, the last one, is dropped from the list.
    host->Root().RemoveChild(hidden.get());
    added.pop_back();
}

// An image menu button at (40, 40), 40 x 40, on a parameter from 0 to 3
// with four positions; the expected item texts come from a text viewer of
// the same kind on a twin parameter.
struct MenuButtonTest : PushControlsTest
{
    void SetUp() override
    {
        PushControlsTest::SetUp();
        // The value starts at 2 and the default is 1. Four positions over 0 to 3 are a step of 1
        // apart, so the menu items stand for 0, 1, 2 and 3.
        Describe(param, Morvo::DataModel::Objects::kParamReal, 0, 3, 2, 1);
        image = Solid(40, 40, 0xFFA06030u);
        button = std::make_unique<CGUIImageParamDropDownList>(param);
        button->GetParamController().SetPositionsCount(4);
        for (int state = 0; state < 5; ++state)
            button->GetButtonGraphics().SetNormalImage(state, *image, nullptr);
        button->GetButtonGraphics().FitSizeToImages();
        Add(button, 40, 40);
    }
    // A separate parameter supplies the text, so asking for it neither changes param nor adds to
    // the event log.
    std::string TextOf(double value)
    {
        CCaptureParam twin;
        Describe(twin, Morvo::DataModel::Objects::kParamReal, 0, 3, value);
        Morvo::DataModel::Controls::CParamTextViewer viewer(twin);
        return viewer.GetValue();
    }

    Bitmap image;
    std::unique_ptr<CGUIImageParamDropDownList> button;
};

TEST_F(MenuButtonTest, TheMenuListsEveryPositionAndSetsTheChoice)
{
    MenuSnoop snoop(session);
    // The answer is arranged before the click, because the click is what opens the menu.
    session.responder().expect_popup().choose({TextOf(0)});
    Click(60, 60);
    ASSERT_EQ(snoop.popups, 1);
    // The check mark is on 2, the value when the menu opened, although 0 is chosen afterwards.
    EXPECT_EQ(snoop.items,
              (std::vector<ShownItem>{
                  {TextOf(0), false}, {TextOf(1), false}, {TextOf(2), true}, {TextOf(3), false}}));
    // The menu opens at the button's centre.
    EXPECT_EQ(snoop.at.x, 60);
    EXPECT_EQ(snoop.at.y, 60);
    EXPECT_EQ(param.GetValue(), 0.0);
    EXPECT_EQ(log.entries, (Events{"begin", "value", "end"}));
    EXPECT_FALSE(button->GetMenuAction().IsRunning());
}

TEST_F(MenuButtonTest, NoChoiceChangesNothingButEndsTheGesture)
{
    MenuSnoop snoop(session);
    session.responder().expect_popup().dismiss();
    Click(60, 60);
    // An answer of 7 matches none of the four items, so it has to act like a dismissed menu.
    snoop.answer = 7;
    Click(60, 60);
    EXPECT_EQ(snoop.popups, 2);
    EXPECT_EQ(param.GetValue(), 2.0);
    EXPECT_EQ(log.entries, (Events{"begin", "end", "begin", "end"}));
}

TEST_F(MenuButtonTest, WithoutAHostNothingShows)
{
    MenuSnoop snoop(session);
    // Once detached, the button has no window to show a menu in.
    host->Root().RemoveChild(button.get());
    added.clear();
    EventLog running;
    running.Watch(&button->GetMenuAction().GetRunningChangedEvent(), "running");
    button->GetMenuAction().Execute();
    EXPECT_EQ(snoop.popups, 0);
    EXPECT_FALSE(button->GetMenuAction().IsRunning());
    // The running state still goes on and off again, which gives two events, but the parameter
    // sees no gesture.
    EXPECT_EQ(running.entries, (Events{"running", "running"}));
    EXPECT_TRUE(log.entries.empty());
}

TEST_F(MenuButtonTest, KeysStepAndResetByPositions)
{
    struct Case
    {
        const char* name;
        int positions;
        bool reversed;
        std::function<void(MenuButtonTest&)> input;
        double position;
    };
    // Five positions are 0.25 apart, so one key message with a repeat count of 3 moves from 0 to
    // 0.75. Up is tried at position 0 and stays there. The reset goes to the default value 1 in
    // the range 0 to 3, hence 1/3.
    const std::vector<Case> cases = {
        {"Down with a repeat of 3", 5, false,
         [](MenuButtonTest&)
         {
             ws::post(ws::focus(), ws::msg::key_down, ws::key::down, 3);
             ws::post(ws::focus(), ws::msg::key_up, ws::key::down, 1);
         },
         0.75},
        {"\"+\" on a reversed control lowers the position", 5, true,
         [](MenuButtonTest&) { ws::test::type("+"); }, 0.0},
        {"Up steps back", 5, false, [](MenuButtonTest&) { ws::test::key(ws::key::up); }, 0.0},
        {"\"d\" resets", 4, false, [](MenuButtonTest&) { ws::test::type("d"); }, 1.0 / 3.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto& controller = button->GetParamController();
        controller.SetPositionsCount(c.positions);
        controller.SetReversed(c.reversed);
        // A value of 2.25 is 0.75 of the range, which a reversed control shows as 1 - 0.75 = 0.25;
        // one step down from there is 0.
        param.SetValue(c.reversed ? 3.0 * 0.75 : 0.0);
        if (c.reversed)
        {
            EXPECT_NEAR(controller.GetPosition(), 0.25, 1e-12);
        }
        button->SetFocus(true);
        Watch();
        c.input(*this);
        session.pump();
        EXPECT_NEAR(controller.GetPosition(), c.position, 1e-12);
        EXPECT_FALSE(controller.IsCapturing());
    }
}

// The reset goes from 2 to the default 1, and the value change is enclosed by a single begin and
// end.
TEST_F(MenuButtonTest, ARightClickResetsInOneGesture)
{
    Mouse().move_to({60, 60}).click(ws::input::Button::right);
    session.pump();
    EXPECT_EQ(param.GetValue(), 1.0);
    EXPECT_EQ(log.entries, (Events{"begin", "value", "end"}));
}

// One position stands for position 0, and a parameter of more positions
// than a menu lists shows none but still brackets its gesture.
TEST_F(PushControlsTest, TheInvisibleMenuButtonWithOneOrTooManyPositions)
{
    Describe(param, Morvo::DataModel::Objects::kParamReal, 0, 10, 4, 5);
    auto button = std::make_unique<CGUIInvisibleParamDropDownList>(param);
    // With a single position the only item is checked although the value is 4, and choosing it
    // sets the start of the range, 0.
    button->GetParamController().SetPositionsCount(1);
    Add(button, 40, 40, {40, 40});
    MenuSnoop snoop(session);
    snoop.answer = 0;
    Click(60, 60);
    ASSERT_EQ(snoop.items.size(), 1u);
    EXPECT_TRUE(snoop.items[0].checked);
    EXPECT_EQ(param.GetValue(), 0.0);

    button->GetParamController().SetPositionsCount(5000);
    // Makes sure the count really is above 4096 after zooming; otherwise a missing menu would
    // prove nothing.
    ASSERT_GT(button->GetParamController().GetZoomedPositionsCount(), 4096);
    Watch();
    Click(60, 60);
    // Still 1 from the first click, so the second opened no menu.
    EXPECT_EQ(snoop.popups, 1);
    EXPECT_EQ(log.entries, (Events{"begin", "end"}));
    // The button is local to this test, so it has to leave the host before it is destroyed.
    host->Root().RemoveChild(button.get());
    added.clear();
}

} // namespace
