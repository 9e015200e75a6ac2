/*
 * Checks which single state value comes out when disabled, pushed, hovered and focused conditions
 * overlap. The tests move a synthetic pointer over a widget in a host window, or set its flags
 * directly, then read the combined value. Together they fix the precedence: disabled, pushed,
 * mouse over, focused, normal.
 */
#include "ControlsTestSupport.h"
#include "ImageWidgetsTestSupport.h"

#include "controls/widgets/CPushableWidgetState.h"

using Morvo::DataModel::GUIWidgets::CPushableWidgetState;
namespace StateValue = Morvo::DataModel::GUIWidgets::PushableWidget;
using namespace ControlsTests;

namespace
{

// A 40 x 40 widget at (10, 10) of a host window, with its pushable state.
struct PushableStateTest : GraphicsTest::GraphicsFixture
{
    PushableStateTest()
    {
        widget->SetPosition({10, 10});
        host.Root().AddChild(widget, true);
        session.pump();
    }
    void Hover(bool over)
    {
        // The widget covers 10 to 50 on both axes, so (20, 20) is inside and (80, 80) outside.
        ws::test::Pointer(host.window).move_to(over ? ws::Point{20, 20} : ws::Point{80, 80});
        session.pump();
    }

    HostWindow host{session, 100, 100, 0xFF000000u};
    FilledRoot* widget = new FilledRoot(40, 40, 0xFFFFFFFFu);
    // Declared last because it binds to the widget, and so is also destroyed before the host.
    CPushableWidgetState state{*widget};
};

} // namespace

TEST_F(PushableStateTest, DisabledWinsOverPushedAndMouseOver)
{
    EXPECT_EQ(state.GetValue(), StateValue::kNormal);
    Hover(true);
    state.SetPushed(true);
    widget->SetEnabled(false);
    EXPECT_EQ(state.GetValue(), StateValue::kDisabled);
    widget->SetEnabled(true);
    // The pushed flag outlives the disabled spell, so enabling brings it back without another
    // SetPushed.
    EXPECT_EQ(state.GetValue(), StateValue::kPushed);
}

TEST_F(PushableStateTest, PressAndReleaseOverTheWidgetGivePushedThenMouseOver)
{
    Hover(true);
    EXPECT_EQ(state.GetValue(), StateValue::kMouseOver);
    EventLog log;
    log.Watch(state.GetValueChangedEvent(), "value");
    log.Watch(state.GetPushedChangedEvent(), "pushed");
    state.SetPushed(true);
    EXPECT_EQ(state.GetValue(), StateValue::kPushed);
    state.SetPushed(false);
    EXPECT_EQ(state.GetValue(), StateValue::kMouseOver);
    // Each change of the flag fires the value event first, then the pushed event.
    EXPECT_EQ(log.entries, (Events{"value", "pushed", "value", "pushed"}));

    // An equal flag fires neither event.
    log.entries.clear();
    state.SetPushed(false);
    EXPECT_EQ(log.entries, Events{});
}

TEST_F(PushableStateTest, MouseOverWinsOverFocus)
{
    widget->SetFocus(true);
    EXPECT_EQ(state.GetValue(), StateValue::kFocused);
    Hover(true);
    EXPECT_EQ(state.GetValue(), StateValue::kMouseOver);
    // Focus was kept during the hover, so it shows again once the pointer leaves.
    Hover(false);
    EXPECT_EQ(state.GetValue(), StateValue::kFocused);
    widget->SetFocus(false);
    EXPECT_EQ(state.GetValue(), StateValue::kNormal);
}
