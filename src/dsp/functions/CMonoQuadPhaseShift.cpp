/*
 * Instantiates the factory template for the phase function and evaluates it through the shared
 * section code.
 */
#include "core/runtime/TObjectFactory.h"
#include "dsp/functions/CMonoQuadFrequencyResponse.h"
#include "dsp/functions/detail/SectionResponse.h"

template struct Morvo::Runtime::TStaticFactory<Morvo::Audio::DSP::Functions::CMonoQuadPhaseShift, Morvo::Math::IFunction>;

namespace Morvo::Audio::DSP::Functions
{

double CMonoQuadPhaseShift::Evaluate(double x) const
{
    // x times the inverse rate is a fraction of the sample rate; the zeros drop the second-order
    // terms.
    return detail::SectionPhase(x * invSampleRate, inputCoeff0, inputCoeff1, 0.0, outputCoeff1, 0.0);
}

} // namespace Morvo::Audio::DSP::Functions
