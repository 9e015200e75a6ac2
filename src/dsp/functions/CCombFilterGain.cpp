/*
 * Registers the comb magnitude curve and computes it in closed form, as the square root of |dry +
 * wet · e^(−jωτ)|².
 */
#include "dsp/functions/CCombFilterFrequencyResponse.h"

#include "core/runtime/TObjectFactory.h"

#include <cmath>

template struct Morvo::Runtime::TStaticFactory<Morvo::Audio::DSP::Functions::CCombFilterGain,
                                               Morvo::Math::IFunction>;

namespace Morvo::Audio::DSP::Functions
{

double CCombFilterGain::Evaluate(double frequency) const
{
    constexpr double kTwoPi = 6.283185307179586;
    const double dry = GetDry();
    const double wet = GetWet();
    // Rounding can take an exact notch a hair below zero.
    const double square =
        dry * dry + wet * wet +
        2.0 * dry * wet * std::cos(kTwoPi * frequency * GetDelay() * GetInverseSampleRate());
    // With dry = wet = 1 and τ = 1 ms, 500 Hz gives 1 + 1 − 2 = 0; a negative rest would make sqrt
    // return NaN.
    return std::sqrt(square < 0.0 ? 0.0 : square);
}

} // namespace Morvo::Audio::DSP::Functions
