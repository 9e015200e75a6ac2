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
    T Next(T env, T d) const
    {
        return Step(env, d, attackCoefficient, attackExponent, releaseCoefficient, releaseExponent);
    }

    // Next over `count` detector values from `env`, each value replaced by
    // AmountAt of its envelope; returns the last envelope. The settings are
    // read into locals first, which the stores of amounts cannot alias.
    T FollowAll(T env, T* values, int count) const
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
    T FollowOnly(T env, const T* values, int count) const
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

    static T Power(T x, T exponent) { return exponent == 1 ? x : std::pow(x, exponent); }

    template <bool UnitExponents = false>
    static T Step(T env, T d, T attack, T attackPower, T release, T releasePower)
    {
        if (env < d)
        {
            env += attack * (UnitExponents ? d - env : Power(d - env, attackPower));
            if (env > d)
                env = d;
        }
        else
        {
            env -= release * (UnitExponents ? env - d : Power(env - d, releasePower));
            // Clamped at 0 and flushed in one test: what either would
            // clear lies below the flush limit; NaN stays.
            return env < kFlushBelow ? T(0) : env;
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
    T FollowOnlyWith(T env, const T* values, int count) const
    {
        const T attack = attackCoefficient;
        const T attackPower = attackExponent;
        const T release = releaseCoefficient;
        const T releasePower = releaseExponent;
        // Only the chain from frame to frame: unrolled, the loop's own
        // count and test are shared by four steps.
#pragma GCC unroll 4
        for (int s = 0; s < count; ++s)
            env = Step<UnitExponents>(env, values[s], attack, attackPower, release, releasePower);
        return env;
    }

    template <bool UnitExponents>
    T FollowAllWith(T env, T* amounts, int count) const
    {
        const T attack = attackCoefficient;
        const T attackPower = attackExponent;
        const T release = releaseCoefficient;
        const T releasePower = releaseExponent;
        const T lowest = threshold;
        const T span = ceiling - threshold;
        const T inverseSpan = span != 0 ? 1 / span : 0;
        const T depth = range;
        const T mix = shapeMix;
        for (int s = 0; s < count; ++s)
        {
            env = Step<UnitExponents>(env, amounts[s], attack, attackPower, release, releasePower);
            amounts[s] = AmountFrom(env, lowest, span, inverseSpan, depth, mix);
        }
        return env;
    }
};

} // namespace Morvo::Audio::DSP::Algorithm
