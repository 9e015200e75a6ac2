/*
 * Checks how a control bound to an action reports that action's state. The fixture's log collects
 * event labels in firing order, so one comparison covers both which events fire and in what order.
 * The tests rebind with Connect, change bound and unbound actions, and open a capture gesture that
 * belongs to the control itself.
 */
#include "controls/controllers/CActionControl.h"

#include "ControlsTestSupport.h"
#include "datamodel/binding/CAction.h"

#include <gtest/gtest.h>

using namespace Morvo::DataModel::Controls;
using ControlsTests::EventLog;
using ControlsTests::Events;
using Morvo::DataModel::Objects::CAction;

namespace
{
// A control on an enabled action, watched on its three events; the actions
// outlive it.
class ActionControlTest : public ::testing::Test
{
protected:
    ActionControlTest()
    {
        log.Watch(control.GetActionChangedEvent(), "action");
        log.Watch(&control.GetEnabledChangedEvent(), "enabled");
        log.Watch(control.GetDescriptionChangedEvent(), "description");
    }

    CAction first;
    CAction second;
    CAction disabled;
    CActionControl control{first};
    EventLog log;
};
} // namespace

TEST_F(ActionControlTest, RebindingAnnouncesInOrder)
{
    disabled.SetEnabled(false);
    // The enabled event fires because the state goes from true on first to false on disabled; from
    // first to second below it stays true, so that event is absent.
    control.Connect(disabled);
    EXPECT_EQ(log.entries, (Events{"action", "enabled", "description"}));
    EXPECT_FALSE(control.IsEnabled());
    EXPECT_EQ(control.GetAction(), &disabled);

    control.Connect(first);
    log.entries.clear();
    control.Connect(second);
    EXPECT_EQ(log.entries, (Events{"action", "description"}))
        << "enabled to enabled";
}

TEST_F(ActionControlTest, FollowsTheBoundActionOnly)
{
    first.SetEnabled(false);
    EXPECT_FALSE(control.IsEnabled());
    first.GetWritableInfo().SetName("Load");
    EXPECT_EQ(log.entries, (Events{"enabled", "description"}));

    control.Connect(second);
    log.entries.clear();
    first.SetEnabled(true);
    first.GetWritableInfo().SetName("Save");
    EXPECT_EQ(log.entries, Events{});
}

TEST_F(ActionControlTest, KeepsItsOwnGesture)
{
    log.Watch(control.GetBeginCaptureEvent(), "begin");
    control.BeginCapture();
    // Calls are not counted: the second begin is silent and one EndCapture closes the gesture.
    control.BeginCapture();
    EXPECT_TRUE(control.IsCapturing());
    control.EndCapture();
    EXPECT_EQ(log.entries, Events{"begin"});
    EXPECT_FALSE(control.IsCapturing());
}
