#include "math/samples/MagnitudeBits.h"

#include <algorithm>
#include <cstring>

namespace Morvo::Math
{

namespace
{

// `Lanes` independent maxima and no branch, so that the compiler takes them
// a vector at a time; one reduction for all the buffers.
template <int Lanes>
[[gnu::always_inline]] inline uint32_t Largest(const float* const* buffers, int count, int n)
{
    constexpr uint32_t kMagnitude = 0x7fffffffu;
    uint32_t lanes[Lanes] = {};
    uint32_t largest = 0;
    for (int c = 0; c < count; ++c) {
        const float* samples = buffers[c];
        int i = 0;
        for (; i + Lanes <= n; i += Lanes)
            for (int k = 0; k < Lanes; ++k) {
                uint32_t bits;
                std::memcpy(&bits, samples + i + k, sizeof bits);
                lanes[k] = std::max(lanes[k], bits & kMagnitude);
            }
        for (; i < n; ++i) {
            uint32_t bits;
            std::memcpy(&bits, samples + i, sizeof bits);
            largest = std::max(largest, bits & kMagnitude);
        }
    }
    for (const uint32_t lane : lanes)
        largest = std::max(largest, lane);
    return largest;
}

} // namespace

namespace detail
{

uint32_t LargestBits(const float* const* buffers, int count, int n)
{
    return Largest<8>(buffers, count, n);
}

#if defined(__x86_64__) || defined(__i386__)
[[gnu::target("avx2")]] uint32_t LargestBitsAVX2(const float* const* buffers, int count, int n)
{
    return Largest<16>(buffers, count, n);
}
#endif

} // namespace detail

} // namespace Morvo::Math
