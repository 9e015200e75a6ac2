/*
 * Evaluates a filter cascade's magnitude as the product of its sections' magnitudes, with an
 * optional odd stage in front. Each section holds its own inverse sample rate, so the rate has to
 * be spread over them before frequencies in Hz mean anything. Reading goes through a guarded
 * vector reader that limits the section count before the vector is filled.
 */
#include "dsp/functions/CFilterCascadeGainResponse.h"

#include "core/runtime/TObjectFactory.h"
#include "core/serialization/IReadDataStream.h"
#include "core/serialization/IWriteDataStream.h"
#include "core/serialization/TVectorSerializer.h"

template struct Morvo::Runtime::TStaticFactory<Morvo::Audio::DSP::Functions::CFilterCascadeGainResponse,
                                               Morvo::Math::IFunction>;

namespace Morvo::Audio::DSP::Functions
{

namespace
{
using Sections = Core::TDynamicVector<CBiquadGain>;

// The framework's vector reader, after a check that the stored count is one
// a cascade can have: the count comes from outside and sizes the vector.
class CSectionsReader : public Serialization::TDynamicVectorDeSerializer<Sections>
{
public:
    explicit CSectionsReader(Sections* sections) : TDynamicVectorDeSerializer(sections, "filter") {}

    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override
    {
        int count = 0;
        // An absent count is not refused here; the base reader then decides what happens.
        if (stream.ReadInt("filterCount", count) &&
            (count < 0 || count > CFilterCascadeGainResponse::kMaxSections))
        {
            // Kept as a flag because the caller could not otherwise tell a refused count from a
            // merely missing key.
            rejected = true;
            return false;
        }
        return TDynamicVectorDeSerializer::DeSerializeFrom(stream);
    }

    bool rejected = false;
};
} // namespace

void CFilterCascadeGainResponse::SetSampleRate(double sampleRate)
{
    // A rate of 0 maps to 0 instead of dividing, which makes every section read as DC. Only
    // sections present now are reached, so call this again after adding some.
    const double inverse = sampleRate == 0.0 ? 0.0 : 1.0 / sampleRate;
    oddFilter.invSampleRate = inverse;
    for (int i = 0; i < biquads.GetCount(); ++i)
        biquads[i].invSampleRate = inverse;
}

double CFilterCascadeGainResponse::Evaluate(double x) const
{
    // Starts from the neutral factor 1, so a cascade with no sections and no odd stage passes at
    // unity gain.
    double gain = useOddStage ? oddFilter.Evaluate(x) : 1.0;
    for (int i = 0; i < biquads.GetCount(); ++i)
        gain *= biquads[i].Evaluate(x);
    return gain;
}

bool CFilterCascadeGainResponse::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    const Serialization::TVectorSerializer<Sections> sections(&biquads, "filter");
    bool ok = stream.WriteObject("biquads", sections);
    ok = stream.WriteBool("useOddStage", useOddStage) && ok;
    ok = stream.WriteObject("oddFilter", oddFilter) && ok;
    return ok;
}

bool CFilterCascadeGainResponse::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    CSectionsReader sections(&biquads);
    bool ok = stream.ReadObject("biquads", sections);
    if (!stream.ReadBool("useOddStage", useOddStage))
    {
        // A full read falls back to no odd stage, while an incremental one keeps the current
        // choice.
        if (!stream.IsIncremental())
            useOddStage = false;
        ok = false;
    }
    ok = stream.ReadObject("oddFilter", oddFilter) && ok;
    // A refused count fails even an incremental read.
    return !sections.rejected && (ok || stream.IsIncremental());
}

} // namespace Morvo::Audio::DSP::Functions
