/*
 * Opens the edit popups of a knob and of an editable string widget with simulated input, and
 * checks what reaches the bound parameter or string. The knob's popup keeps typed text to itself
 * until Enter or a click outside commits it, while the string's popup writes at each keystroke. An
 * open popup holds a capture on the bound object and closing it ends the capture, so the tests
 * read IsCapturing() and the event log beside the value. Some closes are only queued, and they run
 * in session.pump().
 */
#include "KnobTestSupport.h"

#include "controls/widgets/CGUIStringEditableViewer.h"

#include "datamodel/objects/CCaptureString.h"

using namespace ControlsTests;
using Morvo::DataModel::GUIWidgets::CGUIStringEditableViewer;
using Morvo::DataModel::GUIWidgets::CGUISysParamFineEditDialog;

namespace
{

struct KnobPopupTest : KnobTest
{
    // Double-clicks the knob's centre.
    CGUISysParamFineEditDialog* Open()
    {
        // The knob sits at (40, 40) and its frames are 48 wide and high, so its centre is 40 + 24
        // = 64 on both axes.
        Mouse().move_to({64, 64}).double_click();
        session.pump();
        return knob->GetMouseControl().GetPopup();
    }
    void Type(const char* text)
    {
        ws::test::type(text);
        session.pump();
    }
    void Key(uint8_t vk)
    {
        ws::test::key(vk);
        session.pump();
    }
};

TEST_F(KnobPopupTest, DoubleClickTypeAndEnterSetsTheParameterAndCloses)
{
    CGUISysParamFineEditDialog* popup = Open();
    ASSERT_NE(popup, nullptr);
    const ws::WindowId window = popup->GetHandle();
    ASSERT_TRUE(ws::is_window(window));
    EXPECT_EQ(std::string(popup->GetTitle().GetString()), "Drive");
    EXPECT_NE(ws::ex_style(window) & ws::ex_styles::tool_window, 0u);
    EXPECT_EQ(ws::owner(window), host->window);
    EXPECT_EQ(popup->GetParamEditBox().GetSize().width, 110);
    EXPECT_EQ(popup->GetPosition(), Morvo::Core::C2DPoint(64, 64));
    EXPECT_TRUE(popup->GetParamEditBox().HasFocus());
    EXPECT_TRUE(param.IsCapturing());
    // Drops the events of the opening double click, so the log checked below covers only typing,
    // Enter and the close.
    log.entries.clear();

    Type("0.25");
    EXPECT_EQ(param.GetValue(), 0.0);
    Key(ws::key::enter);
    EXPECT_DOUBLE_EQ(param.GetValue(), 0.25);
    EXPECT_FALSE(ws::is_window(window));
    EXPECT_FALSE(param.IsCapturing());
    // The box's Enter closes its gesture and opens the next; the popup's
    // end closes that one.
    EXPECT_EQ(log.entries, (Events{"value", "end", "begin", "end"}));
    // Closing destroys the window but not the popup object, which stays with the mouse control.
    // That is why IsCreated() can still be asked after a close.
    EXPECT_EQ(knob->GetMouseControl().GetPopup(), popup);
}

TEST_F(KnobPopupTest, ClosingTable)
{
    struct Case
    {
        const char* name;
        std::function<void(KnobPopupTest&)> close;
        double value;
    };
    const std::vector<Case> cases = {
        {"a click outside writes the typed text",
         [](KnobPopupTest& t)
         {
             t.Type("0.5");
             // The point is inside the 320 x 240 host but well off the knob, which ends at 88.
             t.Mouse().move_to({300, 220}).click();
             t.session.pump();
         },
         0.5},
        {"Escape after typing writes nothing",
         [](KnobPopupTest& t)
         {
             t.Type("0.9");
             t.Key(ws::key::escape);
         },
         0.0},
        {"the popup window losing the focus closes it later",
         [](KnobPopupTest& t)
         {
             ws::send(t.knob->GetMouseControl().GetPopup()->GetHandle(), ws::msg::kill_focus, 0, 0);
             // The message only queues the close: right after it the window still exists, and the
             // next pump removes it.
             EXPECT_TRUE(t.knob->GetMouseControl().GetPopup()->IsCreated());
             t.session.pump();
         },
         0.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case gets a new knob with the parameter back at 0, so an expected 0.0 means that
        // nothing was written.
        MakeKnob();
        CGUISysParamFineEditDialog* popup = Open();
        ASSERT_NE(popup, nullptr);
        c.close(*this);
        EXPECT_FALSE(popup->IsCreated());
        EXPECT_DOUBLE_EQ(param.GetValue(), c.value);
        EXPECT_FALSE(param.IsCapturing());
    }
}

TEST_F(KnobPopupTest, ASecondDoubleClickReplacesThePopupWithItsCloseStillQueued)
{
    CGUISysParamFineEditDialog* first = Open();
    // Keeps the window id, because the checks after the second opening must not depend on the
    // first popup object.
    const ws::WindowId window = first->GetHandle();
    // Out of the way of the knob, and with a deferred close queued.
    first->SetPosition({200, 150});
    ws::send(window, ws::msg::kill_focus, 0, 0);
    Settle();
    CGUISysParamFineEditDialog* second = Open();
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(ws::is_window(window));
    EXPECT_TRUE(second->IsCreated());
    // Gives anything still queued a chance to run; the new popup and its capture must survive it.
    session.pump();
    EXPECT_TRUE(second->IsCreated());
    EXPECT_TRUE(param.IsCapturing());
}

TEST_F(KnobPopupTest, DeletingTheKnobWithACloseQueuedIsClean)
{
    CGUISysParamFineEditDialog* popup = Open();
    ws::send(popup->GetHandle(), ws::msg::kill_focus, 0, 0);
    // Destroys the knob before the queue is pumped, so the close message is handled after its knob
    // is gone. The popup pointer must not be used from here on; the parameter belongs to the
    // fixture and can still be asked.
    DeleteKnob();
    session.pump();
    EXPECT_FALSE(param.IsCapturing());
}

TEST_F(KnobPopupTest, TheKeyOpensThePopupAtTheKnobsCorner)
{
    // The key reaches the knob only while it has the focus. This popup belongs to the keyboard
    // control, not the mouse control, and opens at the knob's own position instead of the
    // pointer's.
    knob->SetFocus(true);
    session.pump();
    ws::test::type("e");
    session.pump();
    CGUISysParamFineEditDialog* popup = knob->GetKeyboardControl().GetPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetPosition(), Morvo::Core::C2DPoint(40, 40));
    EXPECT_TRUE(popup->GetParamEditBox().HasFocus());
    Key(ws::key::escape);
    EXPECT_FALSE(popup->IsCreated());
    EXPECT_FALSE(param.IsCapturing());
}

TEST_F(KnobPopupTest, RebindingTheKnobMakesTheBoxFollow)
{
    Morvo::DataModel::Objects::CCaptureParam other;
    Describe(other, Morvo::DataModel::Objects::kParamReal, 0, 10, 1);
    other.GetParamInfo().SetName("Other");
    CGUISysParamFineEditDialog* popup = Open();
    knob->GetController().Connect(other);
    EXPECT_EQ(popup->GetParamEditBox().GetController().GetWritableParam(), &other);
    // Selects the whole text, from 0 to the end, so that typing replaces the old value instead of
    // adding to it.
    ws::send(popup->GetParamEditBox().GetHandle(), ws::em::set_sel, 0, -1);
    Type("7");
    Key(ws::key::enter);
    EXPECT_DOUBLE_EQ(other.GetValue(), 7.0);
    EXPECT_EQ(param.GetValue(), 0.0);
    // The knob is now bound to a local parameter. It has to go before that parameter does, which
    // TearDown would be too late for.
    DeleteKnob();
}

// An editable string widget at (20, 20), 100 x 20, on a string that starts as "start" and has the
// default "fallback". The fixture owns the widget, so it is taken off the root before it is
// destroyed.
struct EditableStringTest : ImageFolderTest
{
    void SetUp() override
    {
        ImageFolderTest::SetUp();
        text.GetStringInfo().SetName("Label");
        text.GetStringInfo().SetDefault("fallback");
        text.SetValue("start");
        host = std::make_unique<HostWindow>(session, 320, 240, 0xFF202020);
        widget = std::make_unique<CGUIStringEditableViewer>(text, true);
        widget->SetPosition({20, 20});
        widget->SetSize({100, 20});
        host->Root().AddChild(widget.get(), false);
        session.pump();
        // Listening starts after the string has its first value, so the log begins empty.
        log.Watch(text.GetBeginCaptureEvent(), "begin");
        log.Watch(text.GetEndCaptureEvent(), "end");
        log.Watch(text.GetValueChangedEvent(), "value");
    }
    void TearDown() override
    {
        // A test may already have deleted the widget itself.
        if (widget)
        {
            host->Root().RemoveChild(widget.get());
            widget.reset();
        }
        host.reset();
        log.Forget();
        ImageFolderTest::TearDown();
    }
    void Click(ws::input::Button button = ws::input::Button::left)
    {
        // Moves past the double-click time, so that two calls in a row count as two single clicks.
        // The point (30, 25) lies inside the widget.
        session.advance(1000);
        ws::test::Pointer(host->window).move_to({30, 25}).click(button);
        session.pump();
    }

    Morvo::DataModel::Objects::CCaptureString text;
    EventLog log;
    std::unique_ptr<HostWindow> host;
    std::unique_ptr<CGUIStringEditableViewer> widget;
};

TEST_F(EditableStringTest, AClickOpensThePopupWhichWritesEachKeystroke)
{
    Click();
    auto* popup = widget->GetMouseEvents().GetPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(std::string(popup->GetTitle().GetString()), "Label");
    EXPECT_EQ(popup->GetPosition(), Morvo::Core::C2DPoint(30, 25));
    ws::test::type("ab");
    session.pump();
    // The typed text replaces "start" as a whole; the result is not "startab".
    EXPECT_STREQ(text.GetValue(), "ab");
    const ws::WindowId first = popup->GetHandle();
    // The popup opened under the pointer. Moving it away lets the next click at the same point
    // reach the widget.
    popup->SetPosition({200, 150});

    Click();
    EXPECT_FALSE(ws::is_window(first));
    ASSERT_NE(widget->GetMouseEvents().GetPopup(), nullptr);
    EXPECT_TRUE(widget->GetMouseEvents().GetPopup()->IsCreated());
    EXPECT_TRUE(text.IsCapturing());

    // Deleting the widget with its popup open ends the gesture.
    host->Root().RemoveChild(widget.get());
    widget.reset();
    session.pump();
    EXPECT_FALSE(text.IsCapturing());
}

TEST_F(EditableStringTest, ARightPressSetsTheDefaultInOneGestureAndGoesNoFurther)
{
    struct Recorder : Morvo::GUI::CMouseTarget
    {
        void OnRightButtonDown(Morvo::GUI::IMouseEvent&) override { ++rightDowns; }
        int rightDowns = 0;
    } next;
    // The recorder stands behind the widget's own mouse handling, so a count of 0 shows that the
    // right press was consumed and not passed on.
    widget->GetMouseTarget().SetHandler(&next);
    Click(ws::input::Button::right);
    EXPECT_STREQ(text.GetValue(), "fallback");
    EXPECT_EQ(log.entries, (Events{"begin", "value", "end"}));
    EXPECT_EQ(next.rightDowns, 0);
    EXPECT_EQ(widget->GetMouseEvents().GetPopup(), nullptr);
    // The recorder is a local, while the widget lives until TearDown, so the link must be cut
    // here.
    widget->GetMouseTarget().SetHandler(nullptr);
}

} // namespace
