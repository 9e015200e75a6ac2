/*
 * Checks the conversion of numbers to text and back. A value is optionally rounded to significant
 * digits and scaled to a unit multiplier, printed with a printf-style format, trimmed of trailing
 * zeros, and then put into a content pattern in place of {value}. Reading back accepts the
 * pattern's text around a number with an optional multiplier. Further tests cover which formats
 * are allowed, the length limit, notifications, the variants that print a fixed text beyond a
 * limit, and the rounding function alone.
 */
#include "DescriptionTestSupport.h"

#include "dsp/descriptions/CParamValueToText.h"
#include "dsp/descriptions/CParamValueToTextWithOffCeiling.h"
#include "dsp/descriptions/CParamValueToTextWithOffThreshold.h"
#include "dsp/descriptions/ValueFormat.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

using namespace Morvo::DataModel::Objects;
using DspTests::NotificationCounter;
using DspTests::TextOf;

namespace
{
// The micro sign as its two UTF-8 bytes, independent of the source file's encoding.
const char* const kMicro = "\xC2\xB5";

struct FormatCase
{
    double value;
    const char* format;
    bool suffix;
    // -1 turns rounding to significant digits off.
    int digits;
    bool dropZeros;
    bool space;
    const char* content;
    std::string expected;
};

const FormatCase kFormatCases[] = {
    {3.6, "%.0f", false, -1, false, false, "{value}", "4"},
    // Unit multiplier bands: the exponent and its third truncate toward zero.
    {0.0005, "%.2f", true, -1, false, false, "{value}", "0.50m"},
    {0.5, "%.2f", true, -1, false, false, "{value}", "0.50"},
    {0.001, "%.2f", true, -1, false, false, "{value}", "1.00m"},
    {999.9, "%.0f", true, -1, false, false, "{value}", "1000"},
    {1500.0, "%.2f", true, -1, false, false, "{value}", "1.50k"},
    {2e6, "%.2f", true, -1, false, false, "{value}", "2.00M"},
    {3e9, "%.2f", true, -1, false, false, "{value}", "3.00G"},
    {4e12, "%.2f", true, -1, false, false, "{value}", "4.00T"},
    {1e15, "%.2f", true, -1, false, false, "{value}", "1000000000000000.00"},
    {-1500.0, "%.2f", true, -1, false, false, "{value}", "-1500.00"},
    {1e-6, "%.2f", true, -1, false, false, "{value}", std::string("1.00") + kMicro},
    {5e-10, "%.2f", true, -1, false, false, "{value}", "0.50n"},
    {1e-12, "%.2f", true, -1, false, false, "{value}", "0.00"},
    {std::numeric_limits<double>::infinity(), "%.2f", true, -1, false, false, "{value}", "inf"},
    // Trailing zeros.
    {2.5, "%.2f", false, -1, true, false, "{value}", "2.5"},
    {10.0, "%.2f", false, -1, true, false, "{value}", "10"},
    {100.0, "%.0f", false, -1, true, false, "{value}", "100"},
    {0.0, "%.3f", false, -1, true, false, "{value}", "0"},
    // Significant digits, with the zeros kept down to digits + 1 characters.
    {1.5, "%.2f", false, 3, true, false, "{value}", "1.50"},
    {20.0, "%.2f", false, 3, true, false, "{value}", "20.0"},
    {200.0, "%.2f", false, 3, true, false, "{value}", "200"},
    {1234.5, "%.2f", false, 3, true, false, "{value}", "1230"},
    {0.012345, "%.5f", false, 3, false, false, "{value}", "0.01200"},
    // The space comes with or without a suffix.
    {440.0, "%.0f", false, -1, false, true, "{value}Hz", "440 Hz"},
    {1500.0, "%.2f", true, -1, false, true, "{value}Hz", "1.50 kHz"},
    {1500.0, "%.2f", true, -1, true, true, "{value}Hz", "1.5 kHz"},
};

// Shared by two tests so that the same expectations hold under another process locale.
void ExpectFormatTable()
{
    for (const FormatCase& c : kFormatCases)
    {
        CParamValueToText converter(c.format, c.suffix, c.content);
        converter.SetSignificantDigits(c.digits);
        converter.SetDropTrailingZeros(c.dropZeros);
        converter.SetAddSpaceAfterValue(c.space);
        EXPECT_EQ(TextOf(converter, c.value), c.expected) << c.value << " " << c.format;
    }
}

// A converter of a later layer that knows one more placeholder.
class UnitConverter : public CParamValueToText
{
public:
    UnitConverter() : CParamValueToText("%.1f", false, "{value} {unit}") {}

protected:
    // The placeholder arrives with its braces and an explicit length, so an override compares that
    // many characters and does not rely on a terminator.
    void ExpandPlaceholder(const char* placeholder, int length, double value,
                           Morvo::Core::CCharString& text) const override
    {
        if (length == 6 && std::strncmp(placeholder, "{unit}", 6) == 0)
            text.Append("dB");
        else
            CParamValueToText::ExpandPlaceholder(placeholder, length, value, text);
    }
};
} // namespace

TEST(CParamValueToTextTest, FormatsNumbersByTheTable)
{
    ExpectFormatTable();
}

TEST(CParamValueToTextTest, FormatsInTheClassicLocaleWhateverTheProcessLocale)
{
    // setlocale returns a pointer to storage that a later call may overwrite, so the name is
    // copied before the switch.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // German uses a comma as the decimal sign, so plain printf formatting would give "0,50". The
    // call itself switches the locale, and a null result means that nothing changed.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    ExpectFormatTable();
    double value = 0.0;
    // Reading must also take the point as the decimal sign.
    EXPECT_TRUE(CParamValueToText("%.2f", false, "{value}").TextToValue("1.5", &value));
    EXPECT_EQ(value, 1.5);
    // The locale belongs to the whole process and would otherwise carry over into later tests.
    std::setlocale(LC_ALL, previous.c_str());
}

TEST(CParamValueToTextTest, ExpandsPatterns)
{
    struct Case
    {
        const char* content;
        const char* expected;
    };
    // A name the class does not know, such as {unit}, stays as written, and so does a brace
    // without a partner. {value} may occur more than once, and null content gives an empty text.
    const Case cases[] = {
        {"{value}", "1.00"},
        {"{{value}}", "{value}}"},
        {"a{b", "a{b"},
        {"{unit} {value}", "{unit} 1.00"},
        {"x{value}y{value}", "x1.00y1.00"},
        {"{value", "{value"},
        {"}{value}{", "}1.00{"},
        {"", ""},
        {nullptr, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextOf(CParamValueToText("%.2f", false, c.content), 1.0), c.expected)
            << (c.content ? c.content : "null");
    // The derived class fills in {unit}, the name left untouched in the table above.
    EXPECT_EQ(TextOf(UnitConverter(), -6.0), "-6.0 dB");
}

TEST(CParamValueToTextTest, ReadsBackWhatItWritesAndNothingMore)
{
    struct Case
    {
        const char* content;
        const char* text;
        bool ok;
        double value;
    };
    // The number is multiplied by its prefix: 1.50k gives 1500 and 0.50m gives 0.0005. Spaces, the
    // case of the content's text and a missing "Hz" are tolerated, but the multiplier's case
    // matters, so "KHz" fails. Leftover text fails too, as does 1e400, which is beyond the range
    // of a double.
    const Case cases[] = {
        {"{value}Hz", "1.50kHz", true, 1500.0},
        {"{value}Hz", " 1.5 k hz ", true, 1500.0},
        {"{value}Hz", "1.5 k", true, 1500.0},
        {"{value}Hz", "0.50mHz", true, 0.0005},
        {"{value}Hz", "+2", true, 2.0},
        {"{value}Hz", "5abc", false, -1.0},
        {"{value}Hz", "1.5 kHz x", false, -1.0},
        {"{value}Hz", "1.5 KHz", false, -1.0},
        {"{value}Hz", "--5", false, -1.0},
        {"{value}Hz", "1e400", false, -1.0},
        {"{value}Hz", "kHz", false, -1.0},
        {"{value}Hz", "", false, -1.0},
        {"{value}Hz", nullptr, false, -1.0},
        // The content's own text wins over a multiplier of the same letter.
        {"{value}m", "5m", true, 5.0},
        {"{value}m", "5mm", true, 0.005},
        {"x = {value} dB", "x = -3 dB", true, -3.0},
    };
    for (const Case& c : cases)
    {
        // A refused text must leave this -1 untouched.
        double value = -1.0;
        EXPECT_EQ(CParamValueToText("%.2f", true, c.content).TextToValue(c.text, &value), c.ok)
            << (c.text ? c.text : "null");
        EXPECT_EQ(value, c.value) << (c.text ? c.text : "null");
    }
}

TEST(CParamValueToTextTest, RefusesFormatsThatAreNotOneFloatingConversion)
{
    // A format may consume exactly one double. Another conversion, a second one or a * would read
    // an argument that is not there or has another type. Width and precision may be at most 100,
    // hence the refused %101f.
    const char* const refused[] = {"%n", "%s", "%d", "%f%f", "%600f", "%.600f", "%101f", "%Lf", "%*f",
                                   "%.*f", "%",  "abc", "%%",  "",      nullptr,  "%lf",  "%5"};
    for (const char* format : refused)
    {
        EXPECT_FALSE(IsValueFormat(format)) << (format ? format : "null");
        CParamValueToText converter(format, false, "{value}");
        // The constructor has no earlier format to keep and falls back to "%.2f", while the setter
        // below keeps the "%.1f" already set.
        EXPECT_STREQ(converter.GetValueFormat(), "%.2f");
        converter.SetValueFormat("%.1f");
        // Created after the valid change, so it would count only a notification from the refused
        // format.
        NotificationCounter counter(converter.GetEventProvider());
        converter.SetValueFormat(format);
        EXPECT_STREQ(converter.GetValueFormat(), "%.1f");
        EXPECT_EQ(counter.count, 0);
    }
    // Flags, literal text and %% may surround the one conversion, and 100 is still within the
    // limit.
    const char* const accepted[] = {"%.1f", "%g", "%%%e", "%-+ #010.3E", "%100.100f", "%A", "%.f", "x %F %%"};
    for (const char* format : accepted)
    {
        EXPECT_TRUE(IsValueFormat(format)) << format;
        EXPECT_STREQ(CParamValueToText(format, false, "{value}").GetValueFormat(), format);
    }
}

TEST(CParamValueToTextTest, LongTextsAreTruncatedToTheBuffer)
{
    // 1e300 prints 301 digits, a point and 100 decimals, 402 characters; with the 300 letters that
    // makes 702. The text is cut to 511, which leaves room for the terminator in a buffer of 512.
    // The stored format itself is not shortened.
    const std::string format = std::string(300, 'x') + "%100.100f";
    CParamValueToText converter(format.c_str(), false, "{value}");
    EXPECT_STREQ(converter.GetValueFormat(), format.c_str());
    EXPECT_EQ(TextOf(converter, 1e300).size(), 511u);
}

TEST(CParamValueToTextTest, SettersNotifyOnlyOnAChange)
{
    CParamValueToText converter("%.2f", false, "{value}");
    NotificationCounter counter(converter.GetEventProvider());
    // These six calls repeat the current settings, including the initial -1, false and false that
    // the constructor does not take.
    converter.SetContent("{value}");
    converter.SetValueFormat("%.2f");
    converter.SetValueSuffix(false);
    converter.SetSignificantDigits(-1);
    converter.SetDropTrailingZeros(false);
    converter.SetAddSpaceAfterValue(false);
    EXPECT_EQ(counter.count, 0);
    converter.SetContent("{value} Hz");
    converter.SetValueFormat("%.1f");
    converter.SetValueSuffix(true);
    converter.SetSignificantDigits(3);
    converter.SetDropTrailingZeros(true);
    converter.SetAddSpaceAfterValue(true);
    EXPECT_EQ(counter.count, 6);

    std::unique_ptr<IParamValueToText> clone(converter.Clone());
    // The cast to a reference throws if the clone is of another type, which fails the test.
    auto& copy = dynamic_cast<CParamValueToText&>(*clone);
    EXPECT_EQ(TextOf(copy, 1500.0), TextOf(converter, 1500.0));
    copy.SetContent("other");
    // The clone took over the settings but not the listener, so its change is not counted here.
    EXPECT_EQ(counter.count, 6);
}

TEST(CParamValueToTextTest, OffTextsBelowAThresholdAndAboveACeiling)
{
    CParamValueToTextWithOffThreshold threshold(-60.0, "%.2f", "Off", false, "{value}");
    // The threshold itself already reads "Off"; -59.9 is the first value here to be printed as a
    // number.
    EXPECT_EQ(TextOf(threshold, -60.0), "Off");
    EXPECT_EQ(TextOf(threshold, -70.0), "Off");
    EXPECT_EQ(TextOf(threshold, -59.9), "-59.90");
    double value = 0.0;
    EXPECT_TRUE(threshold.TextToValue("Off", &value));
    // "Off" reads back as the threshold, so a value such as -70 does not survive the trip to text
    // and back. The word must match in case.
    EXPECT_EQ(value, -60.0);
    EXPECT_FALSE(threshold.TextToValue("off", &value));
    EXPECT_TRUE(threshold.TextToValue("-12", &value));
    EXPECT_EQ(value, -12.0);

    CParamValueToTextWithOffCeiling ceiling(100.0, "%.0f", "Max", false, "{value}%");
    // The ceiling is inclusive as well: 100 gives "Max" and 99 is still printed.
    EXPECT_EQ(TextOf(ceiling, 100.0), "Max");
    EXPECT_EQ(TextOf(ceiling, 99.0), "99%");
    EXPECT_TRUE(ceiling.TextToValue("Max", &value));
    EXPECT_EQ(value, 100.0);

    std::unique_ptr<IParamValueToText> clone(threshold.Clone());
    // The clone must keep both the derived type and its limit; a plain converter would print
    // -61.00.
    EXPECT_EQ(TextOf(*clone, -61.0), "Off");
    std::unique_ptr<IParamValueToText> ceilingClone(ceiling.Clone());
    EXPECT_EQ(TextOf(*ceilingClone, 120.0), "Max");
}

TEST(RoundToSignificantDigitsTest, RoundsByTheTruncatedDigitCount)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        double x;
        int digits;
        double expected;
    };
    // The logarithm of 0.012345 is about -1.9 and is cut to -1, so three digits end at the third
    // decimal: 0.012, not 0.0123. For 1234.5 it is cut to 3 and the rounding falls on the tens,
    // 1230. A digit count of 0 or less rounds to a whole number, and huge counts return the value
    // unchanged although a power of ten that large would overflow.
    const Case cases[] = {
        {0.012345, 3, 0.012}, {1234.5, 3, 1230.0}, {-1234.5, 3, -1230.0}, {0.0, 3, 0.0},
        {2.5, 0, 3.0},        {2.4, -1, 2.0},      {inf, 3, inf},         {-inf, 3, -inf},
        {1.5, 1000, 1.5},     {1.5, INT_MAX, 1.5},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(RoundToSignificantDigits(c.x, c.digits), c.expected) << c.x << " " << c.digits;
    // NaN has its own check because it compares unequal to any expected value in a table.
    EXPECT_TRUE(std::isnan(RoundToSignificantDigits(std::numeric_limits<double>::quiet_NaN(), 3)));
}
