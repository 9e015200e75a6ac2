#pragma once

// The transfer curve's lane-wise kernel (CTransferFunction::Shape::Apply on
// W doubles per vector) of ApplyPairs. Only for files kept free of fused
// multiply-adds; W = 8 only inside functions built for the 512-bit set.
#include "effect/shaping/CTransferFunction.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace PluginsFilters::TransferLanes
{

inline bool UpKnees(const CTransferFunction::Shape& shape)
{
    return shape.curve.positive.upKnee > 0.0 || shape.curve.negative.upKnee > 0.0;
}

inline bool DownKnees(const CTransferFunction::Shape& shape)
{
    return shape.curve.positive.downKnee > 0.0 || shape.curve.negative.downKnee > 0.0;
}

// a * 1 is a for every a the curve gives.
inline bool Rectifies(const CTransferFunction::Shape& shape)
{
    return shape.rectify != 1.0;
}

inline bool Quantizes(const CTransferFunction::Shape& shape)
{
    return shape.maxValue != CTransferFunction::NoQuantization;
}

template <int W>
struct TVector;

template <>
struct TVector<2>
{
    typedef double V __attribute__((vector_size(16)));
    typedef std::int64_t B __attribute__((vector_size(16)));
};

template <>
struct TVector<4>
{
    typedef double V __attribute__((vector_size(32)));
    typedef std::int64_t B __attribute__((vector_size(32)));
};

template <>
struct TVector<8>
{
    typedef double V __attribute__((vector_size(64)));
    typedef std::int64_t B __attribute__((vector_size(64)));
};

template <int W>
struct TLanes
{
    using V = typename TVector<W>::V;
    using B = typename TVector<W>::B;

    // Every lane exactly `value`, -0 included.
    [[gnu::always_inline]] static V Splat(double value)
    {
        V v;
        for (int i = 0; i < W; ++i)
            v[i] = value;
        return v;
    }

    [[gnu::always_inline]] static V Select(B mask, V a, V b)
    {
        return reinterpret_cast<V>((mask & reinterpret_cast<B>(a)) | (~mask & reinterpret_cast<B>(b)));
    }

    [[gnu::always_inline]] static bool Any(B mask)
    {
        if constexpr (W > 2)
        {
            typename TVector<W / 2>::B low;
            typename TVector<W / 2>::B high;
            std::memcpy(&low, &mask, sizeof low);
            std::memcpy(&high, reinterpret_cast<const char*>(&mask) + sizeof low, sizeof high);
            return TLanes<W / 2>::Any(low | high);
        }
        else
        {
#if defined(__SSE2__)
            return _mm_movemask_pd(reinterpret_cast<__m128d>(mask)) != 0;
#else
            return (mask[0] | mask[1]) != 0;
#endif
        }
    }

    // std::trunc: below 2^52 the nearest integer of the magnitude, one less
    // where that is above, with the sign put back; larger values, infinities
    // and NaN are their own truncation.
    [[gnu::always_inline]] static V Trunc(V v)
    {
        const B sign = reinterpret_cast<B>(Splat(-0.0));
        const V magnitude = reinterpret_cast<V>(reinterpret_cast<B>(v) & ~sign);
        const V big = Splat(0x1p52);
        V r = (magnitude + big) - big;
        r = Select(r > magnitude, r - Splat(1.0), r);
        r = reinterpret_cast<V>(reinterpret_cast<B>(r) | (reinterpret_cast<B>(v) & sign));
        return Select(magnitude < big, r, v);
    }

    // CWaveShapingFunction::Shape, one value per lane, with the bound of
    // the upper and of the lower part: -knee with a knee, else the knee
    // point itself, as the one-sample code's first test then decides.
    struct CCurve
    {
        V upKnee, downKnee, xUp, yUp, upRatio, midRatio, xDown, yDown, downRatio;
        V upBlendQuadratic, upBlendLinear, downBlendQuadratic, downBlendLinear;
        V upReach, downReach;

        [[gnu::always_inline]] static CCurve Splat(const CWaveShapingFunction::Shape& s)
        {
            return CCurve{TLanes::Splat(s.upKnee),
                          TLanes::Splat(s.downKnee),
                          TLanes::Splat(s.xUp),
                          TLanes::Splat(s.yUp),
                          TLanes::Splat(s.upRatio),
                          TLanes::Splat(s.midRatio),
                          TLanes::Splat(s.xDown),
                          TLanes::Splat(s.yDown),
                          TLanes::Splat(s.downRatio),
                          TLanes::Splat(s.upBlendQuadratic),
                          TLanes::Splat(s.upBlendLinear),
                          TLanes::Splat(s.downBlendQuadratic),
                          TLanes::Splat(s.downBlendLinear),
                          TLanes::Splat(s.upKnee > 0.0 ? -s.upKnee : s.upKnee),
                          TLanes::Splat(s.downKnee > 0.0 ? -s.downKnee : s.downKnee)};
        }

        [[gnu::always_inline]] static CCurve Choose(B mask, const CCurve& a, const CCurve& b)
        {
            return CCurve{Select(mask, a.upKnee, b.upKnee),
                          Select(mask, a.downKnee, b.downKnee),
                          Select(mask, a.xUp, b.xUp),
                          Select(mask, a.yUp, b.yUp),
                          Select(mask, a.upRatio, b.upRatio),
                          Select(mask, a.midRatio, b.midRatio),
                          Select(mask, a.xDown, b.xDown),
                          Select(mask, a.yDown, b.yDown),
                          Select(mask, a.downRatio, b.downRatio),
                          Select(mask, a.upBlendQuadratic, b.upBlendQuadratic),
                          Select(mask, a.upBlendLinear, b.upBlendLinear),
                          Select(mask, a.downBlendQuadratic, b.downBlendQuadratic),
                          Select(mask, a.downBlendLinear, b.downBlendLinear),
                          Select(mask, a.upReach, b.upReach),
                          Select(mask, a.downReach, b.downReach)};
        }

        // CWaveShapingFunction::Shape::Apply. A knee is only reached with a
        // width above 0; the parabolas, with their division, are computed
        // only where a lane is inside one.
        [[gnu::always_inline]] V Apply(V x, bool upKnees, bool downKnees) const
        {
            const V d = x - xUp;
            const B upper = d >= upReach;
            V high = yUp + upRatio * d;
            if (upKnees)
            {
                const B above = d >= upKnee;
                if (Any(upper & ~above))
                    high = Select(above, high,
                                  yUp + (d * d / upKnee + upKnee) * upBlendQuadratic + upBlendLinear * d);
            }

            const V e = x - xDown;
            const B middle = e >= downKnee;
            V low = downRatio * x;
            if (downKnees)
            {
                const B lower = e >= downReach;
                if (Any(lower & ~middle & ~upper))
                    low = Select(lower,
                                 yDown + (e * e / downKnee + downKnee) * downBlendQuadratic +
                                     downBlendLinear * e,
                                 low);
            }
            low = Select(middle, yDown + midRatio * e, low);
            return Select(upper, high, low);
        }
    };

    // CTransferFunction::Shape::Apply up to the mix. What a whole run
    // leaves out (knees, rectifying by 1, rounding) is decided once; a
    // `Plain` run has none of them.
    template <bool Symmetric, bool Plain>
    struct TTransfer
    {
        CCurve positive;
        CCurve negative;
        V rectify;
        V maxValue;
        bool upKnees;
        bool downKnees;
        bool rectifies;
        bool quantizes;

        [[gnu::always_inline]] explicit TTransfer(const CTransferFunction::Shape& shape)
            : positive(CCurve::Splat(shape.curve.positive)), negative(CCurve::Splat(shape.curve.negative)),
              rectify(Splat(shape.rectify)), maxValue(Splat(shape.maxValue)),
              upKnees(!Plain && UpKnees(shape)), downKnees(!Plain && DownKnees(shape)),
              rectifies(!Plain && Rectifies(shape)), quantizes(!Plain && Quantizes(shape))
        {
        }

        [[gnu::always_inline]] V Shaped(V x) const
        {
            const V zero = Splat(0.0);
            const B nonNegative = x >= zero;
            // The sign bit of the lanes that take the mirrored curve.
            const B flip = ~nonNegative & reinterpret_cast<B>(Splat(-0.0));
            const V folded = reinterpret_cast<V>(reinterpret_cast<B>(x) ^ flip);
            const V y =
                Symmetric ? positive.Apply(folded, upKnees, downKnees)
                          : CCurve::Choose(nonNegative, positive, negative).Apply(folded, upKnees, downKnees);
            V a = reinterpret_cast<V>(reinterpret_cast<B>(y) ^ flip);
            if (rectifies)
                a = Select(a < zero, a * rectify, a);
            if (quantizes)
                a = Trunc(Select(a >= zero, Splat(0.5), Splat(-0.5)) + maxValue * a) / maxValue;
            return a;
        }

        // Pairs j .. j + W / 2 - 1 in place, at mix 1; `active` clears the
        // second lane of every pair where it is unused.
        [[gnu::always_inline]] void StepShaped(double* pairs, int j, B active) const
        {
            double* p = pairs + 2 * j;
            V x;
            std::memcpy(&x, p, sizeof x);
            const V out = reinterpret_cast<V>(active & reinterpret_cast<B>(Shaped(x)));
            std::memcpy(p, &out, sizeof out);
        }

        // The same at each pair's mix.
        [[gnu::always_inline]] void Step(double* pairs, int j, const double* mixes, int shift, B active) const
        {
            double* p = pairs + 2 * j;
            V x;
            std::memcpy(&x, p, sizeof x);
            V mix;
            for (int i = 0; i < W / 2; ++i)
            {
                const double m = mixes[(j + i) >> shift];
                mix[2 * i] = m;
                mix[2 * i + 1] = m;
            }
            const V a = Shaped(x);
            // The two ends are exact without the powers.
            const B atZero = mix == Splat(0.0);
            const B blend = active & ~(atZero | (mix == Splat(1.0)));
            const V out = reinterpret_cast<V>(active & reinterpret_cast<B>(Select(atZero, x, a)));
            std::memcpy(p, &out, sizeof out);
            if (Any(blend))
                for (int i = 0; i < W; ++i)
                    if (blend[i] != 0)
                        p[i] = CTransferFunction::Blend(x[i], a[i], mix[i]);
        }
    };

    // Pairs 0 .. count - 1 in place through an Identity curve at mix 1:
    // x + 0, which is x but for -0; `active` clears the second lane of
    // every pair where it is unused. False where a sample is too large for
    // the identity: the full curve then gives the same from these pairs as
    // from those before.
    [[gnu::always_inline]] static bool PassIdentity(double* pairs, int count, B active)
    {
        // Both lanes of every pair in use: no mask to apply.
        const int j = Any(~active) ? PassIdentityWith<true>(pairs, count, active)
                                   : PassIdentityWith<false>(pairs, count, active);
        if (j < 0)
            return false;
        if constexpr (W > 2)
            return TLanes<2>::PassIdentity(pairs + 2 * j, count - j, typename TLanes<2>::B{active[0], active[1]});
        return true;
    }

    // The whole steps of PassIdentity; the pairs done, or -1 where a sample
    // is too large.
    template <bool Masked>
    [[gnu::always_inline]] static int PassIdentityWith(double* pairs, int count, B active)
    {
        constexpr int kPairs = W / 2;
        const V zero = Splat(0.0);
        const B magnitude = ~reinterpret_cast<B>(Splat(-0.0));
        // The largest magnitude; a NaN is passed over, as it is no larger.
        V largest = zero;
        int j = 0;
#pragma GCC unroll 4
        for (; j + kPairs <= count; j += kPairs)
        {
            double* p = pairs + 2 * j;
            V x;
            std::memcpy(&x, p, sizeof x);
            const V m = reinterpret_cast<V>(reinterpret_cast<B>(x) & magnitude);
            largest = m > largest ? m : largest;
            V out = x + zero;
            if constexpr (Masked)
                out = reinterpret_cast<V>(active & reinterpret_cast<B>(out));
            std::memcpy(p, &out, sizeof out);
        }
        return Any(largest >= Splat(0x1p53)) ? -1 : j;
    }

    // Whether each of the first n mixes is `value`.
    [[gnu::always_inline]] static bool All(const double* mixes, int n, double value)
    {
        const V target = Splat(value);
        int k = 0;
        for (; k + W <= n; k += W)
        {
            V m;
            std::memcpy(&m, mixes + k, sizeof m);
            if (Any(~(m == target)))
                return false;
        }
        for (; k < n; ++k)
            if (mixes[k] != value)
                return false;
        return true;
    }

    [[gnu::always_inline]] static B Active(bool secondLane)
    {
        B active;
        for (int i = 0; i < W; ++i)
            active[i] = (i % 2 == 0 || secondLane) ? -1 : 0;
        return active;
    }
};

// A half of slope 1 through (0, 0) and (1, 1) without knees: each
// magnitude x below 2^53 maps to itself (x - 1 is exact there and
// 1 + (x - 1) is x), -0 on the positive half to +0 (+0 + -0), a NaN to
// itself (times 1).
inline bool Diagonal(const CWaveShapingFunction::Shape& s)
{
    return s.upKnee == 0.0 && s.downKnee == 0.0 && s.xUp == 1.0 && s.yUp == 1.0 && s.upRatio == 1.0 &&
           s.midRatio == 1.0 && s.downRatio == 1.0 && s.xDown == 0.0 && s.yDown == 0.0;
}

// The curve that gives every sample below 2^53 in magnitude back at mix 1,
// -0 as +0: both halves diagonal, the positive one's lower line through +0
// (-0 - 0 + yDown would keep a -0 yDown), no rectifying, no rounding.
inline bool Identity(const CTransferFunction::Shape& shape)
{
    return Diagonal(shape.curve.positive) && Diagonal(shape.curve.negative) &&
           std::bit_cast<std::uint64_t>(shape.curve.positive.yDown) == 0 && !Rectifies(shape) && !Quantizes(shape);
}

// Equal halves need no choice of curve per lane.
inline bool Symmetric(const CAsymWaveShapingFunction::Shape& curve)
{
    return std::memcmp(&curve.positive, &curve.negative, sizeof curve.positive) == 0;
}

// No knees, no rectifying, no rounding: what a `Plain` TTransfer covers.
inline bool Plain(const CTransferFunction::Shape& shape)
{
    return !UpKnees(shape) && !DownKnees(shape) && !Rectifies(shape) && !Quantizes(shape);
}

} // namespace PluginsFilters::TransferLanes
