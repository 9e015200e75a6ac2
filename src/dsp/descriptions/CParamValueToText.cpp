/*
 * Turns a number into display text and reads such text back, driven by a content pattern in which
 * "{value}" stands for the number. Writing runs from ValueToText through ExpandContent and
 * ExpandPlaceholder to FormatNumber, which rounds, picks a unit multiplier, formats and trims.
 * Reading reuses ExpandContent to split the pattern into the text before and after the number,
 * then tries the possible readings in order. The tables of suffixes, factors and powers share one
 * index, so they have to change together. The setters notify only when the stored setting changes.
 */
#include "dsp/descriptions/CParamValueToText.h"

#include "dsp/descriptions/ValueFormat.h"

#include <cmath>
#include <cstring>
#include <iterator>
#include <string_view>

namespace Morvo::DataModel::Objects
{

namespace
{
constexpr int kNumberBufferSize = 512;
constexpr char kPlaceholderValue[] = "{value}";

// Unit multipliers by engineering exponent q + 3; the factors are single
// precision on purpose: the displayed digits depend on it.
const char* const kSuffixes[] = {"n", "\xC2\xB5", "m", "", "k", "M", "G", "T"};
const float kFactors[] = {1e9f, 1e6f, 1e3f, 1.0f, 1e-3f, 1e-6f, 1e-9f, 1e-12f};
// Reading back scales by exact powers of ten, dividing for the bands below
// one: "22.0 k" is 22000, not 22 / 1e-3f.
constexpr int kUnscaled = 3;
const double kPowers[] = {1e9, 1e6, 1e3, 1.0, 1e3, 1e6, 1e9, 1e12};

bool IsValuePlaceholder(const char* placeholder, int length)
{
    // sizeof counts the terminator, hence the minus one: "{value}" has 7 characters.
    const int valueLength = static_cast<int>(sizeof kPlaceholderValue) - 1;
    return length == valueLength && std::strncmp(placeholder, kPlaceholderValue, valueLength) == 0;
}

// `text` past a unit multiplier and the blanks after it, with its band in
// *band; null when none starts it. Case matters: "m" and "M" differ.
const char* ReadMultiplier(const char* text, int* band)
{
    for (int i = 0; i < static_cast<int>(std::size(kSuffixes)); ++i)
    {
        const std::size_t length = std::strlen(kSuffixes[i]);
        // The unscaled band has an empty suffix, which would match whatever text comes, so it is
        // skipped.
        if (length > 0 && std::strncmp(text, kSuffixes[i], length) == 0)
        {
            *band = i;
            return SkipBlanks(text + length);
        }
    }
    return nullptr;
}
} // namespace

double RoundToSignificantDigits(double x, int digits)
{
    if (!std::isfinite(x))
        return x;
    // Working on the magnitude makes halves round away from zero on both sides.
    if (x < 0.0)
        return -RoundToSignificantDigits(-x, digits);
    if (x == 0.0)
        return 0.0;
    if (digits <= 0)
        return std::floor(x + 0.5);
    // For x of 1 and above, m is the number of digits before the decimal point. With 1234.5 and 3
    // digits, m is 4 and s is 0.1, so 123.45 is rounded to 123 and scaled back to 1230.
    const int m = static_cast<int>(std::log10(x) + 1.0);
    const double s = std::pow(10.0, static_cast<double>(digits) - m);
    // Past double precision there is nothing left to round; this also keeps
    // a huge digit count from a skin from turning the value into NaN.
    if (!std::isfinite(x * s) || s == 0.0)
        return x;
    return std::floor(x * s + 0.5) / s;
}

// A format that fails the check is replaced by the default, and SetValueFormat ignores such a
// format, so FormatValue receives either a checked format or the default.
CParamValueToText::CParamValueToText(const char* valueFormat, bool valueSuffix, const char* content)
    : m_content(content),
      m_valueFormat(IsValueFormat(valueFormat) ? valueFormat : kDefaultValueFormat),
      m_valueSuffix(valueSuffix)
{
}

CParamValueToText::CParamValueToText(const CParamValueToText& other)
    : IParamValueToText(),
      m_content(other.m_content),
      m_valueFormat(other.m_valueFormat),
      m_valueSuffix(other.m_valueSuffix),
      m_significantDigits(other.m_significantDigits),
      m_dropTrailingZeros(other.m_dropTrailingZeros),
      m_addSpaceAfterValue(other.m_addSpaceAfterValue)
{
}

void CParamValueToText::ValueToText(double value, char** text) const
{
    if (!text)
        return;
    Core::CCharString result;
    ExpandContent(value, result);
    *text = result.Duplicate();
}

// On failure *value is left untouched. The text before the number may be missing, but what follows
// the number has to match up to the end of the input.
bool CParamValueToText::TextToValue(const char* text, double* value) const
{
    if (!text || !value)
        return false;
    Core::CCharString before;
    Core::CCharString after;
    // For "Gain: {value} dB" this gives "Gain: " and " dB"; the number itself is left out.
    ExpandContent(0.0, before, &after);

    const char* p = SkipBlanks(text);
    if (const char* past = MatchLiteral(p, before.GetString()))
        p = past;
    double number = 0.0;
    p = ReadValue(p, m_valueFormat.GetString(), &number);
    if (!p)
        return false;
    int band = kUnscaled;
    // A multiplier is accepted only when the converter also writes them.
    const char* pastMultiplier = m_valueSuffix ? ReadMultiplier(p, &band) : nullptr;

    // Readings that use the content's own text come first and, of two such,
    // the one with a multiplier: with "{value}m", "5m" is five and "5mm"
    // five thousandths.
    const char* const starts[] = {pastMultiplier, p};
    const int bands[] = {band, kUnscaled};
    // The second pass has an empty tail, so the content's closing text may be left out: with the
    // tail " dB", a plain "5" is read as well.
    for (const std::string_view tail : {std::string_view(after.GetString()), std::string_view()})
        for (int i = 0; i < 2; ++i)
        {
            const char* end = starts[i] ? MatchLiteral(starts[i], tail) : nullptr;
            if (end && *end == '\0')
            {
                *value = bands[i] < kUnscaled ? number / kPowers[bands[i]] : number * kPowers[bands[i]];
                return true;
            }
        }
    return false;
}

void CParamValueToText::ExpandContent(double value, Core::CCharString& text) const
{
    ExpandContent(value, text, nullptr);
}

void CParamValueToText::ExpandContent(double value, Core::CCharString& text, Core::CCharString* after) const
{
    Core::CCharString* out = &text;
    const char* pattern = m_content.GetString();
    const int length = m_content.GetLength();
    int position = 0;
    while (position < length)
    {
        const char* open = std::strchr(pattern + position, '{');
        if (!open)
            break;
        const int start = static_cast<int>(open - pattern);
        out->Append(pattern + position, start - position, false);
        // A doubled brace stands for a literal one, so "{{x} {value}" starts with "{x} " in the
        // result.
        if (open[1] == '{')
        {
            out->Append("{");
            position = start + 2;
            continue;
        }
        const char* close = std::strchr(open + 1, '}');
        if (!close)
        {
            // The text before the brace is already written, so the unclosed remainder is copied as
            // it stands after the loop.
            position = start;
            break;
        }
        const int placeholderLength = static_cast<int>(close - open) + 1;
        // When splitting, the first value placeholder is not written but switches the output to
        // `after`; a later one is expanded as usual.
        if (after && out != after && IsValuePlaceholder(open, placeholderLength))
            out = after;
        else
            ExpandPlaceholder(open, placeholderLength, value, *out);
        position = start + placeholderLength;
    }
    if (position < length)
        out->Append(pattern + position, length - position, false);
}

void CParamValueToText::ExpandPlaceholder(const char* placeholder, int length, double value,
                                          Core::CCharString& text) const
{
    if (IsValuePlaceholder(placeholder, length))
        FormatNumber(value, text);
    else
        text.Append(placeholder, length, false);
}

void CParamValueToText::FormatNumber(double value, Core::CCharString& text) const
{
    // Rounding comes before the band is chosen: with multipliers on, 999.6 at 3 digits becomes
    // 1000 and is shown as 1 k rather than as an unscaled 1000.
    if (m_significantDigits >= 1)
        value = RoundToSignificantDigits(value, m_significantDigits);

    const char* suffix = "";
    // The logarithm needs a positive finite value, so zero and negative numbers take no
    // multiplier.
    if (m_valueSuffix && value > 0.0 && std::isfinite(value))
    {
        // Truncation toward zero of both the exponent and its third sets the
        // bands: 0.5 stays unscaled, 0.0005 becomes 0.5m.
        const int e = static_cast<int>(std::log10(value));
        const int q = e / 3;
        // Beyond the table, from 1e15 up or from 1e-12 down, the number stays unscaled.
        if (q >= -3 && q <= 4 && *kSuffixes[q + 3])
        {
            suffix = kSuffixes[q + 3];
            value *= static_cast<double>(kFactors[q + 3]);
        }
    }

    char buffer[kNumberBufferSize];
    int length = FormatValue(buffer, kNumberBufferSize, m_valueFormat.GetString(), value);

    // Without a decimal sign the zeros belong to the whole number, and "100" must not shrink to
    // "1".
    if (m_dropTrailingZeros && length > 0 && std::strpbrk(buffer, ".,"))
    {
        // The extra one allows for the decimal sign: with 3 digits "1.500" stops at "1.50", while
        // without a digit count "5.000" is cut to "5." and then to "5".
        const int keep = m_significantDigits >= 1 ? m_significantDigits + 1 : 1;
        while (length > keep && buffer[length - 1] == '0')
            --length;
        if (buffer[length - 1] == '.' || buffer[length - 1] == ',')
            --length;
        buffer[length] = 0;
    }

    text.Append(buffer, length, false);
    // Added even when no multiplier follows, which keeps the number apart from the content's next
    // text.
    if (m_addSpaceAfterValue)
        text.Append(" ");
    text.Append(suffix);
}

// Content is taken unchecked, because ExpandContent copies unknown or unclosed placeholders as
// they stand.
void CParamValueToText::SetContent(const char* content)
{
    if (m_content == content)
        return;
    m_content = content;
    m_eventProvider.Notify();
}

void CParamValueToText::SetValueFormat(const char* valueFormat)
{
    if (!IsValueFormat(valueFormat) || m_valueFormat == valueFormat)
        return;
    m_valueFormat = valueFormat;
    m_eventProvider.Notify();
}

void CParamValueToText::SetValueSuffix(bool valueSuffix)
{
    if (m_valueSuffix == valueSuffix)
        return;
    m_valueSuffix = valueSuffix;
    m_eventProvider.Notify();
}

// A count below 1 switches off the rounding in FormatNumber.
void CParamValueToText::SetSignificantDigits(int digits)
{
    if (m_significantDigits == digits)
        return;
    m_significantDigits = digits;
    m_eventProvider.Notify();
}

void CParamValueToText::SetDropTrailingZeros(bool drop)
{
    if (m_dropTrailingZeros == drop)
        return;
    m_dropTrailingZeros = drop;
    m_eventProvider.Notify();
}

void CParamValueToText::SetAddSpaceAfterValue(bool add)
{
    if (m_addSpaceAfterValue == add)
        return;
    m_addSpaceAfterValue = add;
    m_eventProvider.Notify();
}

} // namespace Morvo::DataModel::Objects
