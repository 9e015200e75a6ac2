/*
 * Checks how a number is written as a ratio text and read back, with one table for each direction.
 * Both tables run through a converter with one decimal, so the expected texts depend on the
 * format. A last test feeds formats that the converter refuses or that ask for far too many
 * digits.
 */
#include "DescriptionTestSupport.h"

#include "dsp/descriptions/CRatioToText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Morvo::DataModel::Objects;
using DspTests::TextOf;

TEST(CRatioToTextTest, WritesRatios)
{
    struct Case
    {
        double value;
        const char* expected;
    };
    // Below one the reciprocal goes on the left, so 0.25 becomes 4.0:1; above one the value goes
    // on the right. A negative value takes the first form, as 1 / -2.0 gives -0.5:1.
    const Case cases[] = {
        {0.0, "oo:1"}, {1.0, "1:1"}, {0.5, "2.0:1"}, {0.25, "4.0:1"}, {2.0, "1:2.0"}, {4.0, "1:4.0"}, {-2.0, "-0.5:1"},
    };
    CRatioToText converter("%.1f");
    for (const Case& c : cases)
        EXPECT_EQ(TextOf(converter, c.value), c.expected) << c.value;
    std::unique_ptr<IParamValueToText> clone(converter.Clone());
    EXPECT_EQ(TextOf(*clone, 2.0), "1:2.0");
}

TEST(CRatioToTextTest, ReadsRatios)
{
    struct Case
    {
        const char* text;
        bool ok;
        double value;
    };
    const Case cases[] = {
        {"oo:1", true, 0.0},
        {"4:1", true, 0.25},
        {"1:4", true, 4.0},
        {" 2.0 : 1 ", true, 0.5},
        {"2.5", true, 2.5},
        {"1:1", true, 1.0},
        // Shown for ratios beside one, so read back beside it.
        {"1.0:1", true, std::nextafter(1.0, 0.0)},
        {"1:1.0", true, std::nextafter(1.0, 2.0)},
        {"oo:1 whatever", false, -1.0},
        {"0:1", false, -1.0},
        {"2:x", false, -1.0},
        {"x:2", false, -1.0},
        {"2:", false, -1.0},
        {"", false, -1.0},
        {nullptr, false, -1.0},
    };
    CRatioToText converter("%.1f");
    for (const Case& c : cases)
    {
        // The start value doubles as the expected one for refused texts, so a failed read must
        // leave the output untouched.
        double value = -1.0;
        EXPECT_EQ(converter.TextToValue(c.text, &value), c.ok) << (c.text ? c.text : "null");
        EXPECT_EQ(value, c.value) << (c.text ? c.text : "null");
    }
}

TEST(CRatioToTextTest, RefusedFormatsFallBackAndTextsStayShort)
{
    EXPECT_STREQ(CRatioToText("%s").GetFormat(), "%.2f");
    EXPECT_STREQ(CRatioToText("%f%f").GetFormat(), "%.2f");
    EXPECT_EQ(TextOf(CRatioToText("%n"), 2.0), "1:2.00");
    // The reciprocal of 1e-300 is as long as 1e300 itself, so the length limit is tried on either
    // side of the colon.
    CRatioToText wide("%100.100f");
    EXPECT_LE(TextOf(wide, 1e300).size(), 100u);
    EXPECT_LE(TextOf(wide, 1e-300).size(), 100u);
    EXPECT_EQ(TextOf(wide, 1e300).substr(0, 2), "1:");
}
