#include "audio/dsp/filters/CPeakMeterGroup.h"

#include "audio/dsp/filters/CPeakMeter.h"

#include <algorithm>
#include <bit>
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

    // a > b ? x : y lane by lane. GCC turns the generic form into one
    // comparison per lane where the choice feeds a product, so the wider
    // versions use the blend instructions.
    [[gnu::always_inline]] static V Choose(V a, V b, V x, V y)
    {
#if defined(__x86_64__) || defined(__i386__)
        if constexpr (W == 8)
            return __builtin_ia32_blendmpd_512_mask(y, x, __builtin_ia32_cmppd512_mask(a, b, 0x1E, 0xFF, 4));
        else if constexpr (W == 4)
            return __builtin_ia32_blendvpd256(y, x, __builtin_ia32_cmppd256(a, b, 0x1E));
#endif
        return Select(a > b, x, y);
    }

    // Hides a value's origin from the compiler, so that a choice between two
    // products stays a blend: merged into the second multiplication it
    // would wait for the first.
    [[gnu::always_inline]] static V Opaque(V v)
    {
#if defined(__x86_64__) || defined(__i386__)
        __asm__("" : "+v"(v));
#endif
        return v;
    }

    [[gnu::always_inline]] static V Flush(V v) { return Keep(~(Abs(v) < V{} + 0x1p-1021), v); }

    // a > b ? a : b lane by lane, which is what the maximum instruction does.
    [[gnu::always_inline]] static V Max(V a, V b) { return a > b ? a : b; }

    // A detector's settings for W lanes, loaded once per run.
    struct CSettings
    {
        V hold;
        V attack;
        V release;

        [[gnu::always_inline]] static CSettings Load(const CFollower& follower, int lane)
        {
            return CSettings{TLanes::Load(follower.hold + lane), TLanes::Load(follower.attack + lane),
                             TLanes::Load(follower.release + lane)};
        }
    };

    // One frame of magnitude m through a detector; the new level is not
    // flushed yet. Rising, falling and holding are chosen among the products
    // and the level, and the sum comes last: the same values as choosing
    // among the finished sums, one choice less on the chain from frame to
    // frame. Written with the mask instructions where GCC would otherwise
    // compare lane by lane.
    [[gnu::always_inline]] static void Step(V m, V& v, V& n, const CSettings& settings)
    {
        const V one = V{} + 1.0;
        const V d = v - m;
#if defined(__x86_64__) || defined(__i386__)
        if constexpr (W == 8)
        {
            const unsigned char rise = __builtin_ia32_cmppd512_mask(m, v, 0x1E, 0xFF, 4);
            const unsigned char holding = __builtin_ia32_cmppd512_mask(n, settings.hold, 0x11, 0xFF, 4);
            const V product =
                __builtin_ia32_blendmpd_512_mask(Opaque(d * settings.release), Opaque(d * settings.attack), rise);
            const unsigned char moves = static_cast<unsigned char>(rise | ~holding);
            v = __builtin_ia32_addpd512_mask(product, m, v, moves, 4);
            n = __builtin_ia32_blendmpd_512_mask(__builtin_ia32_addpd512_mask(n, one, n, holding, 4), V{}, rise);
            return;
        }
#endif
        const B rise = m > v;
        const B holding = n < settings.hold;
        const V product = Select(rise, d * settings.attack, d * settings.release);
        v = Select(~rise & holding, v, product + m);
        n = Keep(~rise, n + Keep(holding, one));
    }

    // Step without hold: with hold lengths and counters 0 every counter
    // stays 0 and the level never holds, so both are left out.
    [[gnu::always_inline]] static void StepNoHold(V m, V& v, const CSettings& settings)
    {
        const V d = v - m;
        v = Choose(m, v, Opaque(d * settings.attack), Opaque(d * settings.release)) + m;
    }

    // The levels and peak-hold indicators of `kCount` passes over `frames`
    // rows, all lanes side by side as each waits on its own previous frame.
    // Without `kPeakHolds` no level has a hold length or a running hold
    // counter.
    template <bool kPeakHolds, int kCount>
    [[gnu::always_inline]] static void Follow(CPassState* passes, int frames)
    {
        constexpr int kChains = kCount * kParts;
        V v[kChains], n[kChains], hv[kChains], hn[kChains], top[kChains], input[kChains];
        CSettings peak[kChains], hold[kChains];
#pragma GCC unroll 16
        for (int c = 0; c < kChains; ++c)
        {
            const CPassState& pass = passes[c / kParts];
            const int lane = (c % kParts) * W;
            v[c] = Load(pass.peak.value + lane);
            n[c] = Load(pass.peak.counter + lane);
            hv[c] = Load(pass.hold.value + lane);
            hn[c] = Load(pass.hold.counter + lane);
            peak[c] = CSettings::Load(pass.peak, lane);
            hold[c] = CSettings::Load(pass.hold, lane);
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
                    Step(m, v[c], n[c], peak[c]);
                else
                    StepNoHold(m, v[c], peak[c]);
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
                top[c] = Max(v[c], top[c]);
                Step(Abs(v[c]), hv[c], hn[c], hold[c]);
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

template <bool kPeakHolds, int kCount>
[[gnu::target("avx512f")]] void Follow512(CPassState* passes, int frames)
{
    TLanes<8>::Follow<kPeakHolds, kCount>(passes, frames);
}

template <bool kPeakHolds, int kCount>
[[gnu::target("avx2")]] void Follow256(CPassState* passes, int frames)
{
    TLanes<4>::Follow<kPeakHolds, kCount>(passes, frames);
}

template <bool kPeakHolds, int kCount>
void FollowPasses(CPassState* passes, int frames)
{
    if (__builtin_cpu_supports("avx512f"))
        Follow512<kPeakHolds, kCount>(passes, frames);
    else
        Follow256<kPeakHolds, kCount>(passes, frames);
}
#else
bool HasWideLanes()
{
    return false;
}

template <bool kPeakHolds, int kCount>
void FollowPasses(CPassState* passes, int frames)
{
    TLanes<2>::Follow<kPeakHolds, kCount>(passes, frames);
}
#endif

// `count` (1 or 2) passes; a single pass runs alone.
void Follow(CPassState* passes, int count, int frames, bool peakHolds)
{
    if (count == 1)
        peakHolds ? FollowPasses<true, 1>(passes, frames) : FollowPasses<false, 1>(passes, frames);
    else
        peakHolds ? FollowPasses<true, 2>(passes, frames) : FollowPasses<false, 2>(passes, frames);
}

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
        m_lanes.push_back(CLane{&meter, c, 0, 0});
    m_meters.push_back(&meter);
    m_columns.resize(m_lanes.size());
    Prepare(m_capacity);
}

void CPeakMeterGroup::Prepare(int frames)
{
    Run();
    m_capacity = HasWideLanes() ? std::max(frames, 0) : 0;
    const size_t passes = (m_lanes.size() + kLanes - 1) / kLanes;
    m_magnitudes.assign(passes * static_cast<size_t>(m_capacity) * kLanes, 0.0f);
    m_copies.assign(m_lanes.size() * static_cast<size_t>(m_capacity), 0.0f);
}

namespace
{
typedef float Four __attribute__((vector_size(16)));
typedef int32_t FourBits __attribute__((vector_size(16)));

// The magnitudes of four frames of two channels as two rows' pairs: frames
// 0 and 1, then 2 and 3.
[[gnu::always_inline]] inline void PairRows(const float* first, const float* second, Four& low, Four& high)
{
    Four a;
    Four b;
    __builtin_memcpy(&a, first, sizeof a);
    __builtin_memcpy(&b, second, sizeof b);
    a = reinterpret_cast<Four>(reinterpret_cast<FourBits>(a) & INT32_MAX);
    b = reinterpret_cast<Four>(reinterpret_cast<FourBits>(b) & INT32_MAX);
    low = __builtin_shufflevector(a, b, 0, 4, 1, 5);
    high = __builtin_shufflevector(a, b, 2, 6, 3, 7);
}

// The magnitudes of two channels side by side in rows of kLanes, four
// frames at a time; returns how many frames were stored. The column must
// not be the last of its row.
[[gnu::always_inline]] inline int StoreFours(float* column, const float* first, const float* second, int frames)
{
    int f = 0;
    for (; f + 4 <= frames; f += 4)
    {
        Four low;
        Four high;
        PairRows(first + f, second + f, low, high);
        float* row = column + static_cast<std::ptrdiff_t>(f) * kLanes;
        __builtin_memcpy(row, &low, 2 * sizeof(float));
        __builtin_memcpy(row + kLanes, reinterpret_cast<const float*>(&low) + 2, 2 * sizeof(float));
        __builtin_memcpy(row + 2 * kLanes, &high, 2 * sizeof(float));
        __builtin_memcpy(row + 3 * kLanes, reinterpret_cast<const float*>(&high) + 2, 2 * sizeof(float));
    }
    return f;
}

bool SameMagnitude(float stored, float x)
{
    return std::bit_cast<uint32_t>(stored) == (std::bit_cast<uint32_t>(x) & INT32_MAX);
}

// Whether a column's magnitudes in a row are those of |data| of unit
// stride, bit for bit; stops soon after the first difference.
bool CopyEquals(const float* copy, const float* data, int frames)
{
    int f = 0;
    for (; f + 16 <= frames; f += 16)
    {
        FourBits differ = {};
        for (int k = 0; k < 16; k += 4)
        {
            FourBits x;
            FourBits stored;
            __builtin_memcpy(&x, data + f + k, sizeof x);
            __builtin_memcpy(&stored, copy + f + k, sizeof stored);
            differ |= (x & INT32_MAX) ^ stored;
        }
        if ((differ[0] | differ[1] | differ[2] | differ[3]) != 0)
            return false;
    }
    for (; f < frames; ++f)
        if (!SameMagnitude(copy[f], data[f]))
            return false;
    return true;
}

// Whether a column's magnitudes in a row are those of |data|, bit for bit.
bool CopyEquals(const float* copy, const float* data, std::ptrdiff_t stride, int frames)
{
    if (stride == 1)
        return CopyEquals(copy, data, frames);
    for (int f = 0; f < frames; ++f)
        if (!SameMagnitude(copy[f], data[f * stride]))
            return false;
    return true;
}

// |data| in a row.
void CopyMagnitudes(float* copy, const float* data, std::ptrdiff_t stride, int frames)
{
    for (int f = 0; f < frames; ++f)
        copy[f] = std::fabs(data[f * stride]);
}

// Whether magnitudes of two channels are equal, bit for bit.
bool MagnitudesEqual(const float* first, const float* second, int frames)
{
    for (int f = 0; f < frames; ++f)
        if ((std::bit_cast<uint32_t>(first[f]) & INT32_MAX) != (std::bit_cast<uint32_t>(second[f]) & INT32_MAX))
            return false;
    return true;
}

bool SameBits(double a, double b)
{
    return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

template <class TState>
bool SameDetector(const TChannelStates<TState>& a, const TState& x, const TChannelStates<TState>& b,
                  const TState& y)
{
    return SameBits(x.value, y.value) && x.holdCounter == y.holdCounter &&
           a.GetHoldLength() == b.GetHoldLength() &&
           SameBits(a.GetAttackCoefficient(), b.GetAttackCoefficient()) &&
           SameBits(a.GetReleaseCoefficient(), b.GetReleaseCoefficient());
}
} // namespace

int CPeakMeterGroup::FindColumn(const float* data, std::ptrdiff_t stride, int frames) const
{
    for (int c = 0; c < m_columnsCount; ++c)
        if (m_columns[static_cast<size_t>(c)].frames == frames && CopyEquals(CopyData(c), data, stride, frames))
            return c;
    return -1;
}

int CPeakMeterGroup::AddColumn(const float* data, std::ptrdiff_t stride, int frames)
{
    const int c = m_columnsCount++;
    m_columns[static_cast<size_t>(c)] = CColumn{frames, c, -1};
    float* column = ColumnData(c);
    for (int f = 0; f < frames; ++f)
        column[static_cast<std::ptrdiff_t>(f) * kLanes] = std::fabs(data[f * stride]);
    CopyMagnitudes(CopyData(c), data, stride, frames);
    return c;
}

void CPeakMeterGroup::Store(int lane, const float* data, std::ptrdiff_t stride, int frames)
{
    const int found = FindColumn(data, stride, frames);
    CLane& info = m_lanes[static_cast<size_t>(lane)];
    info.column = found >= 0 ? found : AddColumn(data, stride, frames);
    info.frames = frames;
}

void CPeakMeterGroup::StorePair(int lane, const float* first, const float* second, int frames)
{
    CLane& a = m_lanes[static_cast<size_t>(lane)];
    CLane& b = m_lanes[static_cast<size_t>(lane) + 1];
    a.frames = frames;
    b.frames = frames;
    // Most often both channels equal those of a meter before.
    for (int c = 0; c + 1 < m_columnsCount; ++c)
        if (c % kLanes != kLanes - 1 && m_columns[static_cast<size_t>(c)].frames == frames &&
            m_columns[static_cast<size_t>(c) + 1].frames == frames &&
            CopyEquals(CopyData(c), first, frames) && CopyEquals(CopyData(c + 1), second, frames))
        {
            a.column = c;
            b.column = c + 1;
            return;
        }
    const int c = m_columnsCount;
    if (c % kLanes == kLanes - 1 || FindColumn(first, 1, frames) >= 0 || FindColumn(second, 1, frames) >= 0 ||
        MagnitudesEqual(first, second, frames))
    {
        Store(lane, first, 1, frames);
        Store(lane + 1, second, 1, frames);
        return;
    }
    m_columnsCount += 2;
    m_columns[static_cast<size_t>(c)] = CColumn{frames, c, -1};
    m_columns[static_cast<size_t>(c) + 1] = CColumn{frames, c + 1, -1};
    float* column = ColumnData(c);
    for (int f = StoreFours(column, first, second, frames); f < frames; ++f)
    {
        column[static_cast<std::ptrdiff_t>(f) * kLanes] = std::fabs(first[f]);
        column[static_cast<std::ptrdiff_t>(f) * kLanes + 1] = std::fabs(second[f]);
    }
    CopyMagnitudes(CopyData(c), first, 1, frames);
    CopyMagnitudes(CopyData(c + 1), second, 1, frames);
    a.column = c;
    b.column = c + 1;
}

bool CPeakMeterGroup::StartEqual(const CLane& a, const CLane& b) const
{
    const CPeakMeter& x = *a.meter;
    const CPeakMeter& y = *b.meter;
    return SameDetector(x.m_peak, x.m_peak.GetState(a.channel), y.m_peak, y.m_peak.GetState(b.channel)) &&
           SameDetector(x.m_hold, x.m_hold.GetState(a.channel), y.m_hold, y.m_hold.GetState(b.channel));
}

void CPeakMeterGroup::AssignLeaders()
{
    for (int lane = 0; lane < static_cast<int>(m_lanes.size()); ++lane)
    {
        CLane& info = m_lanes[static_cast<size_t>(lane)];
        if (info.frames == 0)
            continue;
        CColumn& own = m_columns[static_cast<size_t>(info.column)];
        if (own.leader < 0)
        {
            own.leader = lane;
            continue;
        }
        // Equal magnitudes from another start: a column of the same
        // magnitudes led by a lane that starts alike, or a copy.
        int match = -1;
        for (int c = 0; c < m_columnsCount && match < 0; ++c)
        {
            const CColumn& other = m_columns[static_cast<size_t>(c)];
            if (other.origin == info.column && other.leader >= 0 &&
                StartEqual(m_lanes[static_cast<size_t>(other.leader)], info))
                match = c;
        }
        if (match < 0)
        {
            match = m_columnsCount++;
            m_columns[static_cast<size_t>(match)] = CColumn{info.frames, info.column, lane};
            const float* from = ColumnData(info.column);
            float* to = ColumnData(match);
            for (int f = 0; f < info.frames; ++f)
                to[static_cast<std::ptrdiff_t>(f) * kLanes] = from[static_cast<std::ptrdiff_t>(f) * kLanes];
        }
        info.column = match;
    }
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
    AssignLeaders();
    const int passes = (m_columnsCount + kLanes - 1) / kLanes;
    for (int pass = 0; pass < passes; pass += kPasses)
        RunPasses(pass, std::min(passes - pass, kPasses));
    m_columnsCount = 0;
}

void CPeakMeterGroup::RunPasses(int firstPass, int count)
{
    const int first = firstPass * kLanes;
    const int last = std::min(first + count * kLanes, m_columnsCount);
    int common = m_capacity;
    for (int c = first; c < last; ++c)
        common = std::min(common, m_columns[static_cast<size_t>(c)].frames);

    // Lanes without a column (a missing second pass included) run on what
    // their rows hold and are not saved.
    CPassState state[kPasses];
    for (int k = 0; k < count; ++k)
        state[k].rows = m_magnitudes.data() + Offset(firstPass + k, 0);
    for (int c = first; c < last; ++c)
    {
        const CLane& leader = m_lanes[static_cast<size_t>(m_columns[static_cast<size_t>(c)].leader)];
        const CPeakMeter& meter = *leader.meter;
        CPassState& pass = state[(c - first) / kLanes];
        pass.peak.Load(c % kLanes, meter.m_peak, meter.m_peak.GetState(leader.channel));
        pass.hold.Load(c % kLanes, meter.m_hold, meter.m_hold.GetState(leader.channel));
    }
    Follow(state, count, common, PeakHolds(state));

    // Each column's block from 0: its maximum and clips, then shared by its
    // lanes. The first of equal values stays, as frame by frame.
    CPeakState peaks[kPasses * kLanes];
    CEnvelopeState holds[kPasses * kLanes];
    for (int c = first; c < last; ++c)
    {
        const CColumn& column = m_columns[static_cast<size_t>(c)];
        const CLane& leader = m_lanes[static_cast<size_t>(column.leader)];
        const CPassState& pass = state[(c - first) / kLanes];
        const int k = c % kLanes;
        CPeakState& p = peaks[c - first];
        CEnvelopeState& h = holds[c - first];
        pass.peak.Save(k, p);
        pass.hold.Save(k, h);
        p.maximum = pass.top[k];
        p.clipped = pass.input[k] > 1.0;
        h.clipped = pass.top[k] > 1.0;
        for (int f = common; f < column.frames; ++f)
            leader.meter->Step(p, h, Magnitude(c, f));
    }
    for (CLane& info : m_lanes)
    {
        if (info.frames == 0 || info.column < first || info.column >= last)
            continue;
        const CPeakState& from = peaks[info.column - first];
        const CEnvelopeState& fromHold = holds[info.column - first];
        CPeakState& p = info.meter->m_peak.GetState(info.channel);
        CEnvelopeState& h = info.meter->m_hold.GetState(info.channel);
        p.value = from.value;
        p.holdCounter = from.holdCounter;
        if (from.maximum > p.maximum)
            p.maximum = from.maximum;
        p.clipped = p.clipped || from.clipped;
        h.value = fromHold.value;
        h.holdCounter = fromHold.holdCounter;
        h.clipped = h.clipped || fromHold.clipped;
        info.frames = 0;
    }
}

} // namespace Morvo::Audio::DSP::Filters
