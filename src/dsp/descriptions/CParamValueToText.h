#pragma once

#include "core/events/CEventProvider.h"
#include "core/strings/CCharString.h"
#include "dsp/descriptions/IParamValueToText.h"

namespace Morvo::DataModel::Objects
{

// Pattern-based converter: the content pattern with each "{value}" replaced
// by the formatted number (unit multipliers such as "k" and "m", significant
// digits, trailing zeros). Text to value reads what value to text writes:
// the number in its format, the multiplier when the converter writes one
// ("22.0 k" is 22000) and the content's text around the first "{value}",
// blanks between them free and the content's text optional, so a bare number
// reads too. Nothing else may follow the number ("5abc" does not read). The
// setters notify through the event provider only on a change; copies get a
// provider of their own.
//
// The value format comes from skins and reaches printf: only a format
// accepted by IsValueFormat is taken (a constructor falls back to "%.2f", a
// setter keeps the previous one).
class CParamValueToText : public virtual IParamValueToText
{
public:
    CParamValueToText(const char* valueFormat, bool valueSuffix, const char* content);
    CParamValueToText(const CParamValueToText& other);
    CParamValueToText& operator=(const CParamValueToText&) = delete;
    ~CParamValueToText() override = default;

    void ValueToText(double value, char** text) const override;
    bool TextToValue(const char* text, double* value) const override;
    IParamValueToText* Clone() const override { return new CParamValueToText(*this); }

    void SetContent(const char* content);
    void SetValueFormat(const char* valueFormat);
    void SetValueSuffix(bool valueSuffix);
    void SetSignificantDigits(int digits);
    void SetDropTrailingZeros(bool drop);
    void SetAddSpaceAfterValue(bool add);

    const char* GetContent() const { return m_content.GetString(); }
    const char* GetValueFormat() const { return m_valueFormat.GetString(); }
    bool GetValueSuffix() const { return m_valueSuffix; }
    int GetSignificantDigits() const { return m_significantDigits; }
    bool GetDropTrailingZeros() const { return m_dropTrailingZeros; }
    bool GetAddSpaceAfterValue() const { return m_addSpaceAfterValue; }
    // Text displays connect here to redraw when the format changes.
    Core::IEventProvider& GetEventProvider() const { return m_eventProvider; }

    // Appends the formatted number for `value` to `text`.
    void FormatNumber(double value, Core::CCharString& text) const;

protected:
    // Appends the expansion of one placeholder ("{" to "}" inclusive, `length`
    // characters, not terminated). The base expands "{value}" and copies any
    // other placeholder unchanged; derived converters add their own.
    virtual void ExpandPlaceholder(const char* placeholder, int length, double value,
                                   Core::CCharString& text) const;

    // The content pattern expanded for `value`.
    void ExpandContent(double value, Core::CCharString& text) const;

    // For derived converters whose own state changes how values read.
    void NotifyChanged() const { m_eventProvider.Notify(); }

private:
    // With `after`, the first "{value}" ends `text` unexpanded and the rest of
    // the content goes to *after: the texts that surround the number.
    void ExpandContent(double value, Core::CCharString& text, Core::CCharString* after) const;

    Core::CCharString m_content;
    Core::CCharString m_valueFormat;
    bool m_valueSuffix;
    mutable Core::CEventProvider m_eventProvider;
    int m_significantDigits = -1;
    bool m_dropTrailingZeros = false;
    bool m_addSpaceAfterValue = false;
};

// x rounded to `digits` significant digits (floor(x * s + 0.5) / s with
// s = 10^(digits - m), m the truncated digit count before the point, so
// values below 0.1 keep fewer digits); digits <= 0 rounds to a whole number.
// A non-finite x is returned unchanged.
double RoundToSignificantDigits(double x, int digits);

} // namespace Morvo::DataModel::Objects
