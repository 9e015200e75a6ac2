#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace VandrelHost
{

class CPluginInstance;

// How the host names controls and reads values typed for them: a value is
// text the plug-in parses ("12 dB", "4x"), "@p" for a position p in 0..1
// or "#L" for a raw host value.
class CControlValue
{
public:
    // The control whose full name equals `name` in any case, else the only
    // one whose name starts with it; -1 when none or several match, with
    // the reason in `err`.
    static int FindControl(const CPluginInstance& instance, std::string_view name, std::string* err = nullptr);

    // The host value for `text`; false with the reason in `err` when the
    // text does not parse or lies outside the control's range.
    static bool Parse(const CPluginInstance& instance, int n, std::string_view text, int32_t& L,
                      std::string* err = nullptr);

    // L = floor(4294967295 p - 2147483648 + 0.5) for p in 0..1.
    static int32_t FromPosition(double p);

    // "Name=value" split at its first '='.
    static bool SplitSetting(std::string_view setting, std::string& name, std::string& value);
};

} // namespace VandrelHost
