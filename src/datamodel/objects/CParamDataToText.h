#pragma once

#include "dsp/descriptions/CParamInfo.h"
#include "dsp/descriptions/CParamValueToText.h"

namespace Morvo::DataModel::Objects
{

// A pattern converter that also shows a parameter description it keeps a
// copy of: "{unit}", "{name}", "{comment}", "{min}", "{max}", "{default}" and
// "{text_value}" (the description's own text for the value) besides the
// base's "{value}". Numbers use the base's number format. Until SetParamInfo
// the description is blank (real, 0..0, no texts). Reading asks the
// description's own converter first, then reads a number of its type.
class CParamDataToText : public CParamValueToText
{
public:
    CParamDataToText(const char* valueFormat, bool valueSuffix, const char* content);
    // The base part only: a copy starts with a blank description.
    CParamDataToText(const CParamDataToText& other);

    bool TextToValue(const char* text, double* value) const override;
    IParamValueToText* Clone() const override { return new CParamDataToText(*this); }

    // Copies `info` and fires the base's change event.
    void SetParamInfo(const IConstParamInfo& info);
    const IConstParamInfo& GetParamInfo() const { return m_info; }

protected:
    void ExpandPlaceholder(const char* placeholder, int length, double value,
                           Core::CCharString& text) const override;

private:
    CParamInfo m_info;
};

} // namespace Morvo::DataModel::Objects
