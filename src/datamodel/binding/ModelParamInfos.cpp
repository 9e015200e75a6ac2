/*
 * Builds parameter descriptions in two shapes, a switch from 0 to 1 and a range of whole numbers.
 * The public functions choose the shape, its texts or unit, and the default.
 */
#include "datamodel/binding/ModelParamInfos.h"

#include "dsp/descriptions/CEnumToText.h"

#include <algorithm>
#include <climits>

namespace Morvo::DataModel
{

namespace
{

using Objects::CParamInfo;

// Texts run in state order, the one for 0 first: MakePausedParamInfo(true) has default 1.0, which
// stands for "paused".
CParamInfo MakeSwitch(bool state, const char* texts)
{
    return CParamInfo(Objects::kParamBoolean, 0.0, 1.0, state ? 1.0 : 0.0,
                      nullptr, nullptr, nullptr,
                      texts ? new Objects::CEnumToText(texts, 0) : nullptr);
}

CParamInfo MakeWhole(double min, double max, double defaultValue,
                     const char* unit)
{
    return CParamInfo(Objects::kParamInteger, min, max, defaultValue, nullptr,
                      unit, nullptr);
}

} // namespace

CParamInfo MakeEnabledParamInfo(bool enabled)
{
    return MakeSwitch(enabled, "disabled;enabled");
}

CParamInfo MakeReverseParamInfo(bool reversed)
{
    return MakeSwitch(reversed, "normal;reverse");
}

CParamInfo MakeRefreshTimeParamInfo(int periodMs)
{
    return MakeWhole(0.0, 1000000.0, periodMs, "ms");
}

CParamInfo MakeDiffModeParamInfo(bool diffMode)
{
    return MakeSwitch(diffMode, "normal;diff");
}

CParamInfo MakePausedParamInfo(bool paused)
{
    return MakeSwitch(paused, "running;paused");
}

// A count of 12 in the range 1 to 8 gives 8. In the reversed range 8 to 1, a count of 5 is raised
// to 8, then lowered to 1.
CParamInfo MakeCountParamInfo(int count, int minCount, int maxCount)
{
    // Not std::clamp: a reversed range is the skin's to give.
    const int value = std::min(std::max(count, minCount), maxCount);
    return MakeWhole(minCount, maxCount, value, nullptr);
}

CParamInfo MakeConstCountParamInfo(int count)
{
    // A double holds INT_MAX exactly, so the upper bound is not rounded.
    return MakeWhole(0.0, INT_MAX, count, nullptr);
}

CParamInfo MakeAliveParamInfo()
{
    return MakeSwitch(true, "asleep;alive");
}

CParamInfo MakePlainEnableParamInfo()
{
    return MakeSwitch(false, nullptr);
}

} // namespace Morvo::DataModel
