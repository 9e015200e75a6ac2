/*
 * Registers the biquad magnitude curve with the object factory and evaluates it in cycles per
 * sample: 12000 Hz at 48 kHz becomes 0.25.
 */
#include "core/runtime/TObjectFactory.h"
#include "dsp/functions/CBiquadFrequencyResponse.h"
#include "dsp/functions/detail/SectionResponse.h"

template struct Morvo::Runtime::TStaticFactory<Morvo::Audio::DSP::Functions::CBiquadGain, Morvo::Math::IFunction>;

namespace Morvo::Audio::DSP::Functions
{

double CBiquadGain::Evaluate(double x) const
{
    return detail::SectionMagnitude(x * invSampleRate, inputCoeff0, inputCoeff1, inputCoeff2, outputCoeff1, outputCoeff2);
}

} // namespace Morvo::Audio::DSP::Functions
