#pragma once

// The four-lane all-pass kernels of the half-band filter, for wide loops
// that run filters of several stages side by side (the oversampled curve).
// Only for files kept free of fused multiply-adds, inside functions built
// for the 256-bit set or wider.
#include "effect/resampling/CHalfBandFilter.h"

#include <cstring>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

namespace PluginsFilters::HalfBandLanes
{

#pragma GCC push_options
#pragma GCC target("avx2")

// Four lanes: chain A of two channels, then chain B of the same two.
using Quad = double __attribute__((vector_size(32)));

// FlushDenormalPair over four lanes, lane by lane the same: a biased
// exponent of 0 or 1 is a magnitude below 2^-1021. Everything a wide
// version reaches that takes or returns four lanes is inlined: a call
// would pass them one way in the wide version and expect them another in
// a plain callee.
[[gnu::always_inline]] inline Quad FlushDenormalQuad(Quad value)
{
    const __m256i bits = __builtin_bit_cast(__m256i, value);
    const __m256i exponent = _mm256_and_si256(bits, _mm256_set1_epi64x(0x7FE0000000000000));
    const __m256i tiny = _mm256_cmpeq_epi64(exponent, _mm256_setzero_si256());
    if (__builtin_expect(_mm256_movemask_pd(_mm256_castsi256_pd(tiny)) == 0, 1))
        return value;
    return __builtin_bit_cast(Quad, _mm256_andnot_si256(tiny, bits));
}

// The sections' coefficients and memories in locals, so that they stay in
// registers over the block: no store has to reach a later load.
template <int N>
struct TQuadChain
{
    static constexpr int Room = N > 0 ? N : 1;
    Quad c[Room];
    Quad x1[Room];
    Quad y1[Room];

    [[gnu::always_inline]] TQuadChain(const double (*coefficients)[CHalfBandFilter::Lanes],
                                      const CHalfBandFilter::PairMemory& memory)
    {
#pragma GCC unroll 6
        for (int i = 0; i < N; ++i)
        {
            std::memcpy(&c[i], coefficients[i], sizeof(Quad));
            std::memcpy(&x1[i], memory.sections[static_cast<std::size_t>(i)].x1, sizeof(Quad));
            std::memcpy(&y1[i], memory.sections[static_cast<std::size_t>(i)].y1, sizeof(Quad));
        }
    }

    [[gnu::always_inline]] void Store(CHalfBandFilter::PairMemory& memory) const
    {
#pragma GCC unroll 6
        for (int i = 0; i < N; ++i)
        {
            std::memcpy(memory.sections[static_cast<std::size_t>(i)].x1, &x1[i], sizeof(Quad));
            std::memcpy(memory.sections[static_cast<std::size_t>(i)].y1, &y1[i], sizeof(Quad));
        }
    }

    // The arithmetic of CAllPassChain::Process, four lanes wide.
    [[gnu::always_inline]] Quad Process(Quad x)
    {
#pragma GCC unroll 6
        for (int i = 0; i < N; ++i)
        {
            const Quad y = FlushDenormalQuad(c[i] * x + (x1[i] - c[i] * y1[i]));
            x1[i] = x;
            y1[i] = y;
            x = y;
        }
        return x;
    }
};

#pragma GCC pop_options

} // namespace PluginsFilters::HalfBandLanes
#endif
