/*
 * Checks the conversion of parameter values to and from text, where a type number selects the
 * rule. Tables run each function over known and unknown types; unknown ones are handled like type
 * 2, as a plain real number.
 */
#include "core/strings/ParamValueText.h"
#include "core/strings/CCharString.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

using Morvo::Core::CCharString;
using namespace Morvo::CoreUtilities;

TEST(ParamValueTextTest, IntToStringWritesDecimalText)
{
    CCharString text("old");
    const int values[] = {0, -12, INT_MIN, INT_MAX};
    const char* expected[] = {"0", "-12", "-2147483648", "2147483647"};
    for (int i = 0; i < 4; ++i)
    {
        IntToString(&values[i], text, false);
        EXPECT_STREQ(text.GetString(), expected[i]);
    }
    // A null value leaves the text alone, so the last result of the loop is still there.
    IntToString(nullptr, text, false);
    EXPECT_STREQ(text.GetString(), "2147483647");
}

TEST(ParamValueTextTest, RoundPerType)
{
    struct Case
    {
        double value;
        int type;
        double expected;
    };
    // Type 1 rounds halves away from zero and does not clamp, so -2.5 gives -3 despite the range 0
    // to 10. Types 0 and 3 pick an end of the range: 5.1 lies above the middle and gives 10, while
    // 5.0 gives 0.
    const Case cases[] = {
        {2.5, 1, 3.0},  {-2.5, 1, -3.0}, {2.4, 1, 2.0}, {0.0, 1, 0.0}, {12.0, 1, 12.0}, {5.0, 0, 0.0},
        {5.1, 0, 10.0}, {5.1, 3, 10.0},  {-3, 0, 0.0},  {2.5, 2, 2.5}, {2.5, -1, 2.5},  {2.5, 4, 2.5},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(RoundParamValue(c.value, 0.0, 10.0, c.type), c.expected)
            << c.value << " type " << c.type;
}

TEST(ParamValueTextTest, ParsePerType)
{
    struct Case
    {
        const char* text;
        int type;
        bool ok;
        double value;
    };
    // Types 0 and 3 take the lower-case words as well as numbers. Type 1 cuts off the fraction,
    // 42.9 to 42, and text after a number is ignored.
    const Case cases[] = {
        {"yes", 0, true, 1.0},   {"true", 3, true, 1.0},   {"no", 0, true, 0.0},    {"false", 0, true, 0.0},
        {"3", 0, true, 3.0},     {"maybe", 0, false, 0.0}, {"Yes", 0, false, 0.0},  {"yes", 1, false, 0.0},
        {"42.9", 1, true, 42.0}, {"-7", 1, true, -7.0},    {"0.25", 2, true, 0.25}, {"1.5 kHz", 2, true, 1.5},
        {"1.5", 7, true, 1.5},   {"1.5", -1, true, 1.5},   {"abc", 2, false, 0.0},  {"", 2, false, 0.0},
    };
    for (const Case& c : cases)
    {
        // The starting value shows that a failed parse does not write its output.
        double value = -99.0;
        EXPECT_EQ(ParseParamValue(c.text, &value, c.type), c.ok) << c.text << " type " << c.type;
        EXPECT_DOUBLE_EQ(value, c.ok ? c.value : -99.0) << c.text << " type " << c.type;
    }
    double value = -99.0;
    EXPECT_FALSE(ParseParamValue(nullptr, &value, 2));
}

TEST(ParamValueTextTest, FormatPerType)
{
    struct Case
    {
        double value;
        int type;
        const char* text;
    };
    const Case cases[] = {
        {0.5, 2, "0.50"}, {1.0, 0, "1"},         {2.6, 1, "3"},
        {1.0, 3, "1"},    {-1.234, -5, "-1.23"}, {3.14159, 9, "3.14"},
    };
    for (const Case& c : cases)
    {
        char* text = nullptr;
        FormatParamValue(c.value, &text, c.type);
        // The formatted text is a new[] array that the caller has to free.
        const std::unique_ptr<char[]> owned(text);
        EXPECT_STREQ(text, c.text);
    }
}
