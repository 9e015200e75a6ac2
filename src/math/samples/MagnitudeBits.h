#pragma once

#include <bit>
#include <cstdint>

namespace Morvo::Math
{

// A float's magnitude as its bits: ordered as the magnitudes are, a NaN's
// above an infinity's above every finite one's.
constexpr uint32_t MagnitudeBits(float value)
{
    return std::bit_cast<uint32_t>(value) & 0x7fffffffu;
}

// The largest MagnitudeBits among the first n samples of each of `count`
// buffers; 0 for none. One pass, whatever the bounds asked of it after.
uint32_t LargestMagnitudeBits(const float* const* buffers, int count, int n);

} // namespace Morvo::Math
