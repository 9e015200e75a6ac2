#include "dsp/filters/CBrickwallLimiter.h"

#include "core/containers/TCollection.h"
#include "core/strings/SaturatingToInt.h"
#include "dsp/descriptions/CFilterProductInfo.h"
#include "dsp/filters/BlockProductInfo.h"
#include "math/functions/FunctionsLibrary.h"
#include "math/tables/TLinearInterpolator.h"
#include "math/tables/TLookupTable.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
// For the mask builtins of the wider versions.
#include <immintrin.h>
#endif

namespace Morvo::Audio::DSP::Filters
{

using DataModel::Objects::CParamInfo;
using DataModel::Objects::IConstParamInfo;
using DataModel::Objects::kParamReal;
using Params = CoreUtilities::TCollection<CParamInfo, IConstParamInfo>;

namespace
{
constexpr double kMinusLn10 = -2.302585092994045684;

const Params& LimiterParameters()
{
    static const Params parameters = []
    {
        const CParamInfo items[] = {
            CParamInfo(kParamReal, 0.0, 5000.0, 800.0, "Decay Time", "ms", ""),
            CParamInfo(kParamReal, 0.0, 30.0, 0.0, "Knee", "dB", ""),
        };
        return Params(2, items);
    }();
    return parameters;
}

const Params& AttenuationOutput()
{
    static const Params outputs = []
    {
        const CParamInfo attenuation(kParamReal, -60.0, 0.0, 0.0, "Attenuation", "dB", "");
        return Params(1, &attenuation);
    }();
    return outputs;
}

using DecibelTable = Core::TLookupTable<double, Core::TLinearInterpolator<double, double>>;

const DecibelTable& AttenuationTable()
{
    static const DecibelTable table = []
    {
        DecibelTable t(2048, &Math::FunctionsLibrary::TodB, 0.001, 1.0);
        // The guard past unity reads 0 dB, as unity itself.
        t.UpdateGuards();
        return t;
    }();
    return table;
}
} // namespace

void CBrickwallLimiter::CDetector::SetChannelsCount(int count)
{
    TChannelStates<CEnvelopeState> resized(count);
    for (int c = 0; c < std::min(count, GetChannelsCount()); ++c)
        resized.GetState(c) = GetState(c);
    resized.SetAttackCoefficient(GetAttackCoefficient());
    resized.SetReleaseCoefficient(GetReleaseCoefficient());
    resized.SetHoldLength(GetHoldLength());
    resized.SetReleaseLength(GetReleaseLength());
    static_cast<TChannelStates<CEnvelopeState>&>(*this) = resized;
}

namespace
{
// The gain for a linked envelope: unity up to the threshold t, a quadratic
// knee up to 2 - t, 1 / envelope above.
double GainOf(double envelope, double t)
{
    if (envelope > 2.0 - t)
        return 1.0 / envelope;
    if (envelope > t)
    {
        const double over = envelope - t;
        return (envelope - over * over / (4.0 * (1.0 - t))) / envelope;
    }
    return 1.0;
}

// A level's step toward the magnitude m by the coefficient c:
// c v + (1 - c) m, rounded once, so that the chain from frame to frame is
// one fused multiply-add ((1 - c) m waits only for the input). Built with
// fused multiply-adds, std::fma is one instruction; elsewhere a library
// call, with the same result.
inline double LevelToward(double v, double m, double c)
{
    return std::fma(c, v, (1.0 - c) * m);
}

// TChannelStates::Follow with the limiter's step.
inline void FollowLevel(const TChannelStates<CEnvelopeState>& states, CEnvelopeState& state, double m)
{
    if (m > state.value)
    {
        state.holdCounter = 0;
        state.value = LevelToward(state.value, m, states.GetAttackCoefficient());
    }
    else if (state.holdCounter < states.GetHoldLength())
        ++state.holdCounter;
    else
        state.value = LevelToward(state.value, m, states.GetReleaseCoefficient());
}

// Whether two runs of `frames` samples are the same run or do not touch:
// then a block may be read before any of it is written.
bool SameOrApart(const float* a, const float* b, int frames)
{
    const auto x = reinterpret_cast<uintptr_t>(a);
    const auto y = reinterpret_cast<uintptr_t>(b);
    const uintptr_t bytes = static_cast<uintptr_t>(frames) * sizeof(float);
    return x == y || x + bytes <= y || y + bytes <= x;
}

// Both channels' envelope states of a block in registers.
struct CStereoRun
{
    const float* inputs[2];
    float* outputs[2];
    int frames;
    double value[2];
    bool clipped[2];
    double attack;
    double release;
    double threshold;
    double gain;
};

typedef double Pair __attribute__((vector_size(2 * sizeof(double))));
typedef int64_t PairBits __attribute__((vector_size(2 * sizeof(double))));

template <int W>
struct TGainLanes;

template <>
struct TGainLanes<2>
{
    typedef double V __attribute__((vector_size(2 * sizeof(double))));
    typedef int64_t B __attribute__((vector_size(2 * sizeof(double))));
    typedef float F __attribute__((vector_size(2 * sizeof(float))));
    typedef int32_t FBits __attribute__((vector_size(2 * sizeof(float))));

    // Channel 0's and channel 1's levels of two frames stored as pairs.
    [[gnu::always_inline]] static void Split(const Pair* levels, V& first, V& second)
    {
        first = __builtin_shufflevector(levels[0], levels[1], 0, 2);
        second = __builtin_shufflevector(levels[0], levels[1], 1, 3);
    }

    [[gnu::always_inline]] static V Widen(F x) { return __builtin_convertvector(x, V); }

    // Two frames of both channels' magnitudes stored as pairs.
    [[gnu::always_inline]] static void Interleave(F a, F b, Pair* pairs)
    {
        const V x = Widen(a);
        const V y = Widen(b);
        pairs[0] = __builtin_shufflevector(x, y, 0, 2);
        pairs[1] = __builtin_shufflevector(x, y, 1, 3);
    }
};

template <>
struct TGainLanes<4>
{
    typedef double V __attribute__((vector_size(4 * sizeof(double))));
    typedef int64_t B __attribute__((vector_size(4 * sizeof(double))));
    typedef float F __attribute__((vector_size(4 * sizeof(float))));
    typedef int32_t FBits __attribute__((vector_size(4 * sizeof(float))));

    [[gnu::always_inline]] static void Split(const Pair* levels, V& first, V& second)
    {
        V low;
        V high;
        __builtin_memcpy(&low, levels, sizeof low);
        __builtin_memcpy(&high, levels + 2, sizeof high);
        first = __builtin_shufflevector(low, high, 0, 2, 4, 6);
        second = __builtin_shufflevector(low, high, 1, 3, 5, 7);
    }

    // One conversion: GCC splits a converted vector of four floats in two.
    [[gnu::always_inline]] static V Widen(F x)
    {
#if defined(__x86_64__) || defined(__i386__)
        return __builtin_ia32_cvtps2pd256(x);
#else
        return __builtin_convertvector(x, V);
#endif
    }

    // Interleaved as floats, so that each half converts in one go.
    [[gnu::always_inline]] static void Interleave(F a, F b, Pair* pairs)
    {
        const V low = Widen(__builtin_shufflevector(a, b, 0, 4, 1, 5));
        const V high = Widen(__builtin_shufflevector(a, b, 2, 6, 3, 7));
        __builtin_memcpy(pairs, &low, sizeof low);
        __builtin_memcpy(pairs + 2, &high, sizeof high);
    }
};

// Whether any lane has its sign bit set; the instruction is chosen where
// the versions for an instruction set are compiled.
[[gnu::always_inline]] inline bool AnySign(TGainLanes<2>::B bits)
{
#if defined(__x86_64__) || defined(__i386__)
    return __builtin_ia32_movmskpd(reinterpret_cast<__v2df>(bits)) != 0;
#else
    return (bits[0] | bits[1]) < 0;
#endif
}

[[gnu::always_inline]] inline bool AnySign(TGainLanes<4>::B bits)
{
#if defined(__x86_64__) || defined(__i386__)
    return __builtin_ia32_movmskpd256(reinterpret_cast<__v4df>(bits)) != 0;
#else
    return (bits[0] | bits[1] | bits[2] | bits[3]) < 0;
#endif
}

// Helpers on vectors are always inlined: a call would pass the wider
// vectors differently in the versions for wider instruction sets.
template <int W>
[[gnu::always_inline]] inline typename TGainLanes<W>::V Select(typename TGainLanes<W>::B mask,
                                                              typename TGainLanes<W>::V a,
                                                              typename TGainLanes<W>::V b)
{
    using V = typename TGainLanes<W>::V;
    using B = typename TGainLanes<W>::B;
    return reinterpret_cast<V>((mask & reinterpret_cast<B>(a)) | (~mask & reinterpret_cast<B>(b)));
}

// As TFrameLoop::ToSample: samples without an exponent become +0.
template <int W>
[[gnu::always_inline]] inline typename TGainLanes<W>::F ToSamples(typename TGainLanes<W>::V y)
{
    using F = typename TGainLanes<W>::F;
    using FBits = typename TGainLanes<W>::FBits;
    const F sample = __builtin_convertvector(y, F);
    const FBits bits = reinterpret_cast<FBits>(sample);
    return reinterpret_cast<F>(bits & ((bits & 0x7F800000) != 0));
}

// Sign bits set where flushing changes a level: below the limit and not +0.
template <class TBits>
[[gnu::always_inline]] inline TBits FlushedLanes(TBits bits)
{
    return ((bits & INT64_MAX) - 0x0020000000000000) & (bits | -bits);
}

// The magnitudes of `frames` frames from `first` on, both channels side by
// side as the envelope chain reads them, and the clip flags of each channel
// in any lane of `clipped`. None of it waits for the previous frame, so it
// runs W frames at a time ahead of the chain.
template <int W>
[[gnu::always_inline]] inline void GatherMagnitudes(const CStereoRun& run, int first, int frames,
                                                    Pair* magnitudes, typename TGainLanes<W>::FBits* clipped)
{
    using F = typename TGainLanes<W>::F;
    using FBits = typename TGainLanes<W>::FBits;
    const float* in0 = run.inputs[0] + first;
    const float* in1 = run.inputs[1] + first;
    int f = 0;
#pragma GCC unroll 8
    for (; f + W <= frames; f += W)
    {
        F a;
        F b;
        __builtin_memcpy(&a, in0 + f, sizeof a);
        __builtin_memcpy(&b, in1 + f, sizeof b);
        // |x| as a float converts to |x| as a double, NaN included.
        const F m0 = reinterpret_cast<F>(reinterpret_cast<FBits>(a) & INT32_MAX);
        const F m1 = reinterpret_cast<F>(reinterpret_cast<FBits>(b) & INT32_MAX);
        clipped[0] |= m0 > 1.0f;
        clipped[1] |= m1 > 1.0f;
        TGainLanes<W>::Interleave(m0, m1, magnitudes + f);
    }
    for (; f < frames; ++f)
    {
        const Pair x = {static_cast<double>(in0[f]), static_cast<double>(in1[f])};
        const Pair m = reinterpret_cast<Pair>(reinterpret_cast<PairBits>(x) & INT64_MAX);
        clipped[0][0] |= m[0] > 1.0 ? -1 : 0;
        clipped[1][0] |= m[1] > 1.0 ? -1 : 0;
        magnitudes[f] = m;
    }
}

// c v + w in both lanes, rounded once: one instruction in the versions
// built with fused multiply-adds (W = 4), the library elsewhere.
template <int W>
[[gnu::always_inline]] inline Pair FusedPair(Pair c, Pair v, Pair w)
{
#if defined(__x86_64__) || defined(__i386__)
    if constexpr (W == 4)
        return __builtin_ia32_vfmaddpd(c, v, w);
#endif
    return Pair{std::fma(c[0], v[0], w[0]), std::fma(c[1], v[1], w[1])};
}

// The levels of `frames` frames, both channels side by side as each waits
// on its own previous frame: the same operations as ProcessFrame with no
// hold. With a falling level the release coefficient needs no select, so
// the rare rise and the flush of tiny levels are tested behind branches,
// off that chain. Returns whether any frame rose or any level flushed.
template <int W>
[[gnu::always_inline]] inline bool FollowBlock(const CStereoRun& run, Pair& level, int frames,
                                               const Pair* magnitudes, Pair* levels)
{
    const Pair attack = Pair{} + run.attack;
    const Pair release = Pair{} + run.release;
    const Pair one = Pair{} + 1.0;
    Pair v = level;
    bool eventful = false;
    for (int f = 0; f < frames; ++f)
    {
        const Pair m = magnitudes[f];
        const PairBits rise = m > v;
        if (AnySign(rise)) [[unlikely]]
        {
            const Pair c = Select<2>(rise, attack, release);
            v = FusedPair<W>(c, v, (one - c) * m);
            eventful = true;
        }
        else
            v = FusedPair<W>(release, v, (one - release) * m);
        if (AnySign(FlushedLanes(reinterpret_cast<PairBits>(v)))) [[unlikely]]
        {
            v = Pair{FlushTinyState(v[0]), FlushTinyState(v[1])};
            eventful = true;
        }
        levels[f] = v;
    }
    level = v;
    return eventful;
}

// Frames taken together in each stage of RunStereo.
constexpr int kChunkFrames = 16;

// FollowBlock where no level rises and none is flushed, as in almost every
// chunk: the chain from frame to frame is the release step alone, with no
// test on it. CheckRelease tells afterwards whether that held.
template <int W>
[[gnu::always_inline]] inline void ReleaseBlock(Pair release, Pair& level, int frames, const Pair* magnitudes,
                                                Pair* levels)
{
    const Pair rest = (Pair{} + 1.0) - release;
    Pair v = level;
#pragma GCC unroll kChunkFrames
    for (int f = 0; f < frames; ++f)
    {
        v = FusedPair<W>(release, v, rest * magnitudes[f]);
        levels[f] = v;
    }
    level = v;
}

// Whether any of `frames` levels would be flushed: below the limit and
// not +0.
template <int W>
[[gnu::always_inline]] inline bool AnyFlushed(const Pair* levels, int frames)
{
    using V = typename TGainLanes<W>::V;
    using B = typename TGainLanes<W>::B;
    constexpr int kPairs = W / 2;
    B flushed = {};
    int f = 0;
#pragma GCC unroll 8
    for (; f + kPairs <= frames; f += kPairs)
    {
        V current;
        __builtin_memcpy(&current, levels + f, sizeof current);
        flushed |= FlushedLanes(reinterpret_cast<B>(current));
    }
    PairBits last = {};
    for (; f < frames; ++f)
        last |= FlushedLanes(reinterpret_cast<PairBits>(levels[f]));
    return AnySign(flushed) || AnySign(last);
}

// Whether ReleaseBlock's levels are FollowBlock's: no frame rises above the
// level before it (levels[-1] is where the chunk started) and no level
// would be flushed. `above` tells whether a level lies above `bound`. The
// lowest and highest levels are gathered (a NaN level is neither, as it is
// never flushed nor above) and each level is looked at for a flush only
// where the lowest lies below the limit, as in silence.
template <int W>
[[gnu::always_inline]] inline bool CheckRelease(const Pair* magnitudes, const Pair* levels, int frames,
                                                double bound, bool& above)
{
    using V = typename TGainLanes<W>::V;
    using B = typename TGainLanes<W>::B;
    constexpr int kPairs = W / 2;
    B differs = {};
    V lowest = V{} + INFINITY;
    V highest = V{} - INFINITY;
    int f = 0;
#pragma GCC unroll 8
    for (; f + kPairs <= frames; f += kPairs)
    {
        V previous;
        V current;
        V m;
        __builtin_memcpy(&previous, levels + f - 1, sizeof previous);
        __builtin_memcpy(&current, levels + f, sizeof current);
        __builtin_memcpy(&m, magnitudes + f, sizeof m);
        differs |= m > previous;
        lowest = current < lowest ? current : lowest;
        highest = current > highest ? current : highest;
    }
    PairBits lastDiffers = {};
    Pair lastLowest = Pair{} + INFINITY;
    Pair lastHighest = Pair{} - INFINITY;
    for (; f < frames; ++f)
    {
        lastDiffers |= magnitudes[f] > levels[f - 1];
        lastLowest = levels[f] < lastLowest ? levels[f] : lastLowest;
        lastHighest = levels[f] > lastHighest ? levels[f] : lastHighest;
    }
    above = AnySign(highest > bound) || AnySign(lastHighest > bound);
    if (AnySign(differs) || AnySign(lastDiffers))
        return false;
    // Levels at or above the limit are not flushed.
    constexpr double kFlushLimit = 0x1p-1021;
    if (!AnySign(lowest < kFlushLimit) && !AnySign(lastLowest < kFlushLimit))
        return true;
    return !AnyFlushed<W>(levels, frames);
}

// A sample times a unity gain as ApplyGains stores it, with no conversion:
// the round trip through double is exact but for NaNs, which come back
// quiet, and samples without an exponent become +0.
template <int W>
[[gnu::always_inline]] inline typename TGainLanes<W>::F AtUnity(typename TGainLanes<W>::F x)
{
    using FBits = typename TGainLanes<W>::FBits;
    using F = typename TGainLanes<W>::F;
    const FBits bits = reinterpret_cast<FBits>(x) | ((x != x) & 0x00400000);
    return reinterpret_cast<F>(bits & ((bits & 0x7F800000) != 0));
}

// The larger of a frame's levels, 0 if neither is above it.
[[gnu::always_inline]] inline double EnvelopeOf(Pair levels)
{
    double envelope = 0.0;
    if (levels[0] > envelope)
        envelope = levels[0];
    if (levels[1] > envelope)
        envelope = levels[1];
    return envelope;
}

// The envelopes and gains of `frames` frames from `first` on, W frames at a
// time, applied to both channels; each frame's inputs are read before its
// outputs are written.
template <int W>
[[gnu::always_inline]] inline void ApplyGains(CStereoRun& run, int first, int frames, const Pair* levels)
{
    using V = typename TGainLanes<W>::V;
    using B = typename TGainLanes<W>::B;
    using F = typename TGainLanes<W>::F;
    const double t = run.threshold;
    const double high = 2.0 - t;
    const double width = 4.0 * (1.0 - t);
    const float* in0 = run.inputs[0] + first;
    const float* in1 = run.inputs[1] + first;
    float* out0 = run.outputs[0] + first;
    float* out1 = run.outputs[1] + first;
    int f = 0;
#pragma GCC unroll 8
    for (; f + W <= frames; f += W)
    {
        V level0;
        V level1;
        TGainLanes<W>::Split(levels + f, level0, level1);
        const V e0 = Select<W>(level0 > 0.0, level0, V{});
        const V e = Select<W>(level1 > e0, level1, e0);
        V g = V{} + 1.0;
        const B over = e > high;
        const B knee = ~over & (e > t);
        if (AnySign(over))
            g = Select<W>(over, 1.0 / e, g);
        if (AnySign(knee))
        {
            const V o = e - t;
            g = Select<W>(knee, (e - o * o / width) / e, g);
        }
        F a;
        F b;
        __builtin_memcpy(&a, in0 + f, sizeof a);
        __builtin_memcpy(&b, in1 + f, sizeof b);
        const F y0 = ToSamples<W>(TGainLanes<W>::Widen(a) * g);
        const F y1 = ToSamples<W>(TGainLanes<W>::Widen(b) * g);
        __builtin_memcpy(out0 + f, &y0, sizeof y0);
        __builtin_memcpy(out1 + f, &y1, sizeof y1);
        run.gain = g[W - 1];
    }
    for (; f < frames; ++f)
    {
        const double g = GainOf(EnvelopeOf(levels[f]), t);
        const double x0 = in0[f];
        const double x1 = in1[f];
        out0[f] = TFrameLoop<double>::ToSample(x0 * g);
        out1[f] = TFrameLoop<double>::ToSample(x1 * g);
        run.gain = g;
    }
}

// ApplyGains where every gain is 1, as while the limiter is idle.
template <int W>
[[gnu::always_inline]] inline void PassAtUnity(CStereoRun& run, int first, int frames)
{
    using F = typename TGainLanes<W>::F;
    const float* in0 = run.inputs[0] + first;
    const float* in1 = run.inputs[1] + first;
    float* out0 = run.outputs[0] + first;
    float* out1 = run.outputs[1] + first;
    int f = 0;
#pragma GCC unroll 8
    for (; f + W <= frames; f += W)
    {
        F a;
        F b;
        __builtin_memcpy(&a, in0 + f, sizeof a);
        __builtin_memcpy(&b, in1 + f, sizeof b);
        const F y0 = AtUnity<W>(a);
        const F y1 = AtUnity<W>(b);
        __builtin_memcpy(out0 + f, &y0, sizeof y0);
        __builtin_memcpy(out1 + f, &y1, sizeof y1);
    }
    for (; f < frames; ++f)
    {
        const double x0 = in0[f];
        const double x1 = in1[f];
        out0[f] = TFrameLoop<double>::ToSample(x0);
        out1[f] = TFrameLoop<double>::ToSample(x1);
    }
    run.gain = 1.0;
}

// The largest envelope whose gain is exactly 1: the knee starts above t and
// 1 / e above 2 - t. Negative where even silence is limited; a NaN
// threshold limits nothing.
inline double UnityBound(double t)
{
    return std::isnan(t) ? INFINITY : std::min(t, 2.0 - t);
}

// Chunks whose buffers are in use at once: one gathered ahead, one on the
// chain, one checked behind; a power of two.
constexpr int kChunkSlots = 4;

// The buffers of one chunk.
struct CChunk
{
    Pair magnitudes[kChunkFrames];
    // levels[0] is the level the chunk starts from.
    Pair levels[kChunkFrames + 1];
    // Whether the levels came from FollowBlock.
    bool followed;
};

// Puts a chunk on the envelope chain from `level`. Once a chunk has risen or
// flushed, the next ones follow every test until one passes without: a
// short decay rises so often that checking afterwards would mostly redo
// chunks.
template <int W>
[[gnu::always_inline]] inline void StartChunk(const CStereoRun& run, CChunk& chunk, int frames, Pair release,
                                              Pair& level, bool& follow)
{
    chunk.levels[0] = level;
    chunk.followed = follow;
    if (follow)
        follow = FollowBlock<W>(run, level, frames, chunk.magnitudes, chunk.levels + 1);
    else
        ReleaseBlock<W>(release, level, frames, chunk.magnitudes, chunk.levels + 1);
}

// Checks a chunk and writes its outputs. Where ReleaseBlock's levels missed
// a rise or a flush, the chunk is followed again with every test and `next`
// (the chunk after it, already on the chain, or null) is redone from the
// corrected level, which ends in `level`.
template <int W>
[[gnu::always_inline]] inline void FinishChunk(CStereoRun& run, int first, int frames, CChunk& chunk,
                                               CChunk* next, int nextFrames, double bound, Pair& level,
                                               bool& follow)
{
    bool above = true;
    if (!CheckRelease<W>(chunk.magnitudes, chunk.levels + 1, frames, bound, above) && !chunk.followed)
        [[unlikely]]
    {
        Pair start = chunk.levels[0];
        FollowBlock<W>(run, start, frames, chunk.magnitudes, chunk.levels + 1);
        level = start;
        follow = true;
        if (next)
        {
            next->levels[0] = level;
            next->followed = true;
            follow = FollowBlock<W>(run, level, nextFrames, next->magnitudes, next->levels + 1);
        }
        above = true;
    }
    if (!above && bound >= 0.0)
        PassAtUnity<W>(run, first, frames);
    else
        ApplyGains<W>(run, first, frames, chunk.levels + 1);
}

// A block in chunks, software-pipelined: while one chunk is on the envelope
// chain, the next one's magnitudes are gathered and the one before is
// checked and written out. Only the chain waits from frame to frame; the
// rest sits beside it in one loop, so it overlaps the chain within the
// processor's window. A last partial chunk runs on its own.
template <int W>
[[gnu::always_inline]] inline void RunStereo(CStereoRun& run)
{
    using FBits = typename TGainLanes<W>::FBits;
    CChunk slots[kChunkSlots];
    FBits clipped[2] = {};
    const Pair release = Pair{} + run.release;
    const double bound = UnityBound(run.threshold);
    const int chunks = run.frames / kChunkFrames;
    // In a register across the chunks: through `run` every chunk would
    // store and reload it on the chain.
    Pair level = {run.value[0], run.value[1]};
    bool follow = false;
    if (chunks > 0)
    {
        GatherMagnitudes<W>(run, 0, kChunkFrames, slots[0].magnitudes, clipped);
        for (int c = 0; c < chunks; ++c)
        {
            CChunk& chunk = slots[c & (kChunkSlots - 1)];
            StartChunk<W>(run, chunk, kChunkFrames, release, level, follow);
            if (c + 1 < chunks)
                GatherMagnitudes<W>(run, (c + 1) * kChunkFrames, kChunkFrames,
                                    slots[(c + 1) & (kChunkSlots - 1)].magnitudes, clipped);
            if (c > 0)
                FinishChunk<W>(run, (c - 1) * kChunkFrames, kChunkFrames, slots[(c - 1) & (kChunkSlots - 1)],
                               &chunk, kChunkFrames, bound, level, follow);
        }
        FinishChunk<W>(run, (chunks - 1) * kChunkFrames, kChunkFrames,
                       slots[(chunks - 1) & (kChunkSlots - 1)], nullptr, 0, bound, level, follow);
    }
    const int rest = run.frames - chunks * kChunkFrames;
    if (rest > 0)
    {
        CChunk& chunk = slots[chunks & (kChunkSlots - 1)];
        GatherMagnitudes<W>(run, chunks * kChunkFrames, rest, chunk.magnitudes, clipped);
        StartChunk<W>(run, chunk, rest, release, level, follow);
        FinishChunk<W>(run, chunks * kChunkFrames, rest, chunk, nullptr, 0, bound, level, follow);
    }
    // Any lane set: the flags' bytes read as whole words.
    for (int c = 0; c < 2; ++c)
    {
        std::uint64_t words[sizeof clipped[c] / sizeof(std::uint64_t)];
        __builtin_memcpy(words, &clipped[c], sizeof words);
        std::uint64_t any = 0;
        for (const std::uint64_t word : words)
            any |= word;
        run.clipped[c] = run.clipped[c] || any != 0;
    }
    run.value[0] = level[0];
    run.value[1] = level[1];
}

void RunStereoNarrow(CStereoRun& run)
{
    RunStereo<2>(run);
}

#if defined(__x86_64__) || defined(__i386__)
[[gnu::target("avx2,fma")]] void RunStereoWide(CStereoRun& run)
{
    RunStereo<4>(run);
}

auto WidestRunStereo()
{
    // Also right when called from a static constructor.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") ? &RunStereoWide : &RunStereoNarrow;
}
#else
auto WidestRunStereo()
{
    return &RunStereoNarrow;
}
#endif

// Chosen once, when the library loads: a small block feels a question per
// call. Before that (a static constructor elsewhere) it is null and the
// narrow version runs, with the same results.
void (*const kRunStereo)(CStereoRun&) = WidestRunStereo();

void RunStereoAny(CStereoRun& run)
{
    if (kRunStereo)
        kRunStereo(run);
    else
        RunStereoNarrow(run);
}
} // namespace

void CBrickwallLimiter::CDetector::ProcessFrame(double* frame)
{
    const int channels = GetChannelsCount();
    double envelope = 0.0;
    for (int c = 0; c < channels; ++c)
    {
        CEnvelopeState& state = GetState(c);
        const double m = std::fabs(frame[c]);
        FollowLevel(*this, state, m);
        state.clipped = state.clipped || m > 1.0;
        state.value = FlushTinyState(state.value);
        if (state.value > envelope)
            envelope = state.value;
    }
    const double g = GainOf(envelope, threshold);
    gain = g;
    for (int c = 0; c < channels; ++c)
        frame[c] = FlushTinyState(frame[c] * g);
}

bool CBrickwallLimiter::CDetector::ProcessFrames(const TFrameLoop<double>::CBoundStreams& streams)
{
    if (GetChannelsCount() != 2 || streams.inputsCount != 2 || streams.outputsCount != 2)
        return false;
    const int frames = streams.frames;
    bool runs = GetHoldLength() == 0 && GetState(0).holdCounter == 0 && GetState(1).holdCounter == 0;
    for (int c = 0; c < 2; ++c)
        runs = runs && streams.inputStrides[c] == 1 && streams.outputStrides[c] == 1;
    // In place, as in a chain, every pair is the inputs' pair.
    if (runs && streams.outputs[0] == streams.inputs[0] && streams.outputs[1] == streams.inputs[1])
        runs = SameOrApart(streams.inputs[0], streams.inputs[1], frames);
    else
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 2; ++i)
                runs = runs && SameOrApart(streams.outputs[c], streams.inputs[i], frames);
        runs = runs && SameOrApart(streams.outputs[0], streams.outputs[1], frames);
    }
    if (runs)
    {
        CStereoRun run{{streams.inputs[0], streams.inputs[1]},
                       {streams.outputs[0], streams.outputs[1]},
                       frames,
                       {GetState(0).value, GetState(1).value},
                       {GetState(0).clipped, GetState(1).clipped},
                       GetAttackCoefficient(),
                       GetReleaseCoefficient(),
                       threshold,
                       gain};
        RunStereoAny(run);
        for (int c = 0; c < 2; ++c)
        {
            GetState(c).value = run.value[c];
            GetState(c).clipped = run.clipped[c];
        }
        gain = run.gain;
        return true;
    }
    ProcessFramesInOrder(streams);
    return true;
}

void CBrickwallLimiter::CDetector::ProcessFramesInOrder(const TFrameLoop<double>::CBoundStreams& streams)
{
    // The states live in locals: through the references every store would
    // be read back on the next frame.
    CEnvelopeState state[2] = {GetState(0), GetState(1)};
    const double t = threshold;
    double g = gain;
    for (int f = 0; f < streams.frames; ++f)
    {
        // Both inputs are read before any output is written, as a stream may
        // be processed in place.
        double frame[2] = {static_cast<double>(streams.inputs[0][f * streams.inputStrides[0]]),
                           static_cast<double>(streams.inputs[1][f * streams.inputStrides[1]])};
        double envelope = 0.0;
        for (int c = 0; c < 2; ++c)
        {
            const double m = std::fabs(frame[c]);
            FollowLevel(*this, state[c], m);
            state[c].clipped = state[c].clipped || m > 1.0;
            state[c].value = FlushTinyState(state[c].value);
            if (state[c].value > envelope)
                envelope = state[c].value;
        }
        g = GainOf(envelope, t);
        for (int c = 0; c < 2; ++c)
            streams.outputs[c][f * streams.outputStrides[c]] =
                TFrameLoop<double>::ToSample(FlushTinyState(frame[c] * g));
    }
    GetState(0) = state[0];
    GetState(1) = state[1];
    gain = g;
}

CBrickwallLimiter::CBrickwallLimiter() : CBrickwallLimiter(CSettings()) {}

CBrickwallLimiter::CBrickwallLimiter(const CSettings& settings)
    : m_frameLoop({settings.channelsCount, settings.channelsCount, 0}),
      m_processInfo(settings.channelsCount, settings.channelsCount), m_detector(settings.channelsCount)
{
    SetParamsInfo(LimiterParameters());
    if (settings.privateAttenuation)
    {
        m_privateOutputParamsInfo.SetCount(1);
        m_privateOutputParamsInfo.GetItem(0).Copy(AttenuationOutput().Get(0));
    }
    else
        SetOutputParamsInfo(AttenuationOutput());
}

CBrickwallLimiter::CBrickwallLimiter(const CBrickwallLimiter& other)
    : IFilter(), CBaseCoreDSPFilter(other), m_frameLoop(other.m_frameLoop), m_processInfo(other.m_processInfo),
      m_records{other.m_records[0], other.m_records[1], other.m_records[2]}, m_detector(other.m_detector),
      m_outputValues(other.m_outputValues)
{
}

const IConstFilterProductInfo& CBrickwallLimiter::GetProductInfo() const
{
    static const CFilterProductInfo info(kBlocksManufacturer, "Dizurarur Udiruro", "1", kBlocksCopyright, "",
                                         CFilterProductInfo::kUnclassified, "");
    return info;
}

int CBrickwallLimiter::GetTailLength() const
{
    return CoreUtilities::SaturatingToInt(m_records[0].decayLength * 80.0 * 0.05 + 0.5, 0);
}

const Containers::IConstValueVector<double>& CBrickwallLimiter::GetOutputParamsValues() const
{
    if (GetOutputParamsInfo().GetCount() > 0)
        return m_outputValues;
    return CBaseCoreDSPFilter::GetOutputParamsValues();
}

const Containers::IConstValueVector<double>& CBrickwallLimiter::GetPrivateOutputParamsValues() const
{
    if (GetPrivateOutputParamsInfo().GetCount() > 0)
        return m_outputValues;
    return CBaseCoreDSPFilter::GetPrivateOutputParamsValues();
}

double CBrickwallLimiter::AttenuationOf(double gain)
{
    // The table reads NaN as its lower end and clamps to its range.
    return AttenuationTable().GetValue(gain);
}

void CBrickwallLimiter::UpdateParameters(const Containers::IConstValueVector<double>& values)
{
    if (m_sampleRate == 0.0)
        return;
    SetParamsAt(values, 0);
    RefreshCoefficients();
}

void CBrickwallLimiter::UpdateOutputParams()
{
    m_outputValues.SetValue(0, AttenuationOf(m_detector.gain));
}

void CBrickwallLimiter::OnInitialize(const CProcessSettings&)
{
    m_frameLoop.SetChannelCounts(m_inputsCount, m_outputsCount);
    m_detector.SetChannelsCount(std::max(m_inputsCount, m_outputsCount));
}

void CBrickwallLimiter::OnReset()
{
    m_detector.ResetLevels();
    m_detector.gain = 1.0;
}

void CBrickwallLimiter::DoProcess(const CProcessBlock& block)
{
    if (!block.propertiesVariations && ProcessStereoBlock(block))
        return;
    m_frameLoop.Process(*this, m_detector, block);
}

bool CBrickwallLimiter::ProcessStereoBlock(const CProcessBlock& block)
{
    if (!block.inputs || !block.outputs || m_frameLoop.GetInputsCount() != 2 || m_frameLoop.GetOutputsCount() != 2 ||
        m_detector.GetChannelsCount() != 2 || block.inputs->GetCount() < 2 || block.outputs->GetCount() < 2)
        return false;
    const float* in[2];
    int32_t inStride[2];
    float* out[2];
    int32_t outStride[2];
    const IAudioStream* inStream[2];
    int frames = block.samplesCount;
    for (int i = 0; i < 2; ++i)
    {
        const IAudioStream& stream = block.inputs->Get(i);
        in[i] = stream.GetConstData();
        if (!in[i])
            return false;
        inStride[i] = stream.GetStride();
        inStream[i] = &stream;
        if (inStride[i] != 0)
            frames = std::min(frames, stream.GetSize());
    }
    for (int i = 0; i < 2; ++i)
    {
        IAudioStream& stream = block.outputs->Get(i);
        out[i] = stream.GetData();
        if (!out[i])
            return false;
        // Its size bounded the frames already.
        if (&stream == inStream[i])
        {
            outStride[i] = inStride[i];
            continue;
        }
        outStride[i] = stream.GetStride();
        if (outStride[i] != 0)
            frames = std::min(frames, stream.GetSize());
    }
    return m_detector.ProcessFrames({in, inStride, out, outStride, 2, 2, std::max(frames, 0)});
}

void CBrickwallLimiter::SetParamsAt(const Containers::IConstValueVector<double>& values, int index)
{
    if (values.GetCount() < 2)
        return;
    CRecord& record = m_records[index];
    // A ramp's NaN step is no step; a NaN value keeps the current one.
    const double decay = values.GetValue(0);
    const double knee = values.GetValue(1);
    if (!std::isnan(decay))
        record.decayLength = decay * m_sampleRate * 0.001;
    else if (index > 0)
        record.decayLength = 0.0;
    if (!std::isnan(knee))
        record.threshold = Math::FunctionsLibrary::FromdB(-knee);
    else if (index > 0)
        record.threshold = 1.0;
}

void CBrickwallLimiter::ApplyVariation(int index)
{
    m_records[index].decayLength += m_records[index + 1].decayLength;
    m_records[index].threshold *= m_records[index + 1].threshold;
}

void CBrickwallLimiter::RefreshCoefficients()
{
    const CRecord& record = m_records[0];
    m_detector.threshold = record.threshold;
    m_detector.SetReleaseLength(CoreUtilities::SaturatingToInt(record.decayLength, 0));
    m_detector.SetHoldLength(0);
    m_detector.SetAttackCoefficient(0.0);
    m_detector.SetReleaseCoefficient(record.decayLength == 0.0 ? 0.0 : std::exp(kMinusLn10 / record.decayLength));
}

} // namespace Morvo::Audio::DSP::Filters
