#pragma once

#include "effect/FlushDenormal.h"
#include "effect/shaping/CTransferFunction.h"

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
        if (env < d)
        {
            env += attackCoefficient * Power(d - env, attackExponent);
            if (env > d)
                env = d;
        }
        else
        {
            env -= releaseCoefficient * Power(env - d, releaseExponent);
            if (env < 0)
                env = 0;
        }
        return PluginsFilters::FlushDenormal(env);
    }

    // The distortion amount at the current envelope. Equal threshold and
    // ceiling make a step at the threshold; a NaN amount counts as 0.
    T Amount() const { return AmountAt(envelope); }
    T AmountAt(T env) const
    {
        const T span = ceiling - threshold;
        // The reciprocal waits only for the settings, not for the envelope.
        T e = span != 0 ? (env - threshold) * (1 / span) : (env > threshold ? T(1) : T(0));
        if (e > 1)
            e = 1;
        if (!(e >= 0))
            e = 0;
        return ((1 - (1 - range)) * e + (1 - range)) * shapeMix;
    }

private:
    static T Power(T x, T exponent) { return exponent == 1 ? x : std::pow(x, exponent); }
};

} // namespace Morvo::Audio::DSP::Algorithm
