#pragma once

#include "core/strings/SaturatingToInt.h"

#include <climits>
#include <cmath>

namespace Morvo::Layout::detail
{

// Flex and relative sizes come from skins. These helpers keep NaN, infinity
// and out-of-range products away from every integer conversion; the options
// themselves keep what was set.

// A flex that takes part in sharing space: negative and non-finite count as 0.
inline double UsableFlex(float flex)
{
    return std::isfinite(flex) && flex > 0.0f ? flex : 0.0;
}

// True when a relative size asks for a fraction of the parent: 0 or more and
// finite.
inline bool HasRelative(float relative)
{
    return std::isfinite(relative) && relative >= 0.0f;
}

// inner × relative, truncated, clamped to the int range.
inline int ScaleRelative(int inner, float relative)
{
    return CoreUtilities::SaturatingToInt(static_cast<double>(inner) * relative, 0);
}

// Rounds half away from zero, then truncates, saturating at the int range.
inline int Nearest(double value)
{
    return CoreUtilities::SaturatingToInt(value >= 0.0 ? value + 0.5 : value - 0.5, 0);
}

inline int ClampToInt(long long value)
{
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

inline int AddClamped(int a, long long b)
{
    return ClampToInt(static_cast<long long>(a) + b);
}

// Offset of an item of `length` inside a span of `span` with a margin: 0 puts
// it at the start, 2 at the end, anything else centres it on the whole span
// (margins play no part in centring).
inline int AlignIn(int alignment, int span, int margin, int length)
{
    switch (alignment)
    {
    case 0:
        return margin;
    case 2:
        return ClampToInt(static_cast<long long>(span) - margin - length);
    default:
        return ClampToInt((static_cast<long long>(span) - length) / 2);
    }
}

// How far the internal alignment moves a run of content that is `spare`
// pixels shorter (or, negative, longer) than its box.
inline long long InternalShift(int alignment, long long spare)
{
    switch (alignment)
    {
    case 0:
        return 0;
    case 2:
        return spare;
    default:
        return spare / 2;
    }
}

} // namespace Morvo::Layout::detail
