/*
 * Checks a converter that writes a parameter value by filling a pattern with fields of the
 * parameter's description. SetParamInfo supplies the description, SetContent the pattern, and
 * DataTextOf runs the conversion and frees the result. Two number formats meet here: the
 * converter's own for {value}, {min}, {max} and {default}, and that of the description's converter
 * for {text_value}. The way back from text to value asks the description first and then falls back
 * on the parameter type.
 */
#include "datamodel/objects/CParamDataToText.h"

#include "DataModelTestSupport.h"
#include "support/CommaLocale.h"

#include "dsp/descriptions/CEnumToText.h"
#include "dsp/descriptions/CParamInfo.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Morvo::DataModel::Objects;
using DataModelTests::EventLog;

namespace
{

std::string DataTextOf(const IParamValueToText& converter, double value)
{
    // Starts as null so that a converter which writes nothing is reported below instead of leaving
    // a stray pointer to read. The text comes from new[] and belongs to the caller.
    char* text = nullptr;
    converter.ValueToText(value, &text);
    EXPECT_NE(text, nullptr);
    std::string result = text ? text : "<null>";
    delete[] text;
    return result;
}

// A gain in dB whose own converter writes one decimal.
CParamInfo GainInfo()
{
    return CParamInfo(kParamReal, -12.0, 6.0, 0.0, "Gain", "dB", "Output level",
                      new CParamValueToText("%.1f", false, "{value}"));
}

struct PatternCase
{
    const char* pattern;
    double value;
    const char* expected;
};

TEST(CParamDataToTextTest, FillsThePatternFromTheDescription)
{
    // A doubled opening brace writes one brace and starts no field, so "{{value}" gives "{value}".
    // Unknown, differently cased or unclosed names stay as typed, braces included, and a lone
    // closing brace is plain text.
    const PatternCase cases[] = {
        {"{{value}", 1.0, "{value}"},
        {"a{{b", 1.0, "a{b"},
        {"100{", 1.0, "100{"},
        {"x {unit", 1.0, "x {unit"},
        {"{a{b}", 1.0, "{a{b}"},
        {"{Value}", 1.0, "{Value}"},
        {"a}b", 1.0, "a}b"},
        {"{text_value} {unit}", -6.0, "-6.0 dB"},
        {"{value}", 2.5, "2.5"},
        {"{min} to {max}", 0.0, "-12.0 to 6.0"},
        {"{default}|{name}|{comment}", 0.0, "0.0|Gain|Output level"},
        {"", 3.0, ""},
    };
    CParamDataToText formatter("%.1f", false, "");
    formatter.SetParamInfo(GainInfo());
    for (const PatternCase& c : cases)
    {
        SCOPED_TRACE(c.pattern);
        formatter.SetContent(c.pattern);
        EXPECT_EQ(DataTextOf(formatter, c.value), c.expected);
    }
}

TEST(CParamDataToTextTest, BlankDescriptionBeforeSetParamInfoAndInClones)
{
    CParamDataToText fresh("%.1f", false, "");
    // Described before it is cloned, so the test shows that a clone keeps the formatter but starts
    // with a blank description.
    CParamDataToText described("%.1f", false, "");
    described.SetParamInfo(GainInfo());
    const std::unique_ptr<IParamValueToText> clone(described.Clone());
    auto* cloned = dynamic_cast<CParamDataToText*>(clone.get());
    ASSERT_NE(cloned, nullptr);

    for (CParamDataToText* formatter : {&fresh, cloned})
    {
        formatter->SetContent("{text_value}");
        // Two decimals come from the blank description's converter; the formatter's own "%.1f"
        // would give "1.5", and it does write the limits below as "0.0".
        EXPECT_EQ(DataTextOf(*formatter, 1.5), "1.50");
        formatter->SetContent("[{unit}{name}{comment}] {min}..{max}");
        EXPECT_EQ(DataTextOf(*formatter, 1.5), "[] 0.0..0.0");
    }
}

TEST(CParamDataToTextTest, SetParamInfoCopiesAndNotifies)
{
    CParamDataToText formatter("%.1f", false, "{unit}");
    EventLog log;
    log.Watch(&formatter.GetEventProvider(), "format");
    {
        CParamInfo info = GainInfo();
        formatter.SetParamInfo(info);
        // Changes the caller's description after the call, and the scope then destroys it. The
        // formatter must still answer "dB" from its copy and fire no second event.
        info.SetUnit("Hz");
    }
    EXPECT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(DataTextOf(formatter, 0.0), "dB");
}

TEST(CParamDataToTextTest, NumbersKeepThePointUnderACommaLocale)
{
    USE_COMMA_LOCALE_OR_SKIP();
    CParamDataToText formatter("%.1f", false, "{min} to {max}");
    formatter.SetParamInfo(GainInfo());
    // A number written by the locale's rules would read "-12,0" here.
    EXPECT_EQ(DataTextOf(formatter, 0.0), "-12.0 to 6.0");
}

TEST(CParamDataToTextTest, SkinTextsAreCopiedAndRefusedFormatsKeptOut)
{
    CParamDataToText formatter("%.1f", false, "{value}");
    // In printf formats %n stores a count through a pointer argument and prints nothing. The
    // setter refuses it and keeps the previous format.
    formatter.SetValueFormat("1%n");
    EXPECT_STREQ(formatter.GetValueFormat(), "%.1f");
    EXPECT_EQ(DataTextOf(formatter, 2.0), "2.0");

    // An unclosed field name of 100000 characters comes back whole, so neither the pattern nor the
    // output may rely on a fixed-size buffer.
    const std::string huge = "{" + std::string(100000, 'x');
    formatter.SetContent(huge.c_str());
    EXPECT_EQ(DataTextOf(formatter, 2.0), huge);
    formatter.SetContent((huge + "}").c_str());
    EXPECT_EQ(DataTextOf(formatter, 2.0), huge + "}");
}

TEST(CParamDataToTextTest, ReadsThroughTheDescriptionThenByItsType)
{
    CParamDataToText formatter("%.1f", false, "{text_value} {unit}");
    formatter.SetParamInfo(
        CParamInfo(kParamBoolean, 0.0, 1.0, 0.0, "Switch", nullptr, nullptr, new CEnumToText("Off;On", 0)));
    double value = -1.0;
    EXPECT_TRUE(formatter.TextToValue("On", &value));
    EXPECT_EQ(value, 1.0);
    // "no" is not among the names Off and On; it is understood because the parameter is boolean.
    EXPECT_TRUE(formatter.TextToValue("no", &value));
    EXPECT_EQ(value, 0.0);

    value = 0.5;
    EXPECT_FALSE(formatter.TextToValue("maybe", &value));
    EXPECT_FALSE(formatter.TextToValue(nullptr, &value));
    // Failed reads, including one of a null text, leave the caller's value as it was.
    EXPECT_EQ(value, 0.5);
}

} // namespace
