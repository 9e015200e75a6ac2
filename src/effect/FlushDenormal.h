#pragma once

#include <bit>
#include <cstdint>

namespace PluginsFilters
{

// Zero and subnormals, and the smallest normals (biased exponent 0 or 1),
// become +0. Recursive filters decaying towards silence would otherwise run
// on subnormals, which are many times slower on most processors. Applied
// after every recursive section and gain stage of the effect.
inline double FlushDenormal(double value)
{
    const std::uint64_t exponent = (std::bit_cast<std::uint64_t>(value) >> 52) & 0x7FF;
    return exponent <= 1 ? 0.0 : value;
}

} // namespace PluginsFilters
