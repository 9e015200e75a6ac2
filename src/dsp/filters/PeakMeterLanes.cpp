#include "dsp/filters/PeakMeterLanes.h"

#include <algorithm>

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

    // GCC splits the conversion of eight or four floats into halves, and
    // converts two one by one. With `kFourFit` the row holds two floats more
    // after the two: read as four, the conversion takes its operand from
    // memory.
    template <bool kFourFit = false>
    [[gnu::always_inline]] static V Widen(const float* p)
    {
        F f;
        __builtin_memcpy(&f, p, sizeof f);
#if defined(__x86_64__) || defined(__i386__)
        if constexpr (W == 8)
            return __builtin_ia32_cvtps2pd512_mask(f, V{}, 0xFF, 4);
        else if constexpr (W == 4)
            return __builtin_ia32_cvtps2pd256(f);
        else
        {
            typedef float Four __attribute__((vector_size(4 * sizeof(float))));
            if constexpr (kFourFit)
            {
                Four four;
                __builtin_memcpy(&four, p, sizeof four);
                return __builtin_ia32_cvtps2pd(four);
            }
            double both;
            __builtin_memcpy(&both, p, sizeof both);
            return __builtin_ia32_cvtps2pd(reinterpret_cast<Four>(V{both, 0.0}));
        }
#endif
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

    [[gnu::always_inline]] static V Flush(V v)
    {
        return Keep(~(Abs(v) < V{} + 0x1p-1021), v);
    }

    // a > b ? a : b lane by lane, which is what the maximum instruction does.
    [[gnu::always_inline]] static V Max(V a, V b)
    {
        return a > b ? a : b;
    }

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
            const V product = __builtin_ia32_blendmpd_512_mask(Opaque(d * settings.release),
                                                               Opaque(d * settings.attack), rise);
            const unsigned char moves = static_cast<unsigned char>(rise | ~holding);
            v = __builtin_ia32_addpd512_mask(product, m, v, moves, 4);
            n = __builtin_ia32_blendmpd_512_mask(__builtin_ia32_addpd512_mask(n, one, n, holding, 4), V{},
                                                 rise);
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

    // Whether any lane of `lanes` is +inf (values here are never below 0).
    [[gnu::always_inline]] static bool AnyInfinite(V v, B lanes)
    {
        const B infinite = (v > V{} + __DBL_MAX__) & lanes;
        for (int i = 0; i < W; ++i)
            if (infinite[i] != 0)
                return true;
        return false;
    }

    [[gnu::always_inline]] static bool All(B b)
    {
        for (int i = 0; i < W; ++i)
            if (b[i] == 0)
                return false;
        return true;
    }

    // The state of `kChains` registers of lanes, kept in registers from one
    // frame to the next.
    template <int kChains>
    struct TChains
    {
        V v[kChains];
        V n[kChains];
        V hv[kChains];
        V hn[kChains];
        V top[kChains];
        V input[kChains];
        CSettings peak[kChains];
        CSettings hold[kChains];
        // All ones in the lanes that are saved.
        B saved[kChains];

        [[gnu::always_inline]] void Load(const CPassState* passes)
        {
#pragma GCC unroll 16
            for (int c = 0; c < kChains; ++c)
            {
                const CPassState& pass = passes[c / kParts];
                const int lane = (c % kParts) * W;
                v[c] = TLanes::Load(pass.peak.value + lane);
                n[c] = TLanes::Load(pass.peak.counter + lane);
                hv[c] = TLanes::Load(pass.hold.value + lane);
                hn[c] = TLanes::Load(pass.hold.counter + lane);
                peak[c] = CSettings::Load(pass.peak, lane);
                hold[c] = CSettings::Load(pass.hold, lane);
                top[c] = V{};
                input[c] = V{};
                for (int i = 0; i < W; ++i)
                    saved[c][i] = lane + i < pass.lanes ? -1 : 0;
            }
        }

        [[gnu::always_inline]] void Store(CPassState* passes) const
        {
#pragma GCC unroll 16
            for (int c = 0; c < kChains; ++c)
            {
                CPassState& pass = passes[c / kParts];
                const int lane = (c % kParts) * W;
                TLanes::Store(pass.peak.value + lane, v[c]);
                TLanes::Store(pass.peak.counter + lane, n[c]);
                TLanes::Store(pass.hold.value + lane, hv[c]);
                TLanes::Store(pass.hold.counter + lane, hn[c]);
                TLanes::Store(pass.top + lane, top[c]);
                TLanes::Store(pass.input + lane, input[c]);
            }
        }
    };

    // The magnitudes of frame `f` for register `c`.
    // Chains are unrolled: the choice of Widen is made while compiling.
    [[gnu::always_inline]] static V Magnitudes(const CPassState* passes, int c, int f)
    {
        const int lane = (c % kParts) * W;
        const float* p = passes[c / kParts].rows + static_cast<std::ptrdiff_t>(f) * kLanes + lane;
        return lane + 4 <= kLanes ? Widen<true>(p) : Widen(p);
    }

    // Frames [from, to) with the full step: every lane waits on its own
    // previous frame. Without `kPeakHolds` no level has a hold length or a
    // running hold counter.
    template <bool kPeakHolds, int kChains>
    [[gnu::always_inline]] static void Frames(TChains<kChains>& s, const CPassState* passes, int from, int to)
    {
        for (int f = from; f < to; ++f)
        {
#pragma GCC unroll 16
            for (int c = 0; c < kChains; ++c)
            {
                const V m = Magnitudes(passes, c, f);
                s.input[c] = Max(m, s.input[c]);
                if constexpr (kPeakHolds)
                    Step(m, s.v[c], s.n[c], s.peak[c]);
                else
                    StepNoHold(m, s.v[c], s.peak[c]);
            }
            if (AnyTiny(s.v, kChains)) [[unlikely]]
            {
#pragma GCC unroll 16
                for (int c = 0; c < kChains; ++c)
                    s.v[c] = Flush(s.v[c]);
            }
#pragma GCC unroll 16
            for (int c = 0; c < kChains; ++c)
            {
                s.top[c] = Max(s.v[c], s.top[c]);
                Step(Abs(s.v[c]), s.hv[c], s.hn[c], s.hold[c]);
            }
            if (AnyTiny(s.hv, kChains)) [[unlikely]]
            {
#pragma GCC unroll 16
                for (int c = 0; c < kChains; ++c)
                    s.hv[c] = Flush(s.hv[c]);
            }
        }
    }

    // The common case, taken a stretch of frames at a time: levels without
    // hold that rise at once (attack 0) and fall slowly, indicators that
    // rise at once and stay within their hold for the whole stretch. Then
    // the full step reduces to
    //   level:     m > v ? m : (v - m) * release + m
    //   indicator: max(|level|, indicator), counter 0 on a rise, else + 1,
    // with the same values as long as the differences stay finite, and no
    // level nor indicator can come near the flushing limit: a level falls
    // by at most half a frame, from at least 2^-200 or from a magnitude,
    // which as a float is at least 2^-149. The indicator then is no chain
    // of arithmetic at all, and neither chain needs the flushing tests.
    //
    // Where a hold may run out within the stretch, the indicator takes its
    // full step without the flushing tests: with attack 0 and a release of
    // at least 0.5 it too falls by at most half a frame or rises to the
    // level, so it stays as far from the limit.
    static constexpr int kQuickFrames = 512;

    enum class EQuick
    {
        kNone,
        kHolding,
        kFalling,
    };

    // A level or indicator far from the flushing limit and from overflow.
    [[gnu::always_inline]] static B Plain(V v)
    {
        return (v == V{}) | ((v >= V{} + 0x1p-200) & (v <= V{} + 0x1p200));
    }

    // Which short steps the next `frames` frames may take in every saved
    // lane.
    template <int kChains>
    [[gnu::always_inline]] static EQuick Quick(const TChains<kChains>& s, int frames)
    {
        const V count = V{} + static_cast<double>(frames);
        bool quick = true;
        bool holding = true;
        bool falls = true;
#pragma GCC unroll 16
        for (int c = 0; c < kChains; ++c)
        {
            const CSettings& peak = s.peak[c];
            const CSettings& hold = s.hold[c];
            const B ok = (peak.attack == V{}) & (peak.release >= V{} + 0.5) & (peak.release <= V{} + 1.0) &
                         (hold.attack == V{}) & Plain(s.v[c]) & Plain(s.hv[c]);
            quick = quick && All(ok | ~s.saved[c]);
            holding = holding && All((s.hn[c] + count <= hold.hold) | ~s.saved[c]);
            falls = falls && All(((hold.release >= V{} + 0.5) & (hold.release <= V{} + 1.0)) | ~s.saved[c]);
        }
        if (!quick)
            return EQuick::kNone;
        return holding ? EQuick::kHolding : falls ? EQuick::kFalling : EQuick::kNone;
    }

    // A level without hold and attack 0: m where it rises, else the fall.
    // Rises are rare: on the widest registers a branch takes them, so that
    // the next frame waits for the fall's sum only, not for the comparison
    // (a comparison into a mask takes longer than the sum).
    [[gnu::always_inline]] static V Settle(V m, V v, V release)
    {
        const V fall = (v - m) * release + m;
#if defined(__x86_64__) || defined(__i386__)
        if constexpr (W == 8)
        {
            const unsigned char rise = __builtin_ia32_cmppd512_mask(m, v, 0x1E, 0xFF, 4);
            if (rise != 0) [[unlikely]]
                return __builtin_ia32_blendmpd_512_mask(fall, m, rise);
            return fall;
        }
#endif
        // Where m rises above v the fall lies below m, elsewhere at or above
        // it (a NaN gives the fall both ways): the larger is the choice.
        return Max(m, fall);
    }

    // An indicator within its hold with attack 0, fed with y.
    [[gnu::always_inline]] static void Hold(V y, V& v, V& n)
    {
        const V one = V{} + 1.0;
#if defined(__x86_64__) || defined(__i386__)
        if constexpr (W == 8)
        {
            const unsigned char stays = __builtin_ia32_cmppd512_mask(y, v, 0x1A, 0xFF, 4);
            n = __builtin_ia32_addpd512_mask(n, one, V{}, stays, 4);
            v = Max(y, v);
            return;
        }
        if constexpr (W == 2)
        {
            // Not-and, where GCC would blend with zeros it makes anew each
            // frame.
            const B rise = y > v;
            n = __builtin_ia32_andnpd(reinterpret_cast<V>(rise), n + one);
            v = Max(y, v);
            return;
        }
#endif
        const B rise = y > v;
        n = Keep(~rise, n + one);
        v = Max(y, v);
    }

    // An indicator with attack 0 whose hold may run out, fed with y: the
    // full step's values without the flushing test.
    [[gnu::always_inline]] static void HoldOrFall(V y, V& v, V& n, const CSettings& settings)
    {
        const V one = V{} + 1.0;
        const B rise = y > v;
        const B holding = n < settings.hold;
        const V fall = (v - y) * settings.release + y;
        // A rise above v lies above the fall too; as in Settle, the larger.
        v = Max(y, Select(holding, v, fall));
        n = Keep(~rise, n + Keep(holding, one));
    }

    // Frames [from, to) with the short steps, into `s`; false (and `s` part
    // way) where a magnitude was infinite: there the full step gives NaN.
    template <bool kFalling, int kChains>
    [[gnu::always_inline]] static bool QuickFrames(TChains<kChains>& s, const CPassState* passes, int from,
                                                   int to)
    {
        V input[kChains];
#pragma GCC unroll 16
        for (int c = 0; c < kChains; ++c)
            input[c] = V{};
        auto frame = [&](int f) __attribute__((always_inline))
        {
#pragma GCC unroll 16
            for (int c = 0; c < kChains; ++c)
            {
                const V m = Magnitudes(passes, c, f);
                input[c] = Max(m, input[c]);
                s.v[c] = Settle(m, s.v[c], s.peak[c].release);
                s.top[c] = Max(s.v[c], s.top[c]);
                // Levels here are never below 0: no need for |level|.
                if constexpr (kFalling)
                    HoldOrFall(s.v[c], s.hv[c], s.hn[c], s.hold[c]);
                else
                    Hold(s.v[c], s.hv[c], s.hn[c]);
            }
        };
        int f = from;
        // A single register's chain is short: four frames a round leave the
        // loop's own instructions a quarter.
        if constexpr (kChains == 1)
            for (; f + 4 <= to; f += 4)
            {
                frame(f);
                frame(f + 1);
                frame(f + 2);
                frame(f + 3);
            }
        for (; f < to; ++f)
            frame(f);
        bool finite = true;
#pragma GCC unroll 16
        for (int c = 0; c < kChains; ++c)
        {
            finite = finite && !AnyInfinite(input[c], s.saved[c]);
            s.input[c] = Max(input[c], s.input[c]);
        }
        return finite;
    }

    // The levels and peak-hold indicators of `kCount` passes over `frames`
    // rows, all lanes side by side as each waits on its own previous frame.
    // Without `shortcuts` every frame takes the full step.
    template <bool kPeakHolds, int kCount>
    [[gnu::always_inline]] static void Follow(CPassState* passes, int frames, bool shortcuts)
    {
        // A single pass whose saved lanes fit one register runs that one
        // alone: a stereo meter leaves the others idle.
        if constexpr (kCount == 1 && kParts > 1)
            if (passes[0].lanes <= W)
            {
                FollowChains<kPeakHolds, 1>(passes, frames, shortcuts);
                return;
            }
        FollowChains<kPeakHolds, kCount * kParts>(passes, frames, shortcuts);
    }

    // Follow over the first `kChains` registers of lanes.
    template <bool kPeakHolds, int kChains>
    [[gnu::always_inline]] static void FollowChains(CPassState* passes, int frames, bool shortcuts)
    {
        TChains<kChains> s;
        s.Load(passes);
        if (kPeakHolds || !shortcuts)
            Frames<kPeakHolds>(s, passes, 0, frames);
        else
            for (int f = 0; f < frames;)
            {
                const int to = f + std::min(frames - f, kQuickFrames);
                const EQuick steps = Quick(s, to - f);
                if (steps != EQuick::kNone)
                {
                    TChains<kChains> quick = s;
                    const bool finite = steps == EQuick::kHolding ? QuickFrames<false>(quick, passes, f, to)
                                                                  : QuickFrames<true>(quick, passes, f, to);
                    if (finite) [[likely]]
                    {
                        s = quick;
                        f = to;
                        continue;
                    }
                }
                Frames<false>(s, passes, f, to);
                f = to;
            }
        s.Store(passes);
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
[[gnu::target("avx512f")]] void Follow512(CPassState* passes, int frames, bool shortcuts)
{
    TLanes<8>::Follow<kPeakHolds, kCount>(passes, frames, shortcuts);
}

template <bool kPeakHolds, int kCount>
[[gnu::target("avx2")]] void Follow256(CPassState* passes, int frames, bool shortcuts)
{
    // A pass of one stereo pair fits the halves: each frame's magnitudes
    // widen in one step there.
    if (kCount == 1 && passes[0].lanes <= 2)
        TLanes<2>::Follow<kPeakHolds, kCount>(passes, frames, shortcuts);
    else
        TLanes<4>::Follow<kPeakHolds, kCount>(passes, frames, shortcuts);
}
#else
bool HasWideLanes()
{
    return false;
}
#endif

// Width 0 for the widest registers there are.
template <bool kPeakHolds, int kCount>
bool FollowPasses(CPassState* passes, int frames, int width, bool shortcuts)
{
#if defined(__x86_64__) || defined(__i386__)
    const bool has512 = __builtin_cpu_supports("avx512f");
    const bool has256 = __builtin_cpu_supports("avx2");
    if (width == 0)
        width = has512 ? 8 : has256 ? 4 : 2;
    if (width == 8 && has512)
        Follow512<kPeakHolds, kCount>(passes, frames, shortcuts);
    else if (width == 4 && has256)
        Follow256<kPeakHolds, kCount>(passes, frames, shortcuts);
    else if (width == 2)
#else
    if (width == 0 || width == 2)
#endif
        TLanes<2>::Follow<kPeakHolds, kCount>(passes, frames, shortcuts);
    else
        return false;
    return true;
}

bool FollowWith(CPassState* passes, int count, int frames, bool peakHolds, int width, bool shortcuts)
{
    if (count == 1)
        return peakHolds ? FollowPasses<true, 1>(passes, frames, width, shortcuts)
                         : FollowPasses<false, 1>(passes, frames, width, shortcuts);
    return peakHolds ? FollowPasses<true, 2>(passes, frames, width, shortcuts)
                     : FollowPasses<false, 2>(passes, frames, width, shortcuts);
}

void Follow(CPassState* passes, int count, int frames, bool peakHolds)
{
    FollowWith(passes, count, frames, peakHolds, 0, true);
}

} // namespace Morvo::Audio::DSP::Filters::PeakMeterLanes
