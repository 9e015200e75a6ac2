/*
 * Takes a two-channel signal up to four times its rate, through a curve and back down, in one loop
 * over frames. TransferFourTimes first tests whether the wide code applies and returns false
 * before changing anything if not. It then gathers the four filters, and RunWide512 picks the loop
 * built for their section count. TFrames works on its own copies of the filter memories and hands
 * each frame from step to step through small rings. RunFrames feeds it, lets the last frames drain
 * and then stores the memories back, which the next block depends on.
 */
#include "effect/core/FusedOversampling.h"

#include "effect/resampling/HalfBandLanes.h"
#include "effect/shaping/TransferLanes.h"

#include <algorithm>

namespace PluginsFilters::FusedOversampling
{

namespace
{
// Listed in the order the signal meets them. The lanes hold pointers to the filters' memories, so
// even a const CFilters lets TFrames::Store update the filters.
struct CFilters
{
    CHalfBandFilter::PairLanes outerUp;
    CHalfBandFilter::PairLanes innerUp;
    CHalfBandFilter::PairLanes innerDown;
    CHalfBandFilter::PairLanes outerDown;
};

// Mixes of 0 and 1 need no powers: the blend stays with ApplyPairs.
bool EndMixes(const double* mixes, int count)
{
    // A NaN mix differs from both 0 and 1 and so is refused; -0.0 passes as 0. With count 0 the
    // answer is true.
    for (int j = 0; j < count; ++j)
        if (mixes[j] != 0.0 && mixes[j] != 1.0)
            return false;
    return true;
}

#if defined(__x86_64__) || defined(__i386__)
#pragma GCC push_options
#pragma GCC target("avx512f,avx512vl,fma")

using HalfBandLanes::Quad;
using HalfBandLanes::TQuadChain;
using Eight = TransferLanes::TLanes<8>;

// Each filter does what its block would, in the same order, and the curve
// what ApplyPairs does to a frame's four pairs (StepShaped at mix 1, the
// input at mix 0); only the order across filters changes. A frame through
// all of them is one long chain of dependent steps, so each step works on
// its own frame, one behind the step before: the four recursions and the
// curve then overlap.
template <int N, bool Symmetric>
struct TFrames
{
    // Steps after the first, and the frames they are behind.
    static constexpr int Depth = 4;
    // Room for the frames between two steps, a power of two above Depth.
    static constexpr int Ring = 8;

    TQuadChain<N> outerUp;
    TQuadChain<N> innerUp;
    TQuadChain<N> innerDown;
    TQuadChain<N> outerDown;
    Quad outerUpGain;
    Quad innerUpGain;
    DoublePair innerDownGain;
    DoublePair outerDownGain;
    // Second-phase output of the last pair taken down, kept until the first phase of the next pair
    // arrives to be added to it.
    DoublePair innerZ;
    DoublePair outerZ;
    typename Eight::template TTransfer<Symmetric, true> curve;
    Eight::B active;
    // Unsigned, so that the remainder by a power of two is a plain mask: frame 9 uses slot 1,
    // which frame 1 left long before.
    [[gnu::always_inline]] static unsigned Slot(int j) { return static_cast<unsigned>(j) % Ring; }

    // Each step's frames for the next step.
    Quad middle[Ring];
    Eight::V high[Ring];
    Eight::V shaped[Ring];
    Quad low[Ring];

    // Adding a number to a zero vector puts it in each lane, which is how the gains are spread.
    [[gnu::always_inline]] TFrames(const CFilters& f, const CTransferFunction::Shape& shape, bool secondLane)
        : outerUp(f.outerUp.coefficients, *f.outerUp.memory), innerUp(f.innerUp.coefficients, *f.innerUp.memory),
          innerDown(f.innerDown.coefficients, *f.innerDown.memory),
          outerDown(f.outerDown.coefficients, *f.outerDown.memory), outerUpGain(Quad{} + f.outerUp.gain),
          innerUpGain(Quad{} + f.innerUp.gain), innerDownGain(DoublePair{} + f.innerDown.gain),
          outerDownGain(DoublePair{} + f.outerDown.gain), innerZ(f.innerDown.memory->z),
          outerZ(f.outerDown.memory->z), curve(shape), active(Eight::Active(secondLane))
    {
    }

    // Const because only the memories behind the pointers change. Left out, the next block would
    // start from the state before this one.
    [[gnu::always_inline]] void Store(const CFilters& f) const
    {
        f.innerDown.memory->z = CHalfBandFilter::ClearTiny(innerZ);
        f.outerDown.memory->z = CHalfBandFilter::ClearTiny(outerZ);
        outerUp.Store(*f.outerUp.memory);
        innerUp.Store(*f.innerUp.memory);
        innerDown.Store(*f.innerDown.memory);
        outerDown.Store(*f.outerDown.memory);
    }

    [[gnu::always_inline]] void UpOuter(int j, DoublePair x)
    {
        // Both phases start from the same sample: (a, b) goes in as (a, b, a, b). Lanes 0 and 1
        // come out as the earlier pair, lanes 2 and 3 as the later.
        middle[Slot(j)] = outerUp.Process(__builtin_shufflevector(x, x, 0, 1, 0, 1)) * outerUpGain;
    }

    [[gnu::always_inline]] void UpInner(int j)
    {
        const Quad m = middle[Slot(j)];
        // The earlier pair must go first, since the second call continues from the chain state the
        // first one leaves.
        const Quad a = innerUp.Process(__builtin_shufflevector(m, m, 0, 1, 0, 1)) * innerUpGain;
        const Quad b = innerUp.Process(__builtin_shufflevector(m, m, 2, 3, 2, 3)) * innerUpGain;
        high[Slot(j)] = __builtin_shufflevector(a, b, 0, 1, 2, 3, 4, 5, 6, 7);
    }

    [[gnu::always_inline]] void Transfer(int j, double mix)
    {
        const Eight::V s = high[Slot(j)];
        // EndMixes has ruled out mixes in between, so a choice for the whole frame replaces a
        // blend.
        const Eight::B atZero = Eight::Splat(mix) == Eight::Splat(0.0);
        // The mask is applied after the choice, so an inactive second lane reaches the down
        // filters as zeros at either mix.
        shaped[Slot(j)] = reinterpret_cast<Eight::V>(
            active & reinterpret_cast<Eight::B>(Eight::Select(atZero, s, curve.Shaped(s))));
    }

    [[gnu::always_inline]] void DownInner(int j)
    {
        const Eight::V s = shaped[Slot(j)];
        // With z held from the frame before, the first output is (z + y0 low) * gain and the
        // second (y0 high + y1 low) * gain; y1 high then waits for the next frame. The order of
        // these lines is therefore fixed.
        const Quad y0 = innerDown.Process(__builtin_shufflevector(s, s, 0, 1, 2, 3));
        const DoublePair m0 = (innerZ + __builtin_shufflevector(y0, y0, 0, 1)) * innerDownGain;
        innerZ = __builtin_shufflevector(y0, y0, 2, 3);
        const Quad y1 = innerDown.Process(__builtin_shufflevector(s, s, 4, 5, 6, 7));
        const DoublePair m1 = (innerZ + __builtin_shufflevector(y1, y1, 0, 1)) * innerDownGain;
        innerZ = __builtin_shufflevector(y1, y1, 2, 3);
        low[Slot(j)] = __builtin_shufflevector(m0, m1, 0, 1, 2, 3);
    }

    [[gnu::always_inline]] DoublePair DownOuter(int j)
    {
        // The two pairs in low are the two phases here, so one call yields one pair at the
        // original rate.
        const Quad y = outerDown.Process(low[Slot(j)]);
        const DoublePair out = (outerZ + __builtin_shufflevector(y, y, 0, 1)) * outerDownGain;
        outerZ = __builtin_shufflevector(y, y, 2, 3);
        return out;
    }

    // Step t: frame t in, frame t - Depth out; Guarded where some of those
    // frames are outside 0 .. count - 1.
    template <bool Guarded>
    [[gnu::always_inline]] void Step(int t, DoublePair* x, int count, const double* mixes)
    {
        // With Guarded false this is constantly true, so the main loop carries no range tests.
        const auto inside = [count](int j) { return !Guarded || (j >= 0 && j < count); };
        if (inside(t))
            UpOuter(t, x[t]);
        if (inside(t - 1))
            UpInner(t - 1);
        if (inside(t - 2))
            Transfer(t - 2, mixes[t - 2]);
        if (inside(t - 3))
            DownInner(t - 3);
        // Working in place is possible because the write trails the read: step 9 reads x[9] and
        // writes x[5], which step 5 has already taken in.
        if (inside(t - 4))
            x[t - 4] = DownOuter(t - 4);
    }
};

template <int N, bool Symmetric>
[[gnu::always_inline]] inline void RunFrames(const CFilters& f, const CTransferFunction::Shape& shape, DoublePair* x,
                                             int count, bool secondLane, const double* mixes)
{
    using Frames = TFrames<N, Symmetric>;
    Frames frames(f, shape, secondLane);
    // For count 10 there are 14 steps: 0 to 3 guarded while the rings fill, 4 to 9 unguarded, 10
    // to 13 guarded while they drain. For count 2 the middle loop does not run, and steps 0 to 5
    // are all guarded.
    const int steps = count + Frames::Depth;
    const int full = std::min(Frames::Depth, count);
    int t = 0;
    for (; t < full; ++t)
        frames.template Step<true>(t, x, count, mixes);
    for (; t < count; ++t)
        frames.template Step<false>(t, x, count, mixes);
    for (; t < steps; ++t)
        frames.template Step<true>(t, x, count, mixes);
    frames.Store(f);
}

// Not forced inline, unlike what it calls: its caller is built without the 512-bit set, and GCC
// cannot inline across that difference. The wide code begins at this call.
template <bool Symmetric>
void RunWide512(int sections, const CFilters& f, const CTransferFunction::Shape& shape, DoublePair* x, int count,
                bool secondLane, const double* mixes)
{
    switch (sections)
    {
    case 0: RunFrames<0, Symmetric>(f, shape, x, count, secondLane, mixes); break;
    case 1: RunFrames<1, Symmetric>(f, shape, x, count, secondLane, mixes); break;
    case 2: RunFrames<2, Symmetric>(f, shape, x, count, secondLane, mixes); break;
    case 3: RunFrames<3, Symmetric>(f, shape, x, count, secondLane, mixes); break;
    case 4: RunFrames<4, Symmetric>(f, shape, x, count, secondLane, mixes); break;
    case 5: RunFrames<5, Symmetric>(f, shape, x, count, secondLane, mixes); break;
    // A chain has at most CAllPassChain::MaxSections sections, so this case stands for six.
    default: RunFrames<6, Symmetric>(f, shape, x, count, secondLane, mixes); break;
    }
}

#pragma GCC pop_options

bool Has512()
{
    static const bool has = []
    {
        // Needed before the queries below if the first call comes while static objects are still
        // being built.
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl");
    }();
    return has;
}
#endif
} // namespace

bool Available()
{
#if defined(__x86_64__) || defined(__i386__)
    return Has512();
#else
    return false;
#endif
}

bool TransferFourTimes(COversampler& oversampler, const CTransferFunction::Shape& shape, DoublePair* x, int count,
                       int pair, bool secondLane, const double* mixes)
{
#if defined(__x86_64__) || defined(__i386__)
    // The scan over the mixes comes last, as it is the one test whose cost grows with count.
    if (!Has512() || oversampler.GetStageCount() != 2 || !TransferLanes::Plain(shape) || !EndMixes(mixes, count))
        return false;
    COversampler::Stage& outer = oversampler.GetStage(1);
    COversampler::Stage& inner = oversampler.GetStage(0);
    const CFilters filters{outer.up.GetPairLanes(pair), inner.up.GetPairLanes(pair), inner.down.GetPairLanes(pair),
                           outer.down.GetPairLanes(pair)};
    const int sections = filters.outerUp.sections;
    // A single N sizes all four chains in TFrames, so unequal section counts cannot share the
    // loop.
    if (filters.innerUp.sections != sections || filters.innerDown.sections != sections ||
        filters.outerDown.sections != sections)
        return false;
    // True, not false: an empty block leaves nothing for the caller to do by another route.
    if (count <= 0)
        return true;
    if (TransferLanes::Symmetric(shape.curve))
        RunWide512<true>(sections, filters, shape, x, count, secondLane, mixes);
    else
        RunWide512<false>(sections, filters, shape, x, count, secondLane, mixes);
    return true;
#else
    (void)oversampler, (void)shape, (void)x, (void)count, (void)pair, (void)secondLane, (void)mixes;
    return false;
#endif
}

} // namespace PluginsFilters::FusedOversampling
