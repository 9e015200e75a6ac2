#include "audio/dsp/filters/PeakMeterLanes.h"

#if defined(__x86_64__) || defined(__i386__)
// For the builtins that test masks; the intrinsic wrappers cannot be
// inlined into code without a target of its own.
#include <immintrin.h>
#endif

namespace Morvo::Audio::DSP::Filters::PeakMeterLanes
{

namespace
{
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

} // namespace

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

void Follow(CPassState* passes, int count, int frames, bool peakHolds)
{
    if (count == 1)
        peakHolds ? FollowPasses<true, 1>(passes, frames) : FollowPasses<false, 1>(passes, frames);
    else
        peakHolds ? FollowPasses<true, 2>(passes, frames) : FollowPasses<false, 2>(passes, frames);
}

bool PeakHolds(const CPassState* passes)
{
    for (int k = 0; k < kPasses; ++k)
        for (int lane = 0; lane < kLanes; ++lane)
            if (passes[k].peak.hold[lane] != 0.0 || passes[k].peak.counter[lane] != 0.0)
                return true;
    return false;
}

} // namespace Morvo::Audio::DSP::Filters::PeakMeterLanes
