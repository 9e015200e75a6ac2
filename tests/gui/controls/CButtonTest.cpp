/*
 * Checks that a push button and a check box report a click once to their virtual hook or handler
 * and once to the click event, whichever way the click arrives. The tests build the controls under
 * a parent window, drive them through the class, simulated input or raw window messages, and
 * compare the window's own style and text with what the class reports. Counters that must stay put
 * matter as much as those that must rise.
 */
#include "ControlTestSupport.h"

#include "gui/controls/CButton.h"

#include "ws/codes.h"
#include "ws/dialog.h"
#include "ws/paint.h"

using namespace Morvo;
using namespace Morvo::GUI::Widgets;

namespace
{

class CountingButton : public CButton
{
public:
    void OnClicked() override { ++clicked; }
    int clicked = 0;
};

struct Handler : GUI::IButtonEventsHandler
{
    void OnClicked() override { ++clicked; }
    int clicked = 0;
};

class TestCheckBox : public CCheckBoxBase
{
public:
    GUI::IButtonEventsHandler* GetEventsHandler() override { return &handler; }
    Handler handler;
};

using Buttons = GUITest::ControlFixture;

TEST_F(Buttons, PushButtonClicksOnceAndSwallowsDoubleClicks)
{
    CountingButton button;
    GUITest::CountingCommand clicks;
    button.GetClickEvent()->AddListener(clicks);
    button.SetText("Go");
    ASSERT_TRUE(button.Create(&parent));
    EXPECT_EQ(ws::class_name(button.GetHandle()), "Button");
    // The visible bit is masked out, so the exact comparison holds whether or not the window is
    // shown.
    EXPECT_EQ(ws::style(button.GetHandle()) & ~ws::styles::visible, 0x40010000u);
    EXPECT_EQ(button.GetSize(), Core::C2DSize(75, 23));
    EXPECT_STREQ(button.GetText(), "Go");

    button.Click();
    EXPECT_EQ(button.clicked, 1);
    EXPECT_EQ(clicks.count, 1);

    // Sends the parent what a double click would cause: the notification code in the high word and
    // the button's handle in the last parameter. Both counts must stay at 1.
    ws::send(parent.GetHandle(), ws::msg::command, uintptr_t(ws::bn::double_clicked) << 16,
             reinterpret_cast<intptr_t>(button.GetHandle()));
    EXPECT_EQ(button.clicked, 1);
    EXPECT_EQ(clicks.count, 1);

    // A real click and Enter on the focused button.
    ClickAt(button.GetHandle());
    EXPECT_EQ(button.clicked, 2);
    Key(ws::key::enter);
    EXPECT_EQ(button.clicked, 3);
    EXPECT_EQ(clicks.count, 3);

    // The text changes at the window and not through the class, so GetText must follow the window
    // and not go on returning "Go".
    ws::set_text(button.GetHandle(), "Changed");
    EXPECT_STREQ(button.GetText(), "Changed");
    // The listener is declared after the button and dies before it, so it has to leave the event
    // while both still exist.
    button.GetClickEvent()->RemoveListener(&clicks);
}

TEST_F(Buttons, DefaultLookFollowsTheFocus)
{
    CButton first, second;
    first.SetDefault(true);
    ASSERT_TRUE(first.Create(&parent));
    second.SetPosition(Core::C2DPoint(100, 0));
    ASSERT_TRUE(second.Create(&parent));
    EXPECT_EQ(ws::style(first.GetHandle()) & ws::bs::default_push_button, ws::bs::default_push_button);
    EXPECT_EQ(ws::style(second.GetHandle()) & ws::bs::default_push_button, 0u);

    // Focus moves the default look to the second button although SetDefault was called on the
    // first; the next click must take it away again.
    ClickAt(second.GetHandle());
    EXPECT_EQ(ws::style(second.GetHandle()) & ws::bs::default_push_button, ws::bs::default_push_button);
    ClickAt(first.GetHandle());
    EXPECT_EQ(ws::style(first.GetHandle()) & ws::bs::default_push_button, ws::bs::default_push_button);
    EXPECT_EQ(ws::style(second.GetHandle()) & ws::bs::default_push_button, 0u);
}

TEST_F(Buttons, PaintLetsTheParentDrawItsContent)
{
    struct Parent : GUI::CCustomWidget
    {
        void SetPaintOnErase(bool on) override { log.push_back(on); }
        std::vector<bool> log;
    } own;
    ASSERT_TRUE(own.Create(host));
    CButton button;
    ASSERT_TRUE(button.Create(&own));
    // Drops whatever creation logged, so the comparison below covers a single repaint.
    own.log.clear();
    ws::invalidate(button.GetHandle(), nullptr, true);
    ws::update_now(button.GetHandle());
    // The parent is switched to paint on erase for the button's background and switched back
    // afterwards; a missing false would leave it in that mode.
    EXPECT_EQ(own.log, (std::vector<bool>{true, false}));
}

TEST_F(Buttons, CheckBoxClicksReachHandlerAndEvent)
{
    TestCheckBox box;
    GUITest::CountingCommand clicks;
    box.GetClickEvent()->AddListener(clicks);
    box.SetText("Label");
    box.SetButtonStyle(true);
    ASSERT_TRUE(box.Create(&parent));
    // The mask also clears bits 12 to 15, and the push-like bit gets its own check on the next
    // line.
    EXPECT_EQ(ws::style(box.GetHandle()) & 0xFFFF0FFFu & ~ws::styles::visible, 0x40010003u);
    EXPECT_EQ(ws::style(box.GetHandle()) & ws::bs::push_like, ws::bs::push_like);
    EXPECT_EQ(box.GetSize(), Core::C2DSize(13, 13));
    // The label set before creation shows.
    EXPECT_EQ(ws::text(box.GetHandle()), "Label");

    // Setting the state from code is not a click, so neither the event nor the handler may hear of
    // it.
    box.SetChecked(true);
    EXPECT_TRUE(box.IsChecked());
    EXPECT_EQ(clicks.count, 0);
    EXPECT_EQ(box.handler.clicked, 0);

    box.Click();
    EXPECT_FALSE(box.IsChecked());
    EXPECT_EQ(clicks.count, 1);
    EXPECT_EQ(box.handler.clicked, 1);
    ClickAt(box.GetHandle(), 3, 3);
    EXPECT_TRUE(box.IsChecked());
    EXPECT_EQ(clicks.count, 2);

    // The third state counts as not checked.
    ws::send(box.GetHandle(), ws::bm::set_check, ws::bst::indeterminate, 0);
    EXPECT_FALSE(box.IsChecked());
    box.SetButtonStyle(false);
    EXPECT_EQ(ws::style(box.GetHandle()) & ws::bs::push_like, 0u);
    box.GetClickEvent()->RemoveListener(&clicks);
}

} // namespace
