/*
 * Tries a fixed text first, for low values when writing and for an exact match when reading, and
 * leaves the rest to the base converter.
 */
#include "dsp/descriptions/CParamValueToTextWithOffThreshold.h"

#include "core/strings/StringFunctions.h"

namespace Morvo::DataModel::Objects
{

CParamValueToTextWithOffThreshold::CParamValueToTextWithOffThreshold(double threshold, const char* valueFormat,
                                                                     const char* offText, bool valueSuffix,
                                                                     const char* content)
    : CParamValueToText(valueFormat, valueSuffix, content), m_offText(offText), m_threshold(threshold)
{
}

void CParamValueToTextWithOffThreshold::ValueToText(double value, char** text) const
{
    // With a threshold of -60, both -60 and -75 give the fixed text; a NaN goes to the base.
    if (text && value <= m_threshold)
        *text = m_offText.Duplicate();
    else
        CParamValueToText::ValueToText(value, text);
}

bool CParamValueToTextWithOffThreshold::TextToValue(const char* text, double* value) const
{
    // Tested first, so the fixed text wins even where the base could read it.
    if (text && value && CoreUtilities::StringEquals(text, m_offText.GetString()))
    {
        *value = m_threshold;
        return true;
    }
    return CParamValueToText::TextToValue(text, value);
}

} // namespace Morvo::DataModel::Objects
