#pragma once

#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace PluginsFilters
{

// Two channels' samples side by side, so that one instruction filters both
// and the two chains of dependent operations overlap.
using DoublePair = double __attribute__((vector_size(16)));
using DoublePairBits = std::int64_t __attribute__((vector_size(16)));

// Lane-wise FlushDenormal: zero and magnitudes below 2^-1021 (biased
// exponent 0 or 1) become +0; NaN and infinities stay. The check is a
// branch, so the value itself does not wait for it.
inline DoublePair FlushDenormalPair(DoublePair value)
{
    const DoublePairBits bits = std::bit_cast<DoublePairBits>(value);
    const DoublePair magnitude = std::bit_cast<DoublePair>(bits & INT64_MAX);
    const DoublePairBits tiny = magnitude < 0x1p-1021;
#if defined(__SSE2__)
    const bool any = _mm_movemask_pd(std::bit_cast<__m128d>(tiny)) != 0;
#else
    const bool any = (tiny[0] | tiny[1]) != 0;
#endif
    if (!any)
        return value;
    return std::bit_cast<DoublePair>(bits & ~tiny);
}

} // namespace PluginsFilters
