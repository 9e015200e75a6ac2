#pragma once

namespace Morvo::DataModel::Objects
{

// Turns a parameter value into display text and typed text back into a
// value. Texts may come from skins, presets or the keyboard: an unreadable or
// null text makes TextToValue return false and leaves *value alone.
class IParamValueToText
{
public:
    // *text receives a new[] string that the caller delete[]s.
    virtual void ValueToText(double value, char** text) const = 0;
    virtual bool TextToValue(const char* text, double* value) const = 0;
    // A new copy owned by the caller.
    virtual IParamValueToText* Clone() const = 0;
    virtual ~IParamValueToText() = default;
};

} // namespace Morvo::DataModel::Objects
