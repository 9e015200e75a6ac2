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
[[gnu::always_inline]] inline uint32_t LargestBits(const float* const* buffers, int count, int n)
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

#if defined(__x86_64__) || defined(__i386__)
[[gnu::target("avx2")]] uint32_t LargestBits256(const float* const* buffers, int count, int n)
{
    return LargestBits<16>(buffers, count, n);
}
#endif

} // namespace

uint32_t LargestMagnitudeBits(const float* const* buffers, int count, int n)
{
#if defined(__x86_64__) || defined(__i386__)
    if (__builtin_cpu_supports("avx2"))
        return LargestBits256(buffers, count, n);
#endif
    return LargestBits<8>(buffers, count, n);
}

} // namespace Morvo::Math
