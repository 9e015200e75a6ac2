/*
 * Checks how a label is squeezed into a maximum length, and how a number becomes a four-character
 * code. Shortening goes through stages, from substitutions and spaces to letters and a final cut,
 * and stops as soon as the text fits.
 */
#include "core/strings/ShortenText.h"
#include "core/strings/CCharString.h"

#include <gtest/gtest.h>

using Morvo::Core::CCharString;
using namespace Morvo::CoreUtilities;

namespace
{
std::string Shortened(const char* text, int maxLength, bool punctuation,
                      const STextSubstitution* substitutions = nullptr)
{
    // The earlier content shows that the result is replaced, even when the text is null.
    CCharString result("previous");
    ShortenText(result, text, maxLength, substitutions, punctuation);
    return result.GetString();
}
} // namespace

TEST(ShortenTextTest, ShortensStepByStep)
{
    struct Case
    {
        const char* text;
        int maxLength;
        bool punctuation;
        const char* result;
    };
    // "Coffee Mill" at 8 loses its space, then the i, then one e, and stops at "CoffeMll" with
    // exactly 8 characters.
    const Case cases[] = {
        {"Gain", 8, false, "Gain"},
        {"Drive Gain", 10, false, "Drive Gain"}, // exactly the length
        {"Dry Wet", 6, false, "DryWet"},
        {"A B C D", 5, false, "A BCD"}, // the last spaces go first
        {"Low Cut Frequency", 8, false, "LwCtFrqc"},
        {"Coffee Mill", 8, false, "CoffeMll"},   // vowels from the last word on
        {"Pssst Grr", 5, false, "PstGr"},        // doubled letters
        {"Out-Gain (dB)", 8, true, "OtGn(dB)"},  // punctuation first, parentheses stay
        {"Out-Gain (dB)", 8, false, "Ot-Gn(B)"}, // without the flag the dash stays
        {"ABCDEFGHIJ KLM", 5, false, "ABCDE"},   // capitals go only by the final cut
        {"Mix  Level", 8, false, "MixLevel"},    // double space
        {"Frequency", 3, false, "Frc"},          // inner letters from the second-to-last
    };
    for (const Case& c : cases)
        EXPECT_EQ(Shortened(c.text, c.maxLength, c.punctuation), c.result) << c.text << " to " << c.maxLength;
    EXPECT_EQ(Shortened(nullptr, 4, false), "");
}

TEST(ShortenTextTest, SubstitutionsComeBeforeDroppingLetters)
{
    // A pair of null pointers ends the table.
    const STextSubstitution table[] = {{"Frequency", "Freq"}, {nullptr, nullptr}};
    // "Low Cut Freq" has 12 characters, so removing two spaces is enough. At 8, two vowels must go
    // as well, from the last word backwards.
    EXPECT_EQ(Shortened("Low Cut Frequency", 10, false, table), "LowCutFreq");
    EXPECT_EQ(Shortened("Low Cut Frequency", 8, false, table), "LowCtFrq");
}

TEST(ShortenTextTest, FourCharCodeFromDecimalText)
{
    const auto code = [](char a, char b, char c, char d)
    {
        // The first character lands in the top byte; the shifts are done unsigned because a set
        // top bit would not fit a signed int.
        return static_cast<int>((static_cast<unsigned>(a) << 24) | (static_cast<unsigned>(b) << 16) |
                                (static_cast<unsigned>(c) << 8) | static_cast<unsigned>(d));
    };
    EXPECT_EQ(MakeFourCharCode(7), code('0', '0', '0', '7'));
    // The decimal text is padded on the left with zeros and the minus counts as a character,
    // giving "0-12". Longer numbers keep their last four characters.
    EXPECT_EQ(MakeFourCharCode(-12), code('0', '-', '1', '2'));
    EXPECT_EQ(MakeFourCharCode(12345), code('2', '3', '4', '5'));
    EXPECT_EQ(MakeFourCharCode(0), code('0', '0', '0', '0'));
}
