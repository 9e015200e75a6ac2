/*
 * Writes and reads the three coefficients and the inverse sample rate of a first-order section
 * under the same four keys both ways, so the gain and phase classes built on it share one stored
 * form.
 */
#include "dsp/functions/CMonoQuadFrequencyResponse.h"

#include "core/serialization/IWriteDataStream.h"
#include "dsp/functions/detail/SectionResponse.h"

namespace Morvo::Audio::DSP::Functions
{

bool CMonoQuadFrequencyResponse::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    bool ok = stream.WriteDouble("inputCoeff0", inputCoeff0);
    // The call stands left of `&& ok`, so the remaining keys are still written after one has
    // failed.
    ok = stream.WriteDouble("inputCoeff1", inputCoeff1) && ok;
    ok = stream.WriteDouble("outputCoeff1", outputCoeff1) && ok;
    ok = stream.WriteDouble("invSampleRate", invSampleRate) && ok;
    return ok;
}

bool CMonoQuadFrequencyResponse::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    bool ok = detail::ReadCoefficient(stream, "inputCoeff0", inputCoeff0, 0.0);
    ok = detail::ReadCoefficient(stream, "inputCoeff1", inputCoeff1, 0.0) && ok;
    ok = detail::ReadCoefficient(stream, "outputCoeff1", outputCoeff1, 0.0) && ok;
    ok = detail::ReadCoefficient(stream, "invSampleRate", invSampleRate, 0.0) && ok;
    return ok;
}

} // namespace Morvo::Audio::DSP::Functions
