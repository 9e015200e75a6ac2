#pragma once

#include "core/containers/TDynamicVector.h"
#include "dsp/functions/CBiquadFrequencyResponse.h"
#include "dsp/functions/CMonoQuadFrequencyResponse.h"

namespace Morvo::Audio::DSP::Functions
{

// The magnitude of a cascade: the first-order stage (when used) times every
// section, each with its own inverse sample rate; 1 for an empty cascade.
// Stored as "biquads" (item key "filter": "filterCount", "filter0", ...),
// "useOddStage" and "oddFilter". A stored count outside 0..kMaxSections
// fails the read and leaves the sections as they were.
class CFilterCascadeGainResponse : public virtual Math::IFunction
{
public:
    static constexpr const char* ClassId = Runtime::ClassIds::CFilterCascadeGainResponse;
    static constexpr int kMaxSections = 256;

    CFilterCascadeGainResponse() = default;
    CFilterCascadeGainResponse(const CFilterCascadeGainResponse& other) = default;

    // 1 / rate (0 at rate 0) into the first-order stage and every section.
    void SetSampleRate(double sampleRate);

    double Evaluate(double x) const override;
    Math::IFunction* Clone() const override { return new CFilterCascadeGainResponse(*this); }
    const char* GetTypeId() const override { return ClassId; }
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

    Core::TDynamicVector<CBiquadGain> biquads;
    bool useOddStage = false;
    CMonoQuadGain oddFilter;
};

} // namespace Morvo::Audio::DSP::Functions
