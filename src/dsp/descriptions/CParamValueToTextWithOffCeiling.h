#pragma once

#include "dsp/descriptions/CParamValueToText.h"

namespace Morvo::DataModel::Objects
{

// Shows a fixed text for values at or above a ceiling and reads that exact
// text back as the ceiling.
class CParamValueToTextWithOffCeiling : public CParamValueToText
{
public:
    CParamValueToTextWithOffCeiling(double ceiling, const char* valueFormat, const char* offText,
                                    bool valueSuffix, const char* content);
    CParamValueToTextWithOffCeiling(const CParamValueToTextWithOffCeiling& other) = default;

    void ValueToText(double value, char** text) const override;
    bool TextToValue(const char* text, double* value) const override;
    IParamValueToText* Clone() const override { return new CParamValueToTextWithOffCeiling(*this); }

    const char* GetOffText() const { return m_offText.GetString(); }
    double GetCeiling() const { return m_ceiling; }

private:
    Core::CCharString m_offText;
    double m_ceiling;
};

} // namespace Morvo::DataModel::Objects
