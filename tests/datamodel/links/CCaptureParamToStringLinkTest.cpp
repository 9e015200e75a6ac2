/*
 * Runs a link from a parameter to a string and compares the target's text after changes to the
 * value, the unit, the formatter and the link's state. The expected texts show two ways in: the
 * source's value, and its description together with the formatter. Enabling, pausing and
 * trigger-on-modify decide differently about the two. Each test declares the link after its source
 * and target, so it is destroyed before them even where Disconnect is not called.
 */
#include "datamodel/links/CCaptureParamToStringLink.h"

#include "LinkTestSupport.h"

#include "datamodel/objects/CCaptureParam.h"
#include "datamodel/objects/CCaptureString.h"

#include <gtest/gtest.h>

#include <string>

using namespace Morvo::DataModel::Objects;

namespace
{

// Counts every write, also those that leave the text as it was.
class WriteCountingString : public CCaptureString
{
public:
    void SetValue(const char* text) override
    {
        // Counts before passing the text on, so the count does not depend on whether the base
        // class treats an equal text as a change.
        ++writes;
        CCaptureString::SetValue(text);
    }
    int writes = 0;
};

// A gain at -6 on -12..6 with the unit dB.
void ConfigureGain(CCaptureParam& param)
{
    // The range goes in before the value, so -6 is written against -12..6 and not against the
    // range the parameter had before.
    LinkTests::Configure(param, -6.0, -12.0, 6.0);
    param.GetParamInfo().SetUnit("dB");
}

TEST(CCaptureParamToStringLinkTest, WritesNothingWithoutASource)
{
    WriteCountingString target;
    CCaptureParamToStringLink link(nullptr, &target);
    link.SetEnabled(true);
    // Both formatter setters would be reasons to rewrite the text, but with a null source there is
    // no value to format, so the count must stay at 0.
    link.GetFormatter().SetContent("{value}");
    link.GetFormatter().SetValueFormat("%.3f");
    EXPECT_EQ(target.writes, 0);
    EXPECT_STREQ(target.GetValue(), "");
}

TEST(CCaptureParamToStringLinkTest, FollowsTheValueAndTheDescription)
{
    CCaptureParam source;
    ConfigureGain(source);
    CCaptureString target;
    CCaptureParamToStringLink link(&source, &target);
    // Construction connects the two but leaves the link disabled, so the text stays empty until
    // SetEnabled.
    EXPECT_STREQ(target.GetValue(), "");
    link.SetEnabled(true);
    EXPECT_STREQ(target.GetValue(), "-6.00 dB");
    source.SetValue(3.0);
    EXPECT_STREQ(target.GetValue(), "3.00 dB");
    // A change of the unit alone rewrites the text from the current value, so 3 is formatted again
    // as "3.00 Hz".
    source.GetParamInfo().SetUnit("Hz");
    EXPECT_STREQ(target.GetValue(), "3.00 Hz");
}

TEST(CCaptureParamToStringLinkTest, DisabledOrPausedLinkRewritesOnAFormatChange)
{
    CCaptureParam source;
    ConfigureGain(source);
    CCaptureString target;
    CCaptureParamToStringLink link(&source, &target);
    // The link has not been enabled yet. A change of the content writes all the same, so the
    // enabled state guards source changes but not formatter changes.
    link.GetFormatter().SetContent("{value}");
    EXPECT_STREQ(target.GetValue(), "-6.0");
    link.SetEnabled(true);
    link.Pause(true);
    // The pause keeps this from reaching the text at once. The new unit shows up with the next
    // content change, because formatting reads the description as it is then.
    source.GetParamInfo().SetUnit("Hz");
    link.GetFormatter().SetContent("{value} {unit}");
    EXPECT_STREQ(target.GetValue(), "-6.0 Hz");
}

TEST(CCaptureParamToStringLinkTest, TriggerOnModifyWaitsForTheValue)
{
    CCaptureParam source;
    ConfigureGain(source);
    CCaptureString target;
    CCaptureParamToStringLink link(&source, &target);
    // Set before enabling, since enabling would otherwise write "-6.00 dB" straight away.
    link.SetTriggerOnModify(true);
    link.SetEnabled(true);
    EXPECT_STREQ(target.GetValue(), "");
    source.SetValue(-3.0);
    EXPECT_STREQ(target.GetValue(), "-3.00 dB");
    source.GetParamInfo().SetUnit("Hz");
    // With trigger-on-modify neither the unit nor the format may rewrite the text; both wait for
    // the next value. That value then gives "-2.00 Hz": the unit is picked up, while "%.0f" does
    // not take the decimals from the text, for which no content was set here.
    link.GetFormatter().SetValueFormat("%.0f");
    EXPECT_STREQ(target.GetValue(), "-3.00 dB");
    source.SetValue(-2.0);
    EXPECT_STREQ(target.GetValue(), "-2.00 Hz");
}

TEST(CCaptureParamToStringLinkTest, DisconnectResetsTheFormatterToABlankDescription)
{
    CCaptureParam source;
    ConfigureGain(source);
    CCaptureString target;
    CCaptureParamToStringLink link(&source, &target);
    link.SetEnabled(true);
    EXPECT_STREQ(link.GetFormatter().GetParamInfo().GetUnit(), "dB");
    link.Disconnect();
    // After Disconnect the formatter describes no parameter: a null unit, the range 0..0 and the
    // real type. Code that reads the unit from here has to cope with null.
    const IConstParamInfo& blank = link.GetFormatter().GetParamInfo();
    EXPECT_EQ(blank.GetUnit(), nullptr);
    EXPECT_EQ(blank.GetMin(), 0.0);
    EXPECT_EQ(blank.GetMax(), 0.0);
    EXPECT_EQ(blank.GetType(), kParamReal);
    // No longer listening to the old source's description.
    source.GetParamInfo().SetUnit("Hz");
    EXPECT_EQ(link.GetFormatter().GetParamInfo().GetUnit(), nullptr);
    EXPECT_STREQ(target.GetValue(), "-6.00 dB");
}

TEST(CCaptureParamToStringLinkTest, SetSourceWritesThreeTimes)
{
    CCaptureParam first, second;
    ConfigureGain(first);
    ConfigureGain(second);
    second.SetValue(1.0);
    WriteCountingString target;
    CCaptureParamToStringLink link(&first, &target);
    link.SetEnabled(true);
    // Drops the writes made while enabling, so the 3 below belong to SetSource alone. Rewrites
    // with an equal text count too.
    target.writes = 0;
    link.SetSource(&second);
    EXPECT_EQ(target.writes, 3);
    EXPECT_STREQ(target.GetValue(), "1.00 dB");
    // The count would rise to 4 if the link still listened to the first source's description.
    first.GetParamInfo().SetUnit("Hz");
    EXPECT_EQ(target.writes, 3);
}

TEST(CCaptureParamToStringLinkTest, ReleaseLeavesTheSourceAndFormatterAlone)
{
    CCaptureParam source;
    ConfigureGain(source);
    CCaptureString target;
    {
        // The inner scope destroys the link without Disconnect while source and target live on.
        // The changes after it would reach a listener left behind, and the text must stay at
        // "-6.00 dB".
        CCaptureParamToStringLink link(&source, &target);
        link.SetEnabled(true);
    }
    source.GetParamInfo().SetUnit("Hz");
    source.SetValue(2.0);
    EXPECT_STREQ(target.GetValue(), "-6.00 dB");
}

} // namespace
