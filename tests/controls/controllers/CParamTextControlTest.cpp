/*
 * Checks the viewer that shows a parameter as formatted text and the control that also accepts
 * typed text. The formatter builds the text from a content pattern, a value format and the unit,
 * and the text event is tied to the resulting string, not to the number. Typed text is parsed,
 * limited to the range and written to the parameter; text without a usable number leaves the
 * parameter alone and brings back the text of its value. Gestures pass between parameter and text
 * object, and Connect moves the whole link.
 */
#include "controls/controllers/CParamTextControl.h"
#include "controls/controllers/CParamTextViewer.h"

#include "ControlsTestSupport.h"

#include <gtest/gtest.h>

using namespace Morvo::DataModel::Controls;
using namespace Morvo::DataModel::Objects;
using ControlsTests::Describe;
using ControlsTests::EventLog;
using ControlsTests::Events;

TEST(ParamTextViewerTest, ShowsTheDescriptionsTextAndUnit)
{
    CCaptureParam gain;
    Describe(gain, kParamReal, -24, 24, 6);
    gain.GetParamInfo().SetUnit("dB");
    CParamTextViewer viewer(gain);
    EXPECT_STREQ(viewer.GetValue(), "6.00 dB");
    // The default content shows two decimals whatever this format says; it takes effect for the
    // {value} placeholder, as the next test shows.
    EXPECT_STREQ(viewer.GetFormatter().GetValueFormat(), "%.1f");
    EXPECT_EQ(viewer.GetParam(), &gain);

    CCaptureParam steps;
    Describe(steps, kParamInteger, 0, 8, 3);
    CParamTextViewer stepsViewer(steps);
    EXPECT_STREQ(stepsViewer.GetFormatter().GetValueFormat(), "%.0f");
}

TEST(ParamTextViewerTest, ReformatsOnEveryChangeThatAltersTheText)
{
    CCaptureParam gain;
    Describe(gain, kParamReal, -24, 24, 6);
    CParamTextViewer viewer(gain);
    EventLog log;
    log.Watch(viewer.GetValueChangedEvent(), "text");

    // The text goes from two decimals to one and then back to two, so both calls alter the string
    // and both fire.
    viewer.GetFormatter().SetContent("{value}");
    EXPECT_STREQ(viewer.GetValue(), "6.0");
    viewer.GetFormatter().SetValueFormat("%.2f");
    EXPECT_STREQ(viewer.GetValue(), "6.00");
    EXPECT_EQ(log.entries, (Events{"text", "text"}));

    // 6.001 still prints as 6.00; the size of 2 counts the two entries logged above.
    gain.SetValue(6.001);
    EXPECT_EQ(log.entries.size(), 2u) << "the same text fires nothing";

    viewer.GetFormatter().SetContent("{value} {unit}");
    log.entries.clear();
    gain.GetParamInfo().SetUnit("Hz");
    EXPECT_STREQ(viewer.GetValue(), "6.00 Hz");
    EXPECT_EQ(log.entries, Events{"text"})
        << "a description change shows at once";
}

TEST(ParamTextViewerTest, CaptureFollowsTheParameter)
{
    CCaptureParam param;
    CParamTextViewer viewer(param);
    EventLog log;
    log.Watch(viewer.GetBeginCaptureEvent(), "begin");
    log.Watch(viewer.GetEndCaptureEvent(), "end");
    param.BeginCapture();
    EXPECT_TRUE(viewer.IsCapturing());
    param.EndCapture();
    EXPECT_FALSE(viewer.IsCapturing());
    EXPECT_EQ(log.entries, (Events{"begin", "end"}));
}

TEST(ParamTextViewerTest, ConnectMovesToTheNewParameter)
{
    CCaptureParam first;
    Describe(first, kParamReal, 0, 10, 1);
    CCaptureParam second;
    Describe(second, kParamReal, 0, 10, 2);
    second.GetParamInfo().SetUnit("ms");
    CParamTextViewer viewer(first);
    viewer.Connect(second);
    EXPECT_STREQ(viewer.GetValue(), "2.00 ms");
    EventLog log;
    log.Watch(viewer.GetValueChangedEvent(), "text");
    log.Watch(viewer.GetBeginCaptureEvent(), "begin");
    // Value, unit and gesture of the old parameter are each changed, as each could be a link left
    // behind.
    first.SetValue(5);
    first.GetParamInfo().SetUnit("s");
    first.BeginCapture();
    EXPECT_EQ(log.entries, Events{});
    first.EndCapture();
}

namespace
{
// A text control over a real parameter from 0 to 10 at 5.
class ParamTextControlTest : public ::testing::Test
{
protected:
    ParamTextControlTest() { Describe(param, kParamReal, 0, 10, 5); }

    CCaptureParam param;
    CParamTextControl control{param};
};
} // namespace

TEST_F(ParamTextControlTest, TypedNumbersAreLimitedToTheRange)
{
    control.SetValue("12");
    EXPECT_DOUBLE_EQ(param.GetValue(), 10);
    // The trailing space comes from the pattern, which separates number and unit even when the
    // unit is empty.
    EXPECT_STREQ(control.GetValue(), "10.00 ");
    control.SetValue("-3");
    EXPECT_DOUBLE_EQ(param.GetValue(), 0);
    control.SetValue("7.5");
    EXPECT_DOUBLE_EQ(param.GetValue(), 7.5);
    EXPECT_EQ(control.GetWritableParam(), &param);
}

TEST_F(ParamTextControlTest, UnreadableTextRestoresTheValuesText)
{
    EventLog log;
    log.Watch(param.GetValueSetEvent(), "set");
    log.Watch(control.GetValueChangedEvent(), "text");
    // The standard number parsers accept "nan" and "inf" and turn "1e999" into infinity, so a
    // successful parse is not enough: the result must also be finite.
    for (const char* text : {"abc", "nan", "inf", "-inf", "1e999", ""})
    {
        SCOPED_TRACE(text);
        log.entries.clear();
        control.SetValue(text);
        EXPECT_DOUBLE_EQ(param.GetValue(), 5);
        EXPECT_STREQ(control.GetValue(), "5.00 ");
        // No "set" entry appears, so the parameter was not written even with its old value.
        EXPECT_EQ(log.entries, (Events{"text", "text"}))
            << "the typed text, then the restored one";
    }
}

TEST_F(ParamTextControlTest, GesturePassesToTheParameter)
{
    control.BeginCapture();
    EXPECT_TRUE(param.IsCapturing());
    EXPECT_TRUE(control.IsCapturing());
    control.EndCapture();
    EXPECT_FALSE(param.IsCapturing());
}
