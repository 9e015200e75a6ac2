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

namespace detail
{
uint32_t LargestBits(const float* const* buffers, int count, int n);
#if defined(__x86_64__) || defined(__i386__)
uint32_t LargestBitsAVX2(const float* const* buffers, int count, int n);
#endif
} // namespace detail

// The largest MagnitudeBits among the first n samples of each of `count`
// buffers; 0 for none. One pass, whatever the bounds asked of it after.
// The instructions are chosen here: render asks twice a block.
inline uint32_t LargestMagnitudeBits(const float* const* buffers, int count, int n)
{
#if defined(__x86_64__) || defined(__i386__)
    if (__builtin_cpu_supports("avx2"))
        return detail::LargestBitsAVX2(buffers, count, n);
#endif
    return detail::LargestBits(buffers, count, n);
}

} // namespace Morvo::Math
