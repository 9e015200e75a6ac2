/*
 * Checks the control and the viewer that present a parameter as a position between 0 and 1.
 * SetPosition goes through the mapping to the parameter, and a change of the parameter comes back
 * as a position event if the position really moves. A gesture begun on the control is passed to
 * the parameter, while a separate mirror object shows whether the parameter is being captured from
 * anywhere. Fine mode works on the mapping's positions count, and Connect has to move all of these
 * links to the new parameter.
 */
#include "controls/controllers/CParamControl.h"
#include "controls/controllers/CParamViewer.h"

#include "ControlsTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Morvo::DataModel::Controls;
using namespace Morvo::DataModel::Objects;
using ControlsTests::Describe;
using ControlsTests::EventLog;
using ControlsTests::Events;

namespace
{
// A control over a real parameter from 0 to 10 at 5, default 2.
class ParamControlTest : public ::testing::Test
{
protected:
    // The control is bound before this body runs, so it has to pick up the range and value from
    // the change of description.
    ParamControlTest() { Describe(param, kParamReal, 0, 10, 5, 2); }

    CCaptureParam param;
    CCaptureParam other; // outlives the control bound to it
    CParamControl control{param};
};
} // namespace

TEST_F(ParamControlTest, SetsTheParameterThroughTheMapping)
{
    EXPECT_DOUBLE_EQ(control.GetPosition(), 0.5);
    control.SetPosition(0.25);
    EXPECT_DOUBLE_EQ(param.GetValue(), 2.5);
    EXPECT_DOUBLE_EQ(control.GetPosition(), 0.25);
    // A finite position past the end is limited to 1, which gives the maximum of 10.
    control.SetPosition(3.0);
    EXPECT_DOUBLE_EQ(param.GetValue(), 10);
    control.ResetToDefault();
    EXPECT_DOUBLE_EQ(param.GetValue(), 2);
    EXPECT_EQ(control.GetWritableParam(), &param);
    EXPECT_EQ(control.GetPageFactor(), 5.0);
}

TEST_F(ParamControlTest, NonFinitePositionsNeverReachTheParameter)
{
    EventLog log;
    log.Watch(param.GetValueSetEvent(), "set");
    // Infinity is dropped and not limited to an end of the range, unlike the finite 3.0 in the
    // test above.
    for (double position : {std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity()})
        control.SetPosition(position);
    EXPECT_EQ(log.entries, Events{});
    EXPECT_DOUBLE_EQ(param.GetValue(), 5);
}

TEST_F(ParamControlTest, PositionChangesOnlyWhenThePositionMoves)
{
    // Eleven positions over 0 to 10 are one unit apart: 5.2 still sits at 0.5, while 6 moves to
    // 0.6.
    control.SetPositionsCount(11);
    EventLog log;
    log.Watch(control.GetPositionChangedEvent(), "position");
    param.SetValue(5.2);
    EXPECT_EQ(log.entries, Events{}) << "within one quantisation step";
    param.SetValue(6);
    EXPECT_EQ(log.entries, Events{"position"});
    // Reversal mirrors 0.6 to 0.4 without any change of the parameter's value.
    control.SetReversed(true);
    EXPECT_EQ(log.entries, (Events{"position", "position"}))
        << "a configuration change recomputes";
    EXPECT_DOUBLE_EQ(control.GetPosition(), 0.4);
}

TEST_F(ParamControlTest, GestureOpensOnceOnTheControlAndTheParameter)
{
    EventLog log;
    log.Watch(control.GetBeginCaptureEvent(), "control begin");
    log.Watch(control.GetEndCaptureEvent(), "control end");
    // The mirror is watched as well, to fix the order: the control first, then its mirror, then
    // the parameter, for the end as for the beginning.
    log.Watch(control.GetParamCapture()->GetBeginCaptureEvent(),
              "mirror begin");
    log.Watch(control.GetParamCapture()->GetEndCaptureEvent(), "mirror end");
    log.Watch(param.GetBeginCaptureEvent(), "param begin");
    log.Watch(param.GetEndCaptureEvent(), "param end");
    control.BeginCapture();
    control.BeginCapture();
    EXPECT_TRUE(control.IsCapturing());
    EXPECT_TRUE(control.GetParamCapture()->IsCapturing());
    control.EndCapture();
    // An end without an open gesture is silent, like the repeated begin above.
    control.EndCapture();
    EXPECT_EQ(log.entries,
              (Events{"control begin", "mirror begin", "param begin",
                      "control end", "mirror end", "param end"}));
    EXPECT_FALSE(param.IsCapturing());
}

TEST_F(ParamControlTest, MirrorFollowsAGestureFromElsewhere)
{
    param.BeginCapture();
    EXPECT_TRUE(control.GetParamCapture()->IsCapturing());
    EXPECT_FALSE(control.IsCapturing())
        << "the widget's own gesture stays closed";
    param.EndCapture();
    EXPECT_FALSE(control.GetParamCapture()->IsCapturing());
}

TEST_F(ParamControlTest, DisabledControlChangesNothingButKeepsTheGesture)
{
    EventLog log;
    log.Watch(&control.GetEnabledChangedEvent(), "enabled");
    control.SetEnabled(false);
    control.SetEnabled(false);
    EXPECT_EQ(log.entries, Events{"enabled"});
    control.SetPosition(0.5);
    // Position 0.5 is already the current one and would prove little; 0.9 would write 9 if it got
    // through.
    control.SetPosition(0.9);
    control.ResetToDefault();
    EXPECT_DOUBLE_EQ(param.GetValue(), 5);
    control.BeginCapture();
    EXPECT_TRUE(param.IsCapturing());
    control.EndCapture();
}

TEST_F(ParamControlTest, FineModeMultipliesADiscreteMapping)
{
    control.SetPositionsCount(11);
    EventLog log;
    log.Watch(control.GetChangedEvent(), "changed");
    control.SetFineMode(true);
    EXPECT_TRUE(control.IsFineMode());
    // The ten steps between 11 positions are multiplied, not the count: 10 * 10 + 1 = 101.
    EXPECT_EQ(control.GetPositionsCount(), 101);
    EXPECT_EQ(log.entries, Events{"changed"});
    // Starting from the coarse 11 gives 10 * 5 + 1 = 51; starting from the fine 101 would give
    // 501.
    control.SetFineFactor(5);
    EXPECT_EQ(control.GetPositionsCount(), 51)
        << "rescaled from the coarse count";
    log.entries.clear();
    control.SetFineMode(false);
    EXPECT_EQ(control.GetPositionsCount(), 11);
    EXPECT_EQ(log.entries, Events{}) << "leaving fine mode announces nothing";
}

TEST_F(ParamControlTest, FineModeCannotApplyToAnIntegerParameter)
{
    Describe(param, kParamInteger, 0, 10, 5);
    EXPECT_EQ(control.GetPositionsCount(), 11);
    // The integer range already has one position for each of its 11 values, so the request is
    // refused and the flag stays off.
    control.SetFineMode(true);
    EXPECT_FALSE(control.IsFineMode());
    EXPECT_EQ(control.GetPositionsCount(), 11);
}

TEST_F(ParamControlTest, FineModeOnAContinuousMappingOnlyFlags)
{
    control.SetFineMode(true);
    EXPECT_TRUE(control.IsFineMode());
    // A count of -1 means a continuous mapping, which has no steps to multiply.
    EXPECT_EQ(control.GetPositionsCount(), -1);
    // Factors below 1 are raised to 1.
    control.SetFineFactor(0);
    EXPECT_EQ(control.GetFineFactor(), 1);
    control.SetFineFactor(-3);
    EXPECT_EQ(control.GetFineFactor(), 1);
}

TEST_F(ParamControlTest, ConnectMovesToTheNewParameter)
{
    Describe(other, kParamInteger, 0, 4, 1);
    EventLog log;
    log.Watch(control.GetPositionChangedEvent(), "position");
    control.Connect(other);
    EXPECT_EQ(control.GetWritableParam(), &other);
    EXPECT_EQ(control.GetParam(), &other);
    // The integers 0 to 4 give 5 positions, and the value 1 lies at 1 / 4.
    EXPECT_EQ(control.GetPositionsCount(), 5);
    EXPECT_DOUBLE_EQ(control.GetPosition(), 0.25);
    // Both the range and the value differ from the old parameter's, yet the move from 0.5 to 0.25
    // is announced once.
    EXPECT_EQ(log.entries, Events{"position"});
    param.SetValue(1);
    param.BeginCapture();
    EXPECT_FALSE(control.GetParamCapture()->IsCapturing());
    param.EndCapture();
    control.SetPosition(1);
    EXPECT_DOUBLE_EQ(other.GetValue(), 4);
    EXPECT_DOUBLE_EQ(param.GetValue(), 1);
}

TEST(ParamViewerTest, FollowsTheParameterAndItsDescription)
{
    CCaptureParam first;
    Describe(first, kParamReal, 0, 10, 5);
    CCaptureParam second;
    CParamViewer viewer(first);
    EventLog log;
    log.Watch(viewer.GetChangedEvent(), "changed");
    log.Watch(viewer.GetPositionChangedEvent(), "position");
    // The value 5 stays, but in the doubled range it lies at 0.25, so the position event comes
    // along with the changed event.
    first.GetParamInfo().SetMax(20);
    EXPECT_DOUBLE_EQ(viewer.GetPosition(), 0.25);
    EXPECT_EQ(log.entries, (Events{"position", "changed"}))
        << "a description change refreshes once";

    Describe(second, kParamReal, 0, 10, 5);
    viewer.Connect(second);
    EXPECT_DOUBLE_EQ(viewer.GetPosition(), 0.5);
    log.entries.clear();
    first.SetValue(1);
    EXPECT_EQ(log.entries, Events{});
    second.SetValue(1);
    EXPECT_EQ(log.entries, Events{"position"});
}
