#pragma once

#include "effect/FlushDenormal.h"
#include "effect/shaping/CTransferFunction.h"

#include <algorithm>
#include <cmath>

namespace Morvo::Audio::DSP::Algorithm
{

// A detector envelope whose attack and release follow a power of the
// distance to the detector value (exponent 1: exponential, 0: linear
// steps), with the dynamics settings that turn it into a distortion amount
// and the transfer function that amount drives.
template <class T>
class ShapedEnvelopeProc
{
public:
    T releaseCoefficient = 0;
    T attackCoefficient = 0;
    T attackExponent = 1.0;
    T releaseExponent = 1.0;
    T range = 0;
    T threshold = 0;
    T ceiling = 0;
    T shapeMix = 0;
    PluginsFilters::CTransferFunction transfer;
    T envelope = 0;

    // Follows the detector value d and returns the envelope.
    T Follow(T d)
    {
        envelope = Next(envelope, d);
        return envelope;
    }

    // The envelope after `env` that Follow(d) would give, leaving the
    // object alone: a loop can keep the envelope in a register.
    T Next(T env, T d) const { return Step(env, d, Coefficients()); }

    // Next over `count` detector values from `env`, each value replaced by
    // AmountAt of its envelope; returns the last envelope. The settings are
    // read into locals first, which the stores of amounts cannot alias.
    [[gnu::always_inline]] T FollowAll(T env, T* values, int count) const
    {
        if (AmountIsUniform())
        {
            env = FollowOnly(env, values, count);
            std::fill_n(values, count, UniformAmount());
            return env;
        }
        if (attackExponent == 1 && releaseExponent == 1)
            return FollowAllWith<true>(env, values, count);
        return FollowAllWith<false>(env, values, count);
    }

    // Next over `count` detector values from `env`; returns the last
    // envelope. The frames' chain alone, for an amount that is uniform.
    [[gnu::always_inline]] T FollowOnly(T env, const T* values, int count) const
    {
        if (attackExponent == 1 && releaseExponent == 1)
            return FollowOnlyWith<true>(env, values, count);
        return FollowOnlyWith<false>(env, values, count);
    }

    // Whether AmountAt gives the same for every envelope: with no range
    // left to scale, the clamped (finite) e times 0 is ±0.
    bool AmountIsUniform() const { return 1 - (1 - range) == 0; }
    // AmountAt of any envelope where AmountIsUniform.
    T UniformAmount() const { return AmountAt(0); }

    // The distortion amount at the current envelope. Equal threshold and
    // ceiling make a step at the threshold; a NaN amount counts as 0.
    T Amount() const { return AmountAt(envelope); }
    T AmountAt(T env) const
    {
        const T span = ceiling - threshold;
        // The reciprocal waits only for the settings, not for the envelope.
        return AmountFrom(env, threshold, span, span != 0 ? 1 / span : 0, range, shapeMix);
    }

private:
    // FlushDenormal clears magnitudes below 2^-1021.
    static constexpr T kFlushBelow = T(0x1p-1021);

    // The settings a step reads, with 1 - c of each coefficient c.
    struct CCoefficients
    {
        T attack, attackRest, attackPower, release, releaseRest, releasePower;
    };

    CCoefficients Coefficients() const
    {
        return {attackCoefficient, 1 - attackCoefficient, attackExponent,
                releaseCoefficient, 1 - releaseCoefficient, releaseExponent};
    }

    [[gnu::noinline, gnu::cold]] static T Cleared() { return T(0); }

    // A step of exponent 1 toward d by the coefficient c: (1 - c) env + c d
    // with one rounding, so that the chain from step to step is one fused
    // multiply-add (c d waits only for the detector value). Inlined into a
    // function built with fused multiply-adds, std::fma is one instruction;
    // elsewhere a library call, with the same result.
    [[gnu::always_inline]] static T Toward(T env, T d, T c, T rest) { return std::fma(rest, env, c * d); }

    template <bool UnitExponents = false>
    [[gnu::always_inline]] static T Step(T env, T d, const CCoefficients& k)
    {
        if (env < d)
        {
            if (UnitExponents || k.attackPower == 1)
                env = Toward(env, d, k.attack, k.attackRest);
            else
                env += k.attack * std::pow(d - env, k.attackPower);
            if (env > d)
                env = d;
        }
        else
        {
            if (UnitExponents || k.releasePower == 1)
                env = Toward(env, d, k.release, k.releaseRest);
            else
                env -= k.release * std::pow(env - d, k.releasePower);
            // Clamped at 0 and flushed in one test: what either would
            // clear lies below the flush limit; NaN stays. Rare: as a
            // branch (a call is never made a select) the test stays off the
            // chain from step to step.
            if (env < kFlushBelow) [[unlikely]]
                return Cleared();
            return env;
        }
        return PluginsFilters::FlushDenormal(env);
    }

    static T AmountFrom(T env, T threshold, T span, T inverseSpan, T range, T shapeMix)
    {
        T e = span != 0 ? (env - threshold) * inverseSpan : (env > threshold ? T(1) : T(0));
        if (e > 1)
            e = 1;
        if (!(e >= 0))
            e = 0;
        return ((1 - (1 - range)) * e + (1 - range)) * shapeMix;
    }

    template <bool UnitExponents>
    [[gnu::always_inline]] T FollowOnlyWith(T env, const T* values, int count) const
    {
        const CCoefficients k = Coefficients();
        // Only the chain from frame to frame: unrolled, the loop's own
        // count and test are shared by four steps.
#pragma GCC unroll 4
        for (int s = 0; s < count; ++s)
            env = Step<UnitExponents>(env, values[s], k);
        return env;
    }

    template <bool UnitExponents>
    [[gnu::always_inline]] T FollowAllWith(T env, T* amounts, int count) const
    {
        const CCoefficients k = Coefficients();
        const T lowest = threshold;
        const T span = ceiling - threshold;
        const T inverseSpan = span != 0 ? 1 / span : 0;
        const T depth = range;
        const T mix = shapeMix;
        for (int s = 0; s < count; ++s)
        {
            env = Step<UnitExponents>(env, amounts[s], k);
            amounts[s] = AmountFrom(env, lowest, span, inverseSpan, depth, mix);
        }
        return env;
    }
};

} // namespace Morvo::Audio::DSP::Algorithm
