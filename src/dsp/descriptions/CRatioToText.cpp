#include "dsp/descriptions/CRatioToText.h"

#include "core/strings/CStringTokenizer.h"
#include "core/strings/ParamValueText.h"
#include "core/strings/StringFunctions.h"
#include "dsp/descriptions/ValueFormat.h"

#include <cstring>

namespace Morvo::DataModel::Objects
{

namespace
{
constexpr int kMaxRatioLength = 100;
constexpr char kInfiniteRatio[] = "oo:1";

// Reads a whole token as far as a number reaches; false when nothing was read.
bool ReadNumber(const Core::CCharString& token, double& value)
{
    return CoreUtilities::ParseDouble(token.GetString(), &value) > 0;
}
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
    if (std::strncmp(text, kInfiniteRatio, sizeof kInfiniteRatio - 1) == 0)
    {
        *value = 0.0;
        return true;
    }
    const Core::CCharString source(text);
    CoreUtilities::CStringTokenizer tokenizer(source, ':');
    tokenizer.First();
    double a = 0.0;
    if (!tokenizer.IsEnd() && ReadNumber(tokenizer.GetToken(), a) && a != 0.0)
    {
        tokenizer.Next();
        double b = 0.0;
        if (!tokenizer.IsEnd() && ReadNumber(tokenizer.GetToken(), b))
        {
            *value = b / a;
            return true;
        }
    }
    return CoreUtilities::ParseParamValue(text, value, CoreUtilities::kParamTypeContinuous);
}

} // namespace Morvo::DataModel::Objects
