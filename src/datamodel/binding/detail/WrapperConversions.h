#pragma once

#include "core/strings/SaturatingToInt.h"

#include <cfloat>
#include <cmath>
#include <type_traits>

namespace Morvo::DataModel::detail
{

// Values cross the binding layer as double: a bool reads as 0 or 1, an int
// or enumeration exactly, a float widened.
template <class V>
double PropertyToDouble(V value)
{
    if constexpr (std::is_same_v<V, bool>)
        return value ? 1.0 : 0.0;
    else if constexpr (std::is_enum_v<V>)
        return static_cast<double>(static_cast<std::underlying_type_t<V>>(value));
    else
    {
        static_assert(std::is_same_v<V, int> || std::is_same_v<V, float> || std::is_same_v<V, double>,
                      "a bound property is bool, int, an enumeration, float or double");
        return static_cast<double>(value);
    }
}

// Rounds to the nearest float the way the hardware does, without the
// undefined behaviour of casting a double beyond the float range.
inline float RoundToFloat(double value)
{
    // Halfway between FLT_MAX and the next power of two: at and above it the
    // nearest float is infinity.
    constexpr double kOverflow = 0x1.ffffffp127;
    if (std::isfinite(value) && std::fabs(value) > FLT_MAX)
    {
        const float magnitude = std::fabs(value) >= kOverflow ? INFINITY : FLT_MAX;
        return value < 0.0 ? -magnitude : magnitude;
    }
    return static_cast<float>(value);
}

// A written double becomes the setter's type: a bool is true unless the value
// equals 0 (NaN is true), an int is truncated toward zero and saturates (NaN
// gives 0), a float is rounded to the nearest.
template <class S>
S DoubleToProperty(double value)
{
    if constexpr (std::is_same_v<S, bool>)
        return value != 0.0;
    else if constexpr (std::is_same_v<S, int>)
        return CoreUtilities::SaturatingToInt(value, 0);
    else if constexpr (std::is_enum_v<S>)
        return static_cast<S>(CoreUtilities::SaturatingToInt(value, 0)); // unclamped, as an int setter
    else if constexpr (std::is_same_v<S, float>)
        return RoundToFloat(value);
    else
    {
        static_assert(std::is_same_v<S, double>, "a bound setter takes bool, int, float or double");
        return value;
    }
}

} // namespace Morvo::DataModel::detail
