/*
 * Checks a string value that holds names separated by semicolons and installs them as the text
 * converter of a parameter description. SetValue splits the text, and the description then shows
 * the first name at its rounded minimum and the next ones at the following whole numbers. An empty
 * text brings back the fallback converter, if one was given. The tests read through the
 * description, not the builder, because the description has to keep working after the builder
 * disconnects or is destroyed.
 */
#include "datamodel/objects/CParamTextEnumValueBuilderString.h"

#include "DataModelTestSupport.h"

#include "dsp/descriptions/CParamInfo.h"
#include "dsp/descriptions/CParamValueToText.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

using namespace Morvo::DataModel::Objects;
using DataModelTests::EventLog;

namespace
{

std::string EnumTextOf(const IConstParamInfo& info, double value)
{
    // Null marks a conversion that wrote nothing; otherwise the caller owns the text and releases
    // it with delete[].
    char* text = nullptr;
    info.GetValueToText().ValueToText(value, &text);
    std::string result = text ? text : "<null>";
    delete[] text;
    return result;
}

// A fallback whose instances are counted, so that a test sees every clone.
class CountedFallback : public CParamValueToText
{
public:
    CountedFallback() : CParamValueToText("%.1f", false, "{value} x") { ++live; }
    // Names IParamValueToText explicitly because it is a virtual base, which the most derived
    // class has to construct itself.
    CountedFallback(const CountedFallback& other) : IParamValueToText(), CParamValueToText(other) { ++live; }
    ~CountedFallback() override { --live; }
    IParamValueToText* Clone() const override { return new CountedFallback(*this); }
    static inline int live = 0;
};

struct EnumCase
{
    double min;
    const char* list;
    double value;
    const char* expected;
};

TEST(CParamTextEnumValueBuilderStringTest, NamesStartAtTheRoundedMinimum)
{
    // Halves round away from zero: 2.5 starts the names at 3 and -2.5 at -3, so -2 shows the
    // second name. A NaN minimum counts as 0. From infinity or -1e300 no name is found at 0.
    const char* const out = CEnumToText::GetOutOfBoundsText();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // clang-format off
    const EnumCase cases[] = {
        {0.0, "Off;On", 0.0, "Off"},
        {0.0, "Off;On", 1.0, "On"},
        {0.0, "Off;On", 2.0, out},
        {0.0, "Off;On", -1.0, out},
        {2.5, "a;b", 3.0, "a"},
        {2.5, "a;b", 2.0, out},
        {-2.5, "a;b", -3.0, "a"},
        {-2.5, "a;b", -2.0, "b"},
        {0.0, "a;b;c;d", 3.0, "d"},
        {nan, "a;b", 0.0, "a"},
        {inf, "a;b", 0.0, out},
        {-1e300, "a;b", 0.0, out},
    };
    // clang-format on
    for (const EnumCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.list) + " from " + std::to_string(c.min) + " at " +
                     std::to_string(c.value));
        // The maximum is 1 in each case, yet the fourth name is found at 3: the length of the list
        // bounds the names, not the range.
        CParamInfo info(kParamInteger, c.min, 1.0);
        CParamTextEnumValueBuilderString builder(&info, nullptr);
        builder.SetValue(c.list);
        EXPECT_EQ(EnumTextOf(info, c.value), c.expected);
    }
}

TEST(CParamTextEnumValueBuilderStringTest, MovingTheMinimumMovesTheNames)
{
    CParamInfo info(kParamInteger, 0.0, 1.0);
    CParamTextEnumValueBuilderString builder(&info, nullptr);
    builder.SetValue("Off;On");
    // A change of the maximum alone must leave the names where they are.
    info.SetMax(5.0);
    EXPECT_EQ(builder.GetEnumTexts().GetOffset(), 0);
    // The builder follows the description: with the minimum at 1, "Off" moves from 0 to 1 and "On"
    // from 1 to 2, without another SetValue.
    info.SetMin(1.0);
    EXPECT_EQ(EnumTextOf(info, 1.0), "Off");
    EXPECT_EQ(EnumTextOf(info, 2.0), "On");
    EXPECT_STREQ(builder.GetValue(), "Off;On");
}

TEST(CParamTextEnumValueBuilderStringTest, EmptyTextShowsTheFallbackOrNoNames)
{
    CParamInfo info(kParamReal, 0.0, 1.0);
    CParamTextEnumValueBuilderString withFallback(&info, new CountedFallback);
    // No text has been set yet, so the fallback is in place from construction on.
    EXPECT_EQ(EnumTextOf(info, 1.0), "1.0 x");
    withFallback.SetValue("a;b");
    EXPECT_EQ(EnumTextOf(info, 1.0), "b");
    withFallback.SetValue("");
    EXPECT_EQ(EnumTextOf(info, 1.0), "1.0 x");
    withFallback.Disconnect();

    CParamInfo bare(kParamReal, 0.0, 1.0);
    CParamTextEnumValueBuilderString without(&bare, nullptr);
    // A name is set first so that the empty text is a real change; without a fallback it leaves an
    // empty list, in which even 0 is out of bounds.
    without.SetValue("a");
    without.SetValue("");
    EXPECT_EQ(EnumTextOf(bare, 0.0), CEnumToText::GetOutOfBoundsText());
}

TEST(CParamTextEnumValueBuilderStringTest, SameTextStoresAndFiresNothing)
{
    CParamInfo info(kParamInteger, 0.0, 1.0);
    CParamTextEnumValueBuilderString builder(&info, nullptr);
    builder.SetValue("Off;On");
    EventLog log;
    log.Watch(builder.GetValueChangedEvent(), "value");
    log.Watch(&info.GetEventProvider(), "info");
    builder.SetValue("Off;On");
    // Changing how typed names are matched is not a change of the text, so it fires nothing
    // either.
    builder.SetCaseSensitive(true);
    EXPECT_TRUE(log.entries.empty());
    builder.SetValue("Off;On;Auto");
    // The description is updated before the builder reports, so a listener to the value already
    // finds the new names in place.
    EXPECT_EQ(log.entries, (std::vector<std::string>{"info", "value"}));
}

TEST(CParamTextEnumValueBuilderStringTest, TypedNamesAndNumbers)
{
    CParamInfo info(kParamInteger, 0.0, 1.0);
    CParamTextEnumValueBuilderString builder(&info, nullptr);
    builder.SetValue("Off;On");
    double value = -1.0;
    EXPECT_TRUE(info.GetValueToText().TextToValue("on", &value));
    EXPECT_EQ(value, 1.0);
    // A number is accepted as typed, even where no name exists for it.
    EXPECT_TRUE(info.GetValueToText().TextToValue("7", &value));
    EXPECT_EQ(value, 7.0);
    builder.SetCaseSensitive(true);
    value = -1.0;
    EXPECT_FALSE(info.GetValueToText().TextToValue("on", &value));
    // A refused name leaves the caller's value untouched.
    EXPECT_EQ(value, -1.0);
}

TEST(CParamTextEnumValueBuilderStringTest, WithoutDescriptionItIsAPlainString)
{
    CParamTextEnumValueBuilderString builder(nullptr, new CountedFallback);
    EventLog log;
    log.Watch(builder.GetValueChangedEvent(), "value");
    builder.SetValue("a;b");
    // Has to work without a description to let go of, and must keep the text.
    builder.Disconnect();
    EXPECT_STREQ(builder.GetValue(), "a;b");
    EXPECT_EQ(log.entries.size(), 1u);
}

// Run under ASan: formatting after the builder let go must not touch it.
TEST(CParamTextEnumValueBuilderStringTest, DescriptionKeepsWorkingConvertersAfterTheBuilder)
{
    {
        CParamInfo info(kParamInteger, 0.0, 1.0);
        {
            CParamTextEnumValueBuilderString builder(&info, new CountedFallback);
            builder.SetValue("Off;On");
            builder.Disconnect();
            // After Disconnect the new text stays in the builder; the description goes on showing
            // "On" from the old list.
            builder.SetValue("x;y");
            EXPECT_EQ(EnumTextOf(info, 1.0), "On");
        }
        EXPECT_EQ(EnumTextOf(info, 1.0), "On");
    }
    {
        CParamInfo info(kParamReal, 0.0, 1.0);
        {
            CParamTextEnumValueBuilderString builder(&info, new CountedFallback);
            EXPECT_EQ(CountedFallback::live, 1);
        }
        // The count is 1 before and after the builder's destruction: the description still has a
        // working fallback and no extra clone is left over.
        EXPECT_EQ(CountedFallback::live, 1);
        EXPECT_EQ(EnumTextOf(info, 0.5), "0.5 x");
    }
    // Covers both blocks above: neither the fallback replaced by names nor the one still installed
    // may leak.
    EXPECT_EQ(CountedFallback::live, 0);
}

} // namespace
