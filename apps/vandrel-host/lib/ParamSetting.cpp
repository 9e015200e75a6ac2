/*
 * Turns one "Name=value" text into a parameter index and a value the effect's own range accepts.
 * The text is split at the first equals sign, the name is matched against the effect's parameters,
 * and the value is read as a number first and as a list item's display text second. The result is
 * written only on success, so a caller can parse all settings before it applies any of them.
 */
#include "ParamSetting.h"

#include "IEffectProcessor.h"

#include "dsp/descriptions/IConstParamInfo.h"
#include "dsp/descriptions/IParamValueToText.h"

#include <charconv>
#include <cmath>
#include <memory>

namespace VandrelHost
{

namespace
{
char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameIgnoringCase(const std::string& a, const char* b)
{
    if (!b)
        return false;
    size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return i == a.size() && b[i] == '\0';
}

std::string Trim(const std::string& text)
{
    // Blank text must return early: substr with npos as its start would throw.
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The whole text as a number in the classic notation, whatever the locale.
bool ParseNumber(const std::string& text, double& value)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    // from_chars accepts a minus sign but no plus, so a leading plus is skipped here.
    if (begin != end && *begin == '+')
        ++begin;
    const auto result = std::from_chars(begin, end, value);
    // The whole text must be used up: "12 dB" reads as 12 but stops at the blank, so it is no
    // number.
    return result.ec == std::errc() && result.ptr == end;
}

std::string Number(double value)
{
    // The shortest text that reads back as the same double has at most 24 characters, so 32
    // suffice. It is not null-terminated, hence the end pointer below.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof(text), value);
    return std::string(text, result.ptr);
}

// A list parameter's item named `text`.
bool FindItem(const Morvo::DataModel::Objects::IConstParamInfo& info, const std::string& text, double& value)
{
    const int type = info.GetType();
    if (type != Morvo::DataModel::Objects::kParamBoolean && type != Morvo::DataModel::Objects::kParamInteger)
        return false;
    // Rounds inwards so that no value lies outside the range: 0.5 to 3.2 tries 1, 2 and 3.
    const double min = std::ceil(info.GetMin());
    const double max = std::floor(info.GetMax());
    // Stops after 4096 values, so a very wide integer range cannot hold up the command.
    for (double v = min; v <= max && v - min < 4096.0; v += 1.0)
    {
        char* item = nullptr;
        info.GetValueToText().ValueToText(v, &item);
        const std::unique_ptr<char[]> owned(item);
        if (SameIgnoringCase(text, item))
        {
            value = v;
            return true;
        }
    }
    return false;
}
} // namespace

bool ParseParamSetting(const IEffectProcessor& effect, const std::string& text, CParamSetting& setting,
                       std::string& error)
{
    const size_t equals = text.find('=');
    if (equals == std::string::npos)
    {
        error = "--set needs \"Name=value\", got \"" + text + "\"";
        return false;
    }
    const std::string name = Trim(text.substr(0, equals));
    const std::string valueText = Trim(text.substr(equals + 1));
    int index = -1;
    // The loop ends at the first match, so of two parameters with the same name the lower index
    // wins.
    for (int i = 0; i < effect.GetParamsCount() && index < 0; ++i)
        if (SameIgnoringCase(name, effect.GetParamInfo(i).GetName()))
            index = i;
    if (index < 0)
    {
        error = "unknown parameter \"" + name + "\"";
        return false;
    }
    const auto& info = effect.GetParamInfo(index);
    const std::string quoted = std::string("\"") + info.GetName() + "\"";
    double value = 0.0;
    if (!ParseNumber(valueText, value))
    {
        // Numbers come first, so an item whose text is itself a number is taken as that parameter
        // value, not looked up.
        if (FindItem(info, valueText, value))
        {
            setting = CParamSetting{index, value};
            return true;
        }
        error = quoted + ": \"" + valueText + "\" is neither a number nor one of its values";
        return false;
    }
    // from_chars also reads "inf" and "nan". This test must precede the range check, since NaN
    // compares false with both limits and would pass it.
    if (!std::isfinite(value))
    {
        error = quoted + ": the value must be a finite number";
        return false;
    }
    if (value < info.GetMin() || value > info.GetMax())
    {
        error = quoted + ": " + valueText + " is outside " + Number(info.GetMin()) + " to " +
                Number(info.GetMax());
        return false;
    }
    setting = CParamSetting{index, value};
    return true;
}

} // namespace VandrelHost
