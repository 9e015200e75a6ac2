#pragma once

#include <cstdint>

namespace Morvo::DataModel::Objects
{
class IConstParamInfo;
}

namespace Morvo::Audio::Plugin
{
class IMIDICCSetting;
}

namespace MorvoExt::RTASPlugin
{

// The three scales a host control crosses: the parameter's value, a control
// position in [0, 1] shaped by the parameter's control setting, and the
// host's 32-bit control value. Any thread; nothing allocates.

// p = (L + 2^31) / (2^32 - 1).
double HostValueToPosition(int32_t L);
// The position clamped to [0, 1] and spread over the int32 range, rounded
// half up; NaN gives the host value of position 0.
int32_t PositionToHostValue(double position);

// Through the control setting's range and response curve; without a setting
// through the parameter's position mapper alone.
double ParamValueToPosition(const Morvo::DataModel::Objects::IConstParamInfo& info,
                            const Morvo::Audio::Plugin::IMIDICCSetting* setting, double value);
double PositionToParamValue(const Morvo::DataModel::Objects::IConstParamInfo& info,
                            const Morvo::Audio::Plugin::IMIDICCSetting* setting, double position);

// L(v) and its way back.
int32_t ParamValueToHostValue(const Morvo::DataModel::Objects::IConstParamInfo& info,
                              const Morvo::Audio::Plugin::IMIDICCSetting* setting, double value);
double HostValueToParamValue(const Morvo::DataModel::Objects::IConstParamInfo& info,
                             const Morvo::Audio::Plugin::IMIDICCSetting* setting, int32_t L);

// Copies text into a host buffer of the given length: a null buffer is left
// alone, a null text gives "", a text of at most length characters is copied
// with its NUL, a longer one is cut to length - 1 characters and a NUL. A
// length of 0 or less gives "".
void CopyTextBounded(const char* text, int32_t length, char* buffer);

} // namespace MorvoExt::RTASPlugin
