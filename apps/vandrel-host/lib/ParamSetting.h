#pragma once

#include <string>

namespace VandrelHost
{

class IEffectProcessor;

// One "Name=value" from the command line, checked against the effect.
struct CParamSetting
{
    int index = -1;
    double value = 0.0;
};

// Names match ignoring ASCII case; the value is a number in the parameter's
// unit (classic "C" notation, finite, within the range) or, for a list, one
// of its items ("4x"). On failure returns false with a one-line reason.
bool ParseParamSetting(const IEffectProcessor& effect, const std::string& text, CParamSetting& setting,
                       std::string& error);

} // namespace VandrelHost
