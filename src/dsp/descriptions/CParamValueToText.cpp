#include "dsp/descriptions/CParamValueToText.h"

#include "core/strings/ParamValueText.h"
#include "dsp/descriptions/ValueFormat.h"

#include <cmath>
#include <cstring>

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
} // namespace

double RoundToSignificantDigits(double x, int digits)
{
    if (!std::isfinite(x))
        return x;
    if (x < 0.0)
        return -RoundToSignificantDigits(-x, digits);
    if (x == 0.0)
        return 0.0;
    if (digits <= 0)
        return std::floor(x + 0.5);
    const int m = static_cast<int>(std::log10(x) + 1.0);
    const double s = std::pow(10.0, static_cast<double>(digits) - m);
    // Past double precision there is nothing left to round; this also keeps
    // a huge digit count from a skin from turning the value into NaN.
    if (!std::isfinite(x * s) || s == 0.0)
        return x;
    return std::floor(x * s + 0.5) / s;
}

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

bool CParamValueToText::TextToValue(const char* text, double* value) const
{
    return CoreUtilities::ParseParamValue(text, value, CoreUtilities::kParamTypeContinuous);
}

void CParamValueToText::ExpandContent(double value, Core::CCharString& text) const
{
    const char* pattern = m_content.GetString();
    const int length = m_content.GetLength();
    int position = 0;
    while (position < length)
    {
        const char* open = std::strchr(pattern + position, '{');
        if (!open)
            break;
        const int start = static_cast<int>(open - pattern);
        text.Append(pattern + position, start - position, false);
        if (open[1] == '{')
        {
            text.Append("{");
            position = start + 2;
            continue;
        }
        const char* close = std::strchr(open + 1, '}');
        if (!close)
        {
            position = start;
            break;
        }
        const int placeholderLength = static_cast<int>(close - open) + 1;
        ExpandPlaceholder(open, placeholderLength, value, text);
        position = start + placeholderLength;
    }
    if (position < length)
        text.Append(pattern + position, length - position, false);
}

void CParamValueToText::ExpandPlaceholder(const char* placeholder, int length, double value,
                                          Core::CCharString& text) const
{
    const int valueLength = static_cast<int>(sizeof kPlaceholderValue) - 1;
    if (length == valueLength && std::strncmp(placeholder, kPlaceholderValue, valueLength) == 0)
        FormatNumber(value, text);
    else
        text.Append(placeholder, length, false);
}

void CParamValueToText::FormatNumber(double value, Core::CCharString& text) const
{
    if (m_significantDigits >= 1)
        value = RoundToSignificantDigits(value, m_significantDigits);

    const char* suffix = "";
    if (m_valueSuffix && value > 0.0 && std::isfinite(value))
    {
        // Truncation toward zero of both the exponent and its third sets the
        // bands: 0.5 stays unscaled, 0.0005 becomes 0.5m.
        const int e = static_cast<int>(std::log10(value));
        const int q = e / 3;
        if (q >= -3 && q <= 4 && *kSuffixes[q + 3])
        {
            suffix = kSuffixes[q + 3];
            value *= static_cast<double>(kFactors[q + 3]);
        }
    }

    char buffer[kNumberBufferSize];
    int length = FormatValue(buffer, kNumberBufferSize, m_valueFormat.GetString(), value);

    if (m_dropTrailingZeros && length > 0 && std::strpbrk(buffer, ".,"))
    {
        const int keep = m_significantDigits >= 1 ? m_significantDigits + 1 : 1;
        while (length > keep && buffer[length - 1] == '0')
            --length;
        if (buffer[length - 1] == '.' || buffer[length - 1] == ',')
            --length;
        buffer[length] = 0;
    }

    text.Append(buffer, length, false);
    if (m_addSpaceAfterValue)
        text.Append(" ");
    text.Append(suffix);
}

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
