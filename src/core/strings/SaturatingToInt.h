#pragma once

#include <climits>
#include <cmath>

namespace Morvo::CoreUtilities
{

// Converts a double that came from outside (a preset, a skin, a host, typed
// text) to int without undefined behaviour: the fraction is truncated toward
// zero, NaN gives `nanValue`, and infinities and values beyond the int range
// give INT_MIN or INT_MAX.
constexpr int SaturatingToInt(double x, int nanValue)
{
    if (x != x)
        return nanValue;
    if (x >= 2147483648.0)
        return INT_MAX;
    if (x <= -2147483649.0)
        return INT_MIN;
    return static_cast<int>(x);
}

} // namespace Morvo::CoreUtilities
