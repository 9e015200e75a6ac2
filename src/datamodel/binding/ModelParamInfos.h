#pragma once

#include "dsp/descriptions/CParamInfo.h"

namespace Morvo::DataModel
{

// The descriptions of the parameters that publish a model object's own
// switches and settings (its enabled state, period, count...). Each takes
// the object's state as the default; value texts are owned by the result.
// The skin reader names the parameters and registers them.

// Two-state, "disabled;enabled".
Objects::CParamInfo MakeEnabledParamInfo(bool enabled);
// Two-state, "normal;reverse".
Objects::CParamInfo MakeReverseParamInfo(bool reversed);
// Whole milliseconds 0 to 1000000, unit "ms"; the default is the period the
// object had before its attribute was applied.
Objects::CParamInfo MakeRefreshTimeParamInfo(int periodMs);
// Two-state, "normal;diff".
Objects::CParamInfo MakeDiffModeParamInfo(bool diffMode);
// Two-state, "running;paused".
Objects::CParamInfo MakePausedParamInfo(bool paused);
// Whole numbers minCount to maxCount (the range is taken as given, even
// reversed); the default is `count` raised to minCount, then lowered to
// maxCount.
Objects::CParamInfo MakeCountParamInfo(int count, int minCount, int maxCount);
// Whole numbers 0 to 2147483647, for a count that is only read.
Objects::CParamInfo MakeConstCountParamInfo(int count);
// The whole model's awake state: two-state, default 1, "asleep;alive".
Objects::CParamInfo MakeAliveParamInfo();
// The settings panes' switches: two-state, default 0, no value texts.
Objects::CParamInfo MakePlainEnableParamInfo();

} // namespace Morvo::DataModel
