/*
 * Covers the text controls bound to a parameter or a string: native edit boxes and tooltips under
 * a real parent window, then light text widgets drawn in a host window. The string box writes at
 * each keystroke, while the parameter box waits for Enter or the loss of focus, so the tests click
 * into a box, type, and then either press Enter or call Leave(). The light widgets are checked for
 * their text colours, their drag direction and the way they follow the parameter.
 */
#include "../ControlsTestSupport.h"
#include "../ImageWidgetsTestSupport.h"

#include "controls/widgets/CGUIParamTextControl.h"
#include "controls/widgets/CGUIParamTextWidget.h"
#include "controls/widgets/CGUISysParamTextEditBox.h"
#include "controls/widgets/CGUISysParamTooltip.h"
#include "controls/widgets/CGUISysStringEditBox.h"
#include "controls/widgets/CGUISysStringTooltip.h"

#include "gui/widgets/CWidget.h"
#include "gui/widgets/SystemFunctions.h"

#include "datamodel/objects/CCaptureString.h"

#include "ws/codes.h"
#include "ws/controls.h"
#include "ws/input.h"
#include "ws/queue.h"
#include "ws/test.h"

#include <functional>

using namespace ControlsTests;
using namespace Morvo::DataModel::GUIWidgets;
using Morvo::DataModel::Objects::CCaptureParam;
using Morvo::DataModel::Objects::CCaptureString;

namespace
{

// A native parent under a host window, for the system controls.
struct SysControlsTest : testing::Test
{
    // The session comes first because the host window and the widgets need it, and members are
    // destroyed in reverse order, so it also goes last.
    ws::test::Session session;
    ws::WindowId host = ws::test::make_host_window(ws::Rect{0, 0, 320, 200});
    Morvo::GUI::CCustomWidget parent;
    CCaptureParam param;
    CCaptureString text;
    EventLog log;

    SysControlsTest()
    {
        parent.SetSize({300, 180});
        // An ASSERT macro returns from the function on failure, which a constructor does not
        // allow, so this is an EXPECT.
        EXPECT_TRUE(parent.Create(host));
        Describe(param, Morvo::DataModel::Objects::kParamReal, 0, 10, 1);
        // Only writes are recorded here, not the begin and end of a capture, so the expected logs
        // in these tests hold no gesture entries.
        log.Watch(param.GetValueSetEvent(), "set");
        log.Watch(text.GetValueChangedEvent(), "text");
    }
    void Focus(Morvo::GUI::IWidget& box)
    {
        ws::test::Pointer(box.GetHandle()).move_to({5, 5}).click();
        session.pump();
    }
    void Type(const char* typed)
    {
        ws::test::type(typed);
        session.pump();
    }
    void Leave()
    {
        // Giving the parent the focus takes it away from the box, which is what makes a parameter
        // box write its text.
        parent.SetFocus(true);
        session.pump();
    }
};

TEST_F(SysControlsTest, AStringBoxWritesEveryKeystrokeAndKeepsItsCaret)
{
    CGUISysStringEditBox box(text);
    ASSERT_TRUE(box.Create(&parent));
    Focus(box);
    Type("ab");
    EXPECT_EQ(log.entries, (Events{"text", "text"}));
    EXPECT_STREQ(text.GetValue(), "ab");
    // The echo of its own text does not rewrite the box.
    uint32_t from = 0, to = 0;
    // The message returns the start and the end of the selection through the two pointers; equal
    // values mean a bare caret.
    ws::send(box.GetHandle(), ws::em::get_sel, reinterpret_cast<uintptr_t>(&from),
             reinterpret_cast<intptr_t>(&to));
    // The caret stands behind "ab". Had the box been refilled from the string's change event, the
    // caret could have moved and later keys would land in the wrong place.
    EXPECT_EQ(from, 2u);
    EXPECT_EQ(to, 2u);
    Leave();
    EXPECT_FALSE(text.IsCapturing());
}

// Each row starts with the value 1 in a newly made box on a range of 0 to 10. An empty log says
// more than an unchanged value: the parameter was not even set to the same number again.
TEST_F(SysControlsTest, AParameterBoxWritesOnlyOnEnterOrLeavingTable)
{
    struct Case
    {
        const char* name;
        std::function<void(SysControlsTest&)> input;
        double value;
        Events log;
    };
    const std::vector<Case> cases = {
        {"typing alone writes nothing", [](SysControlsTest& t) { t.Type("4"); }, 1.0, {}},
        {"letters and Enter leave the parameter",
         [](SysControlsTest& t)
         {
             // Text that is not a number is dropped at Enter, without a write.
             t.Type("abc");
             ws::test::key(ws::key::enter);
         },
         1.0,
         {}},
        {"beyond the range gives the bound",
         [](SysControlsTest& t)
         {
             t.Type("12");
             ws::test::key(ws::key::enter);
         },
         10.0,
         {"set"}},
        {"leaving writes",
         [](SysControlsTest& t)
         {
             t.Type("7");
             t.Leave();
         },
         7.0,
         {"set"}},
        {"Ctrl+C alone writes nothing on leaving",
         [](SysControlsTest& t)
         {
             // A key press that changes no text must not mark the box as edited, or leaving it
             // would write the value back.
             ws::test::key('C', ws::test::mod_ctrl);
             t.Leave();
         },
         1.0,
         {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        param.SetValue(1.0);
        CGUISysParamTextEditBox box(param);
        ASSERT_TRUE(box.Create(&parent));
        Focus(box);
        // Cleared only after the box is made and focused, so that the entries come from the row's
        // input alone.
        log.entries.clear();
        c.input(*this);
        session.pump();
        EXPECT_DOUBLE_EQ(param.GetValue(), c.value);
        EXPECT_EQ(log.entries, c.log);
        // Leaving comes after the checks because it may write: in the first row it commits the
        // pending "4". The next round sets the value back to 1 and clears the log.
        Leave();
    }
}

// Enter selects the value's new text, so the next typing replaces it.
TEST_F(SysControlsTest, EnterSelectsTheWholeTextOfBothBoxes)
{
    const auto selection = [](Morvo::GUI::IWidget& box)
    {
        uint32_t from = 0, to = 0;
        ws::send(box.GetHandle(), ws::em::get_sel, reinterpret_cast<uintptr_t>(&from),
                 reinterpret_cast<intptr_t>(&to));
        return std::make_pair(from, to);
    };
    param.SetValue(1.0);
    CGUISysParamTextEditBox box(param);
    ASSERT_TRUE(box.Create(&parent));
    Focus(box);
    Type("4");
    ws::test::key(ws::key::enter);
    session.pump();
    EXPECT_DOUBLE_EQ(param.GetValue(), 4.0);
    const std::string shown = box.GetEditText();
    // The length is read from the box, since the value may be shown with more characters than the
    // "4" that was typed.
    EXPECT_EQ(selection(box), std::make_pair(0u, uint32_t(shown.size())));
    Type("7");
    ws::test::key(ws::key::enter);
    session.pump();
    EXPECT_DOUBLE_EQ(param.GetValue(), 7.0);
    Leave();

    text.SetValue("old");
    CGUISysStringEditBox stringBox(text);
    ASSERT_TRUE(stringBox.Create(&parent));
    Focus(stringBox);
    // Puts the caret behind "old", so that "er" is appended and the text becomes "older", whose
    // five characters the selection below must cover.
    ws::test::key(ws::key::end);
    Type("er");
    ws::test::key(ws::key::enter);
    session.pump();
    EXPECT_EQ(selection(stringBox), std::make_pair(0u, 5u));
    Type("new");
    EXPECT_STREQ(text.GetValue(), "new");
    Leave();
}

TEST_F(SysControlsTest, TooltipsShowTheCurrentTextAtTheirNextPopUp)
{
    Morvo::GUI::CCustomWidget tool;
    tool.SetPosition({10, 10});
    tool.SetSize({100, 60});
    ASSERT_TRUE(tool.Create(&parent));
    text.SetValue("first");
    CGUISysStringTooltip stringTip(text, false);
    ASSERT_TRUE(stringTip.Create(&tool));
    CGUISysParamTooltip paramTip(param, true);
    ASSERT_TRUE(paramTip.Create(&tool));
    EXPECT_EQ(ws::style(paramTip.GetHandle()) & 0x40u, 0x40u);

    // Moves the pointer onto the tool and lets 600 ms pass, so that the tooltip's delay runs out.
    auto hover = [&](int x)
    {
        ws::test::Pointer(tool.GetHandle()).move_to({x, 20});
        session.pump();
        session.advance(600);
    };
    hover(20);
    text.SetValue("second");
    // The tool covers 10 to 110 across and 10 to 70 down, so this point is outside it. The pointer
    // has to leave and come back, because the new text is expected at the next pop-up, not in one
    // already showing.
    ws::test::Pointer(parent.GetHandle()).move_to({250, 150});
    session.pump();
    hover(30);
    const ws::TooltipState shown = ws::test::tooltip(stringTip.GetHandle());
    EXPECT_TRUE(shown.shown);
    EXPECT_EQ(shown.text, "second");
    EXPECT_EQ(ws::test::tooltip(paramTip.GetHandle()).text, paramTip.GetViewer().GetValue());
}

// Light text widgets in a host window.
struct TextWidgetsTest : ImageFolderTest
{
    void SetUp() override
    {
        ImageFolderTest::SetUp();
        Describe(param, Morvo::DataModel::Objects::kParamReal, 0, 1, 0);
        host = std::make_unique<HostWindow>(session, 320, 240, 0xFF202020);
    }
    void TearDown() override
    {
        // The tests add their widgets with true and never delete them, so they are taken off the
        // root here, while the host and the parameter still exist.
        host->Root().RemoveAllChildren();
        host.reset();
        ImageFolderTest::TearDown();
    }

    CCaptureParam param;
    std::unique_ptr<HostWindow> host;
};

// Copies the system colour channel by channel into the type that the text drawers return, so that
// the two can be compared.
Morvo::Graphics::CRGBColor WindowText()
{
    const Morvo::GUI::CRGBTriple c = Morvo::GUI::GetSystemColor(0);
    return {c.red, c.green, c.blue};
}

TEST_F(TextWidgetsTest, TextControlColoursFollowTheStateOnceItChanges)
{
    auto* control = new CGUIParamTextControl(param, true);
    control->SetPosition({20, 20});
    host->Root().AddChild(control, true);
    session.pump();
    auto& graphics = control->GetTextGraphics();
    Morvo::Graphics::CTextDrawer& drawer = graphics.GetTextDrawer();
    // Until the first change of state the control keeps the system colour, and the table of state
    // colours has no effect.
    EXPECT_EQ(drawer.GetTextColor(), WindowText());
    EXPECT_TRUE(control->IsAutoFocus());

    // The mouse over it changes the state: the (black) table decides.
    const Morvo::Core::C2DSize size = control->GetSize();
    ws::test::Pointer(host->window).move_to({20 + size.width / 2, 20 + size.height / 2});
    session.pump();
    EXPECT_NE(control->GetPushableState().GetValue(), PushableWidget::kNormal);
    EXPECT_EQ(drawer.GetTextColor(), Morvo::Graphics::CRGBColor{});

    const int current = control->GetPushableState().GetValue();
    // Changing the colour of the state the control is in takes effect at once. The colour of
    // another state is only stored, as the disabled one is below, and shows when that state is
    // entered.
    graphics.SetStateTextColor(current, {200, 10, 20});
    EXPECT_EQ(drawer.GetTextColor(), (Morvo::Graphics::CRGBColor{200, 10, 20}));
    graphics.SetStateTextColor(PushableWidget::kDisabled, {1, 2, 3});
    EXPECT_EQ(drawer.GetTextColor(), (Morvo::Graphics::CRGBColor{200, 10, 20}));
    control->SetEnabled(false);
    EXPECT_EQ(drawer.GetTextColor(), (Morvo::Graphics::CRGBColor{1, 2, 3}));
}

TEST_F(TextWidgetsTest, HorizontalTextControlIgnoresVerticalDrags)
{
    auto* control = new CGUIParamTextControl(param, false);
    control->SetPosition({20, 20});
    control->SetHorizontal(true);
    host->Root().AddChild(control, true);
    session.pump();
    EXPECT_FALSE(control->GetTextGraphics().HasTransparency());
    const int x = 20 + control->GetSize().width / 2, y = 20 + control->GetSize().height / 2;
    // Thirty pixels straight up, with no sideways movement, must leave the value at 0.
    ws::test::Pointer(host->window).move_to({x, y}).press().move_to({x, y - 30}).release();
    session.pump();
    EXPECT_EQ(param.GetValue(), 0.0);
    // Without this pause the second press at the same point could count as a double click instead
    // of the start of a drag.
    session.advance(1000);
    ws::test::Pointer(host->window).move_to({x, y}).press().move_to({x + 30, y}).release();
    session.pump();
    // Thirty pixels to the right cover half of the range from 0 to 1, the same distance that had
    // no effect upwards.
    EXPECT_DOUBLE_EQ(param.GetValue(), 0.5);
    EXPECT_FALSE(param.IsCapturing());
}

TEST_F(TextWidgetsTest, ParamTextWidgetFollowsTheParameterAndIgnoresTheMouse)
{
    auto* widget = new CGUIParamTextWidget(param);
    host->Root().AddChild(widget, true);
    EXPECT_FALSE(widget->IsMouseSensitive());
    EXPECT_EQ(widget->GetTextDrawer().GetTextColor(), WindowText());
    const Morvo::Core::C2DSize before = widget->GetSize();
    // Kept as a copy, because the viewer's text changes with the parameter.
    std::string shown = widget->GetViewer().GetValue();
    // The maximum is raised first, since 12345.678 lies far outside the range of 0 to 1 set up by
    // the fixture.
    param.GetParamInfo().SetMax(100000);
    param.SetValue(12345.678);
    EXPECT_NE(shown, widget->GetViewer().GetValue());
    // No size is set in this test, so the extra width comes from the widget fitting itself to the
    // longer text.
    EXPECT_GT(widget->GetSize().width, before.width);
}

} // namespace
