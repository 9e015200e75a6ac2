#pragma once

#include "dsp/descriptions/CParamValueToText.h"

namespace Morvo::DataModel::Objects
{

// Shows a fixed text (such as "Off") for values at or below a threshold and
// reads that exact text back as the threshold.
class CParamValueToTextWithOffThreshold : public CParamValueToText
{
public:
    CParamValueToTextWithOffThreshold(double threshold, const char* valueFormat, const char* offText,
                                      bool valueSuffix, const char* content);
    CParamValueToTextWithOffThreshold(const CParamValueToTextWithOffThreshold& other) = default;

    void ValueToText(double value, char** text) const override;
    bool TextToValue(const char* text, double* value) const override;
    IParamValueToText* Clone() const override { return new CParamValueToTextWithOffThreshold(*this); }

    const char* GetOffText() const { return m_offText.GetString(); }
    double GetThreshold() const { return m_threshold; }

private:
    Core::CCharString m_offText;
    double m_threshold;
};

} // namespace Morvo::DataModel::Objects
