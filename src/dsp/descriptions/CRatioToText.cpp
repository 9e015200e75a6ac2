/*
 * Writes a ratio as a number against 1 and parses such texts back. Writing picks the form by
 * comparing the value with 0 and 1. Reading moves one pointer over the left side, the colon and
 * the right side, with null marking a failed step. The reader calls the writer to tell a rounded
 * text near one from the exact "1:1".
 */
#include "dsp/descriptions/CRatioToText.h"

#include "dsp/descriptions/ValueFormat.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace Morvo::DataModel::Objects
{

namespace
{
constexpr int kMaxRatioLength = 100;
constexpr char kInfiniteRatio[] = "oo:1";
} // namespace

CRatioToText::CRatioToText(const char* format) : m_format(IsValueFormat(format) ? format : kDefaultValueFormat) {}

CRatioToText::CRatioToText(const CRatioToText& other) : IParamValueToText(), m_format(other.m_format) {}

void CRatioToText::ValueToText(double value, char** text) const
{
    if (!text)
        return;
    // Room for the number and the two-character ":1" or "1:" beside it.
    char number[kMaxRatioLength - 1];
    Core::CCharString result;
    result.Reserve(kMaxRatioLength, false);
    if (value == 0.0)
    {
        result = kInfiniteRatio;
    }
    else if (value < 1.0)
    {
        // Negative values land here too: -0.5 puts -2 before the ":1".
        FormatValue(number, sizeof number, m_format.GetString(), 1.0 / value);
        result = number;
        result.Append(":1");
    }
    else if (value == 1.0)
    {
        result = "1:1";
    }
    else
    {
        FormatValue(number, sizeof number, m_format.GetString(), value);
        result = "1:";
        result.Append(number);
    }
    *text = result.Duplicate();
}

bool CRatioToText::TextToValue(const char* text, double* value) const
{
    if (!text || !value)
        return false;
    const char* format = m_format.GetString();
    const char* p = SkipBlanks(text);
    // "oo" is an infinite a.
    double a = INFINITY;
    const char* past = MatchLiteral(p, "oo");
    if (!past)
    {
        // A text that ends after its first number is the value itself, so "0.25" reads the same as
        // "4:1".
        past = ReadValue(p, format, &a);
        if (past && *past == '\0')
        {
            *value = a;
            return true;
        }
    }
    double b = 0.0;
    past = past ? MatchLiteral(past, ":") : nullptr;
    past = past ? ReadValue(past, format, &b) : nullptr;
    // An infinite a makes this 0, whatever finite b follows; a zero a gives infinity or NaN, which
    // the finite test rejects.
    const double ratio = b / a;
    if (!past || *past != '\0' || !std::isfinite(ratio))
        return false;
    // "1.00:1" is written for ratios just below one and "1:1.0" for those
    // just above: read them back beside one, where they show the same text.
    if (ratio == 1.0)
        for (const double beside : {std::nextafter(1.0, 0.0), std::nextafter(1.0, 2.0)})
        {
            char* written = nullptr;
            ValueToText(beside, &written);
            const std::unique_ptr<char[]> owned(written);
            const std::size_t length = written ? std::strlen(written) : 0;
            // With "%.2f", "1:1" matches neither neighbour's text and stays exactly 1, while
            // "1:1.00" matches the upper one.
            if (length > 0 && std::strncmp(p, written, length) == 0 && *SkipBlanks(p + length) == '\0')
            {
                *value = beside;
                return true;
            }
        }
    *value = ratio;
    return true;
}

} // namespace Morvo::DataModel::Objects
