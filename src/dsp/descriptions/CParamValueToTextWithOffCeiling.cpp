/*
 * Puts one fixed text in front of the base converter in both directions; what it doesn't cover
 * goes on to the base.
 */
#include "dsp/descriptions/CParamValueToTextWithOffCeiling.h"

#include "core/strings/StringFunctions.h"

namespace Morvo::DataModel::Objects
{

CParamValueToTextWithOffCeiling::CParamValueToTextWithOffCeiling(double ceiling, const char* valueFormat,
                                                                     const char* offText, bool valueSuffix,
                                                                     const char* content)
    : CParamValueToText(valueFormat, valueSuffix, content), m_offText(offText), m_ceiling(ceiling)
{
}

void CParamValueToTextWithOffCeiling::ValueToText(double value, char** text) const
{
    // A NaN compares false here and so goes to the base, as does a null `text`.
    if (text && value >= m_ceiling)
        *text = m_offText.Duplicate();
    else
        CParamValueToText::ValueToText(value, text);
}

bool CParamValueToTextWithOffCeiling::TextToValue(const char* text, double* value) const
{
    // The trip back loses the excess: with a ceiling of 10, 12 is shown as the fixed text and
    // reads as 10.
    if (text && value && CoreUtilities::StringEquals(text, m_offText.GetString()))
    {
        *value = m_ceiling;
        return true;
    }
    return CParamValueToText::TextToValue(text, value);
}

} // namespace Morvo::DataModel::Objects
