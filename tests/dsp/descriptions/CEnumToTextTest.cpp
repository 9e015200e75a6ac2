/*
 * Converts between numbers and the names in a semicolon-separated list. Going to text, the value
 * is rounded, the offset is subtracted and the result indexes the list; going back, an item gives
 * its index plus the offset, and text that is no item may still be read as a whole number. The
 * tables run both directions over edge values, then the last tests cover case folding, cloning and
 * replacing the list.
 */
#include "DescriptionTestSupport.h"

#include "dsp/descriptions/CEnumToText.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

using namespace Morvo::DataModel::Objects;
using DspTests::TextOf;

TEST(CEnumToTextTest, NamesRoundedValuesAndOutOfBounds)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* items;
        int offset;
        double value;
        const char* expected;
    };
    // The index is the rounded value minus the offset: 1.4 rounds to 1 and gives "On", -0.4 rounds
    // to 0 and gives "Off", -0.6 rounds to -1 and falls outside. With offset 1, the value 2 gives
    // index 1, "Two". NaN and infinities also count as outside.
    const Case cases[] = {
        {"Off;On", 0, 0.0, "Off"},
        {"Off;On", 0, 0.6, "On"},
        {"Off;On", 0, 1.4, "On"},
        {"Off;On", 0, 2.0, "Out Of Bounds"},
        {"Off;On", 0, -0.6, "Out Of Bounds"},
        {"Off;On", 0, -0.4, "Off"},
        {"Off;On", 0, std::numeric_limits<double>::quiet_NaN(), "Out Of Bounds"},
        {"Off;On", 0, inf, "Out Of Bounds"},
        {"Off;On", 0, -inf, "Out Of Bounds"},
        {"Off;On", 0, 1e20, "Out Of Bounds"},
        {"Off;On", 0, -1e20, "Out Of Bounds"},
        {"One;Two", 1, 2.0, "Two"},
        {"One;Two", 1, 0.0, "Out Of Bounds"},
        // A saturated value minus a negative offset stays outside.
        {"A;B", -2147483647, 1e20, "Out Of Bounds"},
        {"a;;b;", 0, 1.0, ""},
        {"a;;b;", 0, 2.0, "b"},
        {"a;;b;", 0, 3.0, ""},
        {"a;;b;", 0, 4.0, "Out Of Bounds"},
        {"", 0, 0.0, "Out Of Bounds"},
        {nullptr, 0, 0.0, "Out Of Bounds"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextOf(CEnumToText(c.items, c.offset), c.value), c.expected)
            << (c.items ? c.items : "null") << " " << c.value;

    // Empty items count, including the one after the last semicolon: "a", "", "b", "". An empty
    // list text has no items rather than one empty item.
    EXPECT_EQ(CEnumToText("a;;b;", 0).GetItemsCount(), 4);
    EXPECT_EQ(CEnumToText("", 0).GetItemsCount(), 0);
}

TEST(CEnumToTextTest, ReadsItemsOrIntegers)
{
    struct Case
    {
        bool caseSensitive;
        const char* text;
        bool ok;
        double value;
    };
    // With offset 10, "On" is index 1 and reads as 11. A plain number is taken as it stands, so
    // "7" gives 7 without the offset and without having to match an item.
    const Case cases[] = {
        {false, "On", true, 11.0},  {false, "on", true, 11.0},   {true, "on", false, -1.0},
        {true, "On", true, 11.0},   {false, "7", true, 7.0},     {false, "x", false, -1.0},
        {false, nullptr, false, -1.0}, {false, "OFF", true, 10.0},
        // A number must be whole and alone.
        {false, " +7 ", true, 7.0},  {false, "7x", false, -1.0},  {false, "7.5", false, -1.0},
    };
    for (const Case& c : cases)
    {
        CEnumToText converter("Off;On", 10);
        converter.SetCaseSensitive(c.caseSensitive);
        // A failed conversion must leave the caller's variable alone, so it is reset to -1 for
        // each row.
        double value = -1.0;
        EXPECT_EQ(converter.TextToValue(c.text, &value), c.ok) << (c.text ? c.text : "null");
        EXPECT_EQ(value, c.value) << (c.text ? c.text : "null");
    }
    double value = 0.0;
    EXPECT_TRUE(CEnumToText("", 0).TextToValue("3", &value));
    EXPECT_EQ(value, 3.0);
}

TEST(CEnumToTextTest, UpperCasesAsciiOnly)
{
    // "é" must not fold onto "É": only ASCII letters change case.
    CEnumToText converter("caf\xC3\xA9", 0);
    double value = -1.0;
    EXPECT_TRUE(converter.TextToValue("CAF\xC3\xA9", &value));
    EXPECT_EQ(value, 0.0);
    EXPECT_FALSE(converter.TextToValue("CAF\xC3\x89", &value));
}

TEST(CEnumToTextTest, ClonesAndSetItemsReplaceTheList)
{
    CEnumToText converter("a;b", 5);
    converter.SetCaseSensitive(true);
    std::unique_ptr<IParamValueToText> clone(converter.Clone());
    // SetItems replaces the offset together with the list, so 0 now means "x".
    converter.SetItems("x", 0);
    EXPECT_EQ(converter.GetOffset(), 0);
    EXPECT_EQ(TextOf(converter, 0.0), "x");
    // The clone keeps its old list and offset: 6 - 5 = 1, which is "b". It also keeps the case
    // flag, so "A" does not match "a".
    EXPECT_EQ(TextOf(*clone, 6.0), "b");
    double value = 0.0;
    EXPECT_FALSE(clone->TextToValue("A", &value));
}
