#include "audio/dsp/filters/CPeakMeterGroup.h"

#include "audio/dsp/filters/CPeakMeter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
// For the builtins that test masks; the intrinsic wrappers cannot be
// inlined into code without a target of its own.
#include <immintrin.h>
#endif

namespace Morvo::Audio::DSP::Filters
{

namespace
{
constexpr int kLanes = CPeakMeterGroup::kLanesPerPass;

// One detector for kLanes channels (values, hold counters, settings).
struct CFollower
{
    double value[kLanes] = {};
    double counter[kLanes] = {};
    double hold[kLanes] = {};
    double attack[kLanes] = {};
    double release[kLanes] = {};

    template <class TState>
    void Load(int lane, const TChannelStates<TState>& states, const TState& state)
    {
        value[lane] = state.value;
        counter[lane] = state.holdCounter;
        hold[lane] = states.GetHoldLength();
        attack[lane] = states.GetAttackCoefficient();
        release[lane] = states.GetReleaseCoefficient();
    }

    void Save(int lane, CEnvelopeState& state) const
    {
        state.value = value[lane];
        state.holdCounter = static_cast<int32_t>(counter[lane]);
    }
};

// The state of one pass: the level and the peak-hold indicator.
struct CPassState
{
    CFollower peak;
    CFollower hold;
    const float* rows = nullptr;
    // Per lane the largest level and the largest magnitude (both from 0).
    double top[kLanes] = {};
    double input[kLanes] = {};
};

constexpr int kPasses = 2;

// Registers of W lanes: the same operations as the one-channel step, lane
// by lane. Both sides of every choice are computed and the choice is a bit
// mask, so a lane gives the value the branches would.
template <int W>
struct TVector;

// Spelled out per width: GCC drops a vector size that depends on a
// template argument.
#define VANDREL_LANE_TYPES(width)                                                                            \
    template <>                                                                                              \
    struct TVector<width>                                                                                    \
    {                                                                                                        \
        typedef double V __attribute__((vector_size(width * sizeof(double))));                               \
        typedef float F __attribute__((vector_size(width * sizeof(float))));                                 \
        typedef int64_t B __attribute__((vector_size(width * sizeof(double))));                              \
    };
VANDREL_LANE_TYPES(2)
VANDREL_LANE_TYPES(4)
VANDREL_LANE_TYPES(8)
#undef VANDREL_LANE_TYPES

template <int W>
struct TLanes
{
    using V = typename TVector<W>::V;
    using B = typename TVector<W>::B;
    using F = typename TVector<W>::F;
    static constexpr int kParts = kLanes / W;

    [[gnu::always_inline]] static V Load(const double* p)
    {
        V v;
        __builtin_memcpy(&v, p, sizeof v);
        return v;
    }

    [[gnu::always_inline]] static void Store(double* p, V v) { __builtin_memcpy(p, &v, sizeof v); }

    [[gnu::always_inline]] static V Widen(const float* p)
    {
        F f;
        __builtin_memcpy(&f, p, sizeof f);
        return __builtin_convertvector(f, V);
    }

    [[gnu::always_inline]] static V Select(B mask, V a, V b)
    {
        return reinterpret_cast<V>((mask & reinterpret_cast<B>(a)) | (~mask & reinterpret_cast<B>(b)));
    }

    [[gnu::always_inline]] static V Keep(B mask, V a)
    {
        return reinterpret_cast<V>(mask & reinterpret_cast<B>(a));
    }

    [[gnu::always_inline]] static V Abs(V v)
    {
        return reinterpret_cast<V>(reinterpret_cast<B>(v) & INT64_MAX);
    }

    // A bit per lane that flushing may change: below the limit and not 0
    // (levels are never negative, nor -0). That is rare, and levels at rest
    // are 0: testing for it behind a branch keeps the test off the chain
    // from one frame to the next. The instructions are chosen where the
    // versions for wider instruction sets are compiled.
    [[gnu::always_inline]] static unsigned TinyLanes(V v)
    {
        const V limit = V{} + 0x1p-1021;
#if defined(__x86_64__) || defined(__i386__)
        if constexpr (W == 8)
        {
            // Ordered less-than, then not-equal within those lanes.
            const unsigned char below = __builtin_ia32_cmppd512_mask(v, limit, 0x11, 0xFF, 4);
            return __builtin_ia32_cmppd512_mask(v, V{}, 0x0C, below, 4);
        }
        else if constexpr (W == 4)
            return static_cast<unsigned>(
                __builtin_ia32_movmskpd256(reinterpret_cast<__v4df>((v < limit) & (v != V{}))));
        else
            return static_cast<unsigned>(
                __builtin_ia32_movmskpd(reinterpret_cast<__v2df>((v < limit) & (v != V{}))));
#else
        const B tiny = (v < limit) & (v != V{});
        unsigned lanes = 0;
        for (int i = 0; i < W; ++i)
            lanes |= tiny[i] != 0 ? 1u << i : 0u;
        return lanes;
#endif
    }

    // Whether flushing may change any of `count` registers: TinyLanes of
    // them all. With eight lanes the registers' bits less one are merged by
    // their unsigned minimum first, so that one comparison tests them all.
    [[gnu::always_inline]] static bool AnyTiny(const V* v, int count)
    {
#if defined(__x86_64__) || defined(__i386__)
        if constexpr (W == 8)
        {
            typedef unsigned long long U __attribute__((vector_size(W * sizeof(double))));
            U least = reinterpret_cast<U>(v[0]) - 1;
            for (int c = 1; c < count; ++c)
            {
                const U bits = reinterpret_cast<U>(v[c]) - 1;
                least = bits < least ? bits : least;
            }
            // 0 < level < limit: the bits less one are below the limit's
            // bits less one.
            return __builtin_ia32_ucmpq512_mask(reinterpret_cast<__v8di>(least),
                                                __v8di{} + (0x0020000000000000 - 1), 1, 0xFF) != 0;
        }
#endif
        unsigned tiny = 0;
        for (int c = 0; c < count; ++c)
            tiny |= TinyLanes(v[c]);
        return tiny != 0;
    }

    [[gnu::always_inline]] static V Flush(V v) { return Keep(~(Abs(v) < V{} + 0x1p-1021), v); }

    // a > b ? a : b lane by lane, which is what the maximum instruction does.
    [[gnu::always_inline]] static V Max(V a, V b) { return a > b ? a : b; }

    // One frame of magnitude m through a detector whose settings for these
    // lanes start at `lane`; the new level is not flushed yet.
    [[gnu::always_inline]] static void Step(V m, V& v, V& n, const CFollower& settings, int lane)
    {
        const V one = V{} + 1.0;
        const B rise = m > v;
        const B holding = n < Load(settings.hold + lane);
        const V d = v - m;
        const V attacked = d * Load(settings.attack + lane) + m;
        const V released = d * Load(settings.release + lane) + m;
        v = Select(rise, attacked, Select(holding, v, released));
        n = Keep(~rise, n + Keep(holding, one));
    }

    // Step without hold: with hold lengths and counters 0 every counter
    // stays 0 and the level never holds, so both are left out.
    [[gnu::always_inline]] static void StepNoHold(V m, V& v, const CFollower& settings, int lane)
    {
        const B rise = m > v;
        const V d = v - m;
        const V attacked = d * Load(settings.attack + lane) + m;
        const V released = d * Load(settings.release + lane) + m;
        v = Select(rise, attacked, released);
    }

    // The passes' levels and peak-hold indicators over `frames` rows, all
    // lanes side by side as each waits on its own previous frame. Without
    // `kPeakHolds` no level has a hold length or a running hold counter.
    template <bool kPeakHolds>
    [[gnu::always_inline]] static void Follow(CPassState* passes, int frames)
    {
        constexpr int kChains = kPasses * kParts;
        V v[kChains], n[kChains], hv[kChains], hn[kChains], top[kChains], input[kChains];
#pragma GCC unroll 16
        for (int c = 0; c < kChains; ++c)
        {
            const CPassState& pass = passes[c / kParts];
            const int lane = (c % kParts) * W;
            v[c] = Load(pass.peak.value + lane);
            n[c] = Load(pass.peak.counter + lane);
            hv[c] = Load(pass.hold.value + lane);
            hn[c] = Load(pass.hold.counter + lane);
            top[c] = V{};
            input[c] = V{};
        }
        for (int f = 0; f < frames; ++f)
        {
#pragma GCC unroll 16
            for (int c = 0; c < kChains; ++c)
            {
                const CPassState& pass = passes[c / kParts];
                const int lane = (c % kParts) * W;
                const V m = Widen(pass.rows + static_cast<std::ptrdiff_t>(f) * kLanes + lane);
                input[c] = Max(m, input[c]);
                if constexpr (kPeakHolds)
                    Step(m, v[c], n[c], pass.peak, lane);
                else
                    StepNoHold(m, v[c], pass.peak, lane);
            }
            if (AnyTiny(v, kChains)) [[unlikely]]
            {
#pragma GCC unroll 16
                for (int c = 0; c < kChains; ++c)
                    v[c] = Flush(v[c]);
            }
#pragma GCC unroll 16
            for (int c = 0; c < kChains; ++c)
            {
                const CPassState& pass = passes[c / kParts];
                const int lane = (c % kParts) * W;
                top[c] = Max(v[c], top[c]);
                Step(Abs(v[c]), hv[c], hn[c], pass.hold, lane);
            }
            if (AnyTiny(hv, kChains)) [[unlikely]]
            {
#pragma GCC unroll 16
                for (int c = 0; c < kChains; ++c)
                    hv[c] = Flush(hv[c]);
            }
        }
#pragma GCC unroll 16
        for (int c = 0; c < kChains; ++c)
        {
            CPassState& pass = passes[c / kParts];
            const int lane = (c % kParts) * W;
            Store(pass.peak.value + lane, v[c]);
            Store(pass.peak.counter + lane, n[c]);
            Store(pass.hold.value + lane, hv[c]);
            Store(pass.hold.counter + lane, hn[c]);
            Store(pass.top + lane, top[c]);
            Store(pass.input + lane, input[c]);
        }
    }
};

// One version per instruction set: wider registers take more lanes per
// operation, with the same results. With two lanes per register the group
// is slower than metering each block at once, so it is left unused there.
#if defined(__x86_64__) || defined(__i386__)
bool HasWideLanes()
{
    // Also right when called from a static constructor.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

template <bool kPeakHolds>
[[gnu::target("avx512f")]] void Follow512(CPassState* passes, int frames)
{
    TLanes<8>::Follow<kPeakHolds>(passes, frames);
}

template <bool kPeakHolds>
[[gnu::target("avx2")]] void Follow256(CPassState* passes, int frames)
{
    TLanes<4>::Follow<kPeakHolds>(passes, frames);
}

void Follow(CPassState* passes, int frames, bool peakHolds)
{
    const bool wide = __builtin_cpu_supports("avx512f");
    if (peakHolds)
        wide ? Follow512<true>(passes, frames) : Follow256<true>(passes, frames);
    else
        wide ? Follow512<false>(passes, frames) : Follow256<false>(passes, frames);
}
#else
bool HasWideLanes()
{
    return false;
}

void Follow(CPassState* passes, int frames, bool peakHolds)
{
    if (peakHolds)
        TLanes<2>::Follow<true>(passes, frames);
    else
        TLanes<2>::Follow<false>(passes, frames);
}
#endif

// Whether any level of the passes may hold (lanes without a block are 0).
bool PeakHolds(const CPassState* passes)
{
    for (int k = 0; k < kPasses; ++k)
        for (int lane = 0; lane < kLanes; ++lane)
            if (passes[k].peak.hold[lane] != 0.0 || passes[k].peak.counter[lane] != 0.0)
                return true;
    return false;
}
} // namespace

void CPeakMeterGroup::Join(CPeakMeter& meter)
{
    Run();
    meter.m_group = this;
    meter.m_firstLane = static_cast<int>(m_lanes.size());
    meter.m_pending = false;
    for (int c = 0; c < meter.m_peak.GetChannelsCount(); ++c)
        m_lanes.push_back(CLane{&meter, c, 0});
    m_meters.push_back(&meter);
    Prepare(m_capacity);
}

void CPeakMeterGroup::Prepare(int frames)
{
    Run();
    m_capacity = HasWideLanes() ? std::max(frames, 0) : 0;
    const size_t passes = (m_lanes.size() + kLanes - 1) / kLanes;
    m_magnitudes.assign(passes * static_cast<size_t>(m_capacity) * kLanes, 0.0f);
}

void CPeakMeterGroup::Store(int lane, const float* data, std::ptrdiff_t stride, int frames)
{
    float* column = m_magnitudes.data() + Offset(lane / kLanes, 0) + lane % kLanes;
    if (stride == 1)
        for (int f = 0; f < frames; ++f)
            column[static_cast<std::ptrdiff_t>(f) * kLanes] = std::fabs(data[f]);
    else
        for (int f = 0; f < frames; ++f)
            column[static_cast<std::ptrdiff_t>(f) * kLanes] = std::fabs(data[f * stride]);
    m_lanes[static_cast<size_t>(lane)].frames = frames;
}

namespace
{
// The magnitudes of two channels side by side in rows of kLanes, four
// frames at a time; returns how many frames were stored.
[[gnu::always_inline]] inline int StoreFours(float* column, const float* first, const float* second, int frames)
{
    typedef float Four __attribute__((vector_size(16)));
    typedef int32_t FourBits __attribute__((vector_size(16)));
    int f = 0;
    for (; f + 4 <= frames; f += 4)
    {
        Four a;
        Four b;
        __builtin_memcpy(&a, first + f, sizeof a);
        __builtin_memcpy(&b, second + f, sizeof b);
        a = reinterpret_cast<Four>(reinterpret_cast<FourBits>(a) & INT32_MAX);
        b = reinterpret_cast<Four>(reinterpret_cast<FourBits>(b) & INT32_MAX);
        const Four low = __builtin_shufflevector(a, b, 0, 4, 1, 5);
        const Four high = __builtin_shufflevector(a, b, 2, 6, 3, 7);
        float* row = column + static_cast<std::ptrdiff_t>(f) * kLanes;
        __builtin_memcpy(row, &low, 2 * sizeof(float));
        __builtin_memcpy(row + kLanes, reinterpret_cast<const float*>(&low) + 2, 2 * sizeof(float));
        __builtin_memcpy(row + 2 * kLanes, &high, 2 * sizeof(float));
        __builtin_memcpy(row + 3 * kLanes, reinterpret_cast<const float*>(&high) + 2, 2 * sizeof(float));
    }
    return f;
}
} // namespace

void CPeakMeterGroup::StorePair(int lane, const float* first, const float* second, int frames)
{
    float* column = m_magnitudes.data() + Offset(lane / kLanes, 0) + lane % kLanes;
    for (int f = StoreFours(column, first, second, frames); f < frames; ++f)
    {
        column[static_cast<std::ptrdiff_t>(f) * kLanes] = std::fabs(first[f]);
        column[static_cast<std::ptrdiff_t>(f) * kLanes + 1] = std::fabs(second[f]);
    }
    m_lanes[static_cast<size_t>(lane)].frames = frames;
    m_lanes[static_cast<size_t>(lane) + 1].frames = frames;
}

void CPeakMeterGroup::Run()
{
    bool any = false;
    for (CPeakMeter* meter : m_meters)
    {
        any = any || meter->m_pending;
        meter->m_pending = false;
    }
    if (!any)
        return;
    const int passes = static_cast<int>((m_lanes.size() + kLanes - 1) / kLanes);
    for (int pass = 0; pass < passes; pass += kPasses)
        RunPasses(pass, std::min(passes - pass, kPasses));
}

void CPeakMeterGroup::RunPasses(int firstPass, int count)
{
    const int first = firstPass * kLanes;
    const int last = std::min(first + count * kLanes, static_cast<int>(m_lanes.size()));
    int common = m_capacity;
    bool any = false;
    for (int lane = first; lane < last; ++lane)
        if (m_lanes[static_cast<size_t>(lane)].frames > 0)
        {
            any = true;
            common = std::min(common, m_lanes[static_cast<size_t>(lane)].frames);
        }
    if (!any)
        return;

    // Lanes without a block (a missing second pass included) run on what
    // their rows hold and are not saved.
    CPassState state[kPasses];
    for (int k = 0; k < kPasses; ++k)
        state[k].rows = m_magnitudes.data() + Offset(firstPass + std::min(k, count - 1), 0);
    for (int lane = first; lane < last; ++lane)
    {
        const CLane& info = m_lanes[static_cast<size_t>(lane)];
        if (info.frames == 0)
            continue;
        const CPeakMeter& meter = *info.meter;
        CPassState& pass = state[(lane - first) / kLanes];
        pass.peak.Load(lane % kLanes, meter.m_peak, meter.m_peak.GetState(info.channel));
        pass.hold.Load(lane % kLanes, meter.m_hold, meter.m_hold.GetState(info.channel));
    }
    Follow(state, common, PeakHolds(state));

    for (int lane = first; lane < last; ++lane)
    {
        CLane& info = m_lanes[static_cast<size_t>(lane)];
        if (info.frames == 0)
            continue;
        CPeakState& p = info.meter->m_peak.GetState(info.channel);
        CEnvelopeState& h = info.meter->m_hold.GetState(info.channel);
        const CPassState& pass = state[(lane - first) / kLanes];
        const int k = lane % kLanes;
        pass.peak.Save(k, p);
        pass.hold.Save(k, h);
        // The first of equal values stays, as frame by frame.
        if (pass.top[k] > p.maximum)
            p.maximum = pass.top[k];
        p.clipped = p.clipped || pass.input[k] > 1.0;
        h.clipped = h.clipped || pass.top[k] > 1.0;
        for (int f = common; f < info.frames; ++f)
            info.meter->Step(p, h, Magnitude(lane, f));
        info.frames = 0;
    }
}

} // namespace Morvo::Audio::DSP::Filters
