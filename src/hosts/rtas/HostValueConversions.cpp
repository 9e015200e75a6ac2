/*
 * Converts parameter values to the host's 32-bit control values and back, with a position from 0
 * to 1 as the step between. The two end-to-end functions only chain the single steps, so a change
 * to one step affects both the direct callers and the chain. A bounded copy for host text buffers
 * stands apart from these.
 */
#include "hosts/rtas/HostValueConversions.h"

#include "core/strings/SaturatingToInt.h"
#include "dsp/descriptions/IConstParamInfo.h"
#include "dsp/descriptions/IParamPositionMapper.h"
#include "plugin/midi/ControlPosition.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace MorvoExt::RTASPlugin
{

namespace
{
constexpr double kSpan = 4294967295.0;
constexpr double kOffset = 2147483648.0;
} // namespace

double HostValueToPosition(int32_t L)
{
    // Widening to double first avoids integer overflow. The lowest int32 gives exactly 0.0, the
    // highest exactly 1.0, and 0 lies just above 0.5.
    return (double(L) + kOffset) / kSpan;
}

// Position 0.5 gives floor(2147483647.5 - 2147483648 + 0.5) = 0. Rounding absorbs the tiny error
// of the division, so a host value sent through a position comes back unchanged.
int32_t PositionToHostValue(double position)
{
    const double clamped = std::clamp(position, 0.0, 1.0);
    // A NaN position (from a NaN parameter value) survives the clamp; it must
    // not reach a float-to-int conversion.
    return Morvo::CoreUtilities::SaturatingToInt(std::floor(kSpan * clamped - kOffset + 0.5), INT_MIN);
}

double ParamValueToPosition(const Morvo::DataModel::Objects::IConstParamInfo& info,
                            const Morvo::Audio::Plugin::IMIDICCSetting* setting, double value)
{
    if (setting)
        return Morvo::Audio::Plugin::ValueToControlPosition(info, *setting, value);
    return std::clamp(info.GetPositionMapper().ValueToPosition(value), 0.0, 1.0);
}

double PositionToParamValue(const Morvo::DataModel::Objects::IConstParamInfo& info,
                            const Morvo::Audio::Plugin::IMIDICCSetting* setting, double position)
{
    if (setting)
        return Morvo::Audio::Plugin::ControlPositionToValue(info, *setting, position);
    // The position is clamped before mapping here, whereas the way out clamps the mapper's result.
    return info.GetPositionMapper().PositionToValue(std::clamp(position, 0.0, 1.0));
}

int32_t ParamValueToHostValue(const Morvo::DataModel::Objects::IConstParamInfo& info,
                              const Morvo::Audio::Plugin::IMIDICCSetting* setting, double value)
{
    return PositionToHostValue(ParamValueToPosition(info, setting, value));
}

double HostValueToParamValue(const Morvo::DataModel::Objects::IConstParamInfo& info,
                             const Morvo::Audio::Plugin::IMIDICCSetting* setting, int32_t L)
{
    return PositionToParamValue(info, setting, HostValueToPosition(L));
}

void CopyTextBounded(const char* text, int32_t length, char* buffer)
{
    if (!buffer)
        return;
    // Even a length of 0 writes one byte, so a buffer that is not null needs room for the NUL.
    if (!text || length <= 0) {
        buffer[0] = '\0';
        return;
    }
    const size_t size = std::strlen(text);
    // A text that fits exactly takes length + 1 bytes with its NUL. For length 4, "Gain" is copied
    // whole as 5 bytes, while "Gains" is cut to "Gai".
    const size_t count = size <= size_t(length) ? size : size_t(length) - 1;
    std::memcpy(buffer, text, count);
    buffer[count] = '\0';
}

} // namespace MorvoExt::RTASPlugin
