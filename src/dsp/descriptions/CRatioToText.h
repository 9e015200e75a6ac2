#pragma once

#include "core/strings/CCharString.h"
#include "dsp/descriptions/IParamValueToText.h"

namespace Morvo::DataModel::Objects
{

// Shows ratios: 0 as "oo:1", values below 1 as "<1/v>:1", 1 as "1:1" and
// values above 1 as "1:<v>", the number in the converter's format. Texts
// stay within 100 characters. An unsafe format falls back to "%.2f".
class CRatioToText : public virtual IParamValueToText
{
public:
    explicit CRatioToText(const char* format);
    CRatioToText(const CRatioToText& other);
    CRatioToText& operator=(const CRatioToText&) = delete;

    void ValueToText(double value, char** text) const override;
    // "oo:1" reads 0, "a:b" reads b / a (a not 0) and a lone number itself,
    // numbers in the converter's format, blanks around them free; nothing
    // else may follow. The ratios shown as "1.00:1" and "1:1.0" read just
    // below and just above 1, not 1 (shown "1:1").
    bool TextToValue(const char* text, double* value) const override;
    IParamValueToText* Clone() const override { return new CRatioToText(*this); }

    const char* GetFormat() const { return m_format.GetString(); }

private:
    Core::CCharString m_format;
};

} // namespace Morvo::DataModel::Objects
