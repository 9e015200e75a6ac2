#pragma once

// The four-lane all-pass kernels of the half-band filter's blocks. Only for
// files kept free of contracted multiply-adds (the fused ones are written
// out), inside functions built for the 256-bit set with fused multiply-adds,
// or wider.
#include "effect/resampling/CHalfBandFilter.h"

#include <cstring>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

namespace PluginsFilters::HalfBandLanes
{

#pragma GCC push_options
#pragma GCC target("avx2,fma")

// Four lanes: chain A of two channels, then chain B of the same two.
using Quad = double __attribute__((vector_size(32)));

// CHalfBandFilter::Step over four lanes: u = c x + x1, then y = u - c y1,
// each rounded once. Everything a wide version reaches that takes or
// returns four lanes is inlined: a call would pass them one way in the wide
// version and expect them another in a plain callee.
[[gnu::always_inline]] inline Quad Step(Quad c, Quad x, Quad x1, Quad y1)
{
    return _mm256_fnmadd_pd(c, y1, _mm256_fmadd_pd(c, x, x1));
}

// CHalfBandFilter::ClearTiny over four lanes, without a branch.
[[gnu::always_inline]] inline Quad ClearTiny(Quad value)
{
    const Quad magnitude = _mm256_andnot_pd(_mm256_set1_pd(-0.0), value);
    return _mm256_and_pd(value, _mm256_cmp_pd(magnitude, _mm256_set1_pd(CHalfBandFilter::MemoryFloor), _CMP_NLT_UQ));
}

// The sections' coefficients and memories in locals, so that they stay in
// registers over the block: no store has to reach a later load. A section's
// input memory is the previous section's output memory, so only the first
// section's is kept apart.
template <int N>
struct TQuadChain
{
    static constexpr int Room = N > 0 ? N : 1;
    Quad c[Room];
    Quad x1;
    Quad y1[Room];

    [[gnu::always_inline]] TQuadChain(const double (*coefficients)[CHalfBandFilter::Lanes],
                                      const CHalfBandFilter::PairMemory& memory)
    {
        std::memcpy(&x1, memory.sections[0].x1, sizeof(Quad));
#pragma GCC unroll 6
        for (int i = 0; i < N; ++i)
        {
            std::memcpy(&c[i], coefficients[i], sizeof(Quad));
            std::memcpy(&y1[i], memory.sections[static_cast<std::size_t>(i)].y1, sizeof(Quad));
        }
    }

    // The memories back, the tiny ones cleared: the end of a block.
    [[gnu::always_inline]] void Store(CHalfBandFilter::PairMemory& memory) const
    {
        Quad x = ClearTiny(x1);
#pragma GCC unroll 6
        for (int i = 0; i < N; ++i)
        {
            const Quad y = ClearTiny(y1[i]);
            std::memcpy(memory.sections[static_cast<std::size_t>(i)].x1, &x, sizeof(Quad));
            std::memcpy(memory.sections[static_cast<std::size_t>(i)].y1, &y, sizeof(Quad));
            x = y;
        }
    }

    // The sections of CHalfBandFilter, four lanes wide.
    [[gnu::always_inline]] Quad Process(Quad x)
    {
        Quad previous = x1;
        x1 = x;
#pragma GCC unroll 6
        for (int i = 0; i < N; ++i)
        {
            const Quad y = Step(c[i], x, previous, y1[i]);
            previous = y1[i];
            y1[i] = y;
            x = y;
        }
        return x;
    }
};

#pragma GCC pop_options

} // namespace PluginsFilters::HalfBandLanes
#endif
