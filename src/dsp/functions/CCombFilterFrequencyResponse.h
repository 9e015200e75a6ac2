#pragma once

#include "math/functions/IFunction.h"

namespace Morvo::Audio::DSP::Functions
{

// The parameters of a feed-forward comb's response, dry + wet · e^(−jωτ)
// with τ = delay · inverse sample rate, stored as "dry", "wet", "delay" and
// "invSampleRate". Derived classes evaluate one view of it.
class CCombFilterFrequencyResponse : public virtual Math::IFunction
{
public:
    double GetDry() const { return m_dry; }
    double GetWet() const { return m_wet; }
    double GetDelay() const { return m_delay; }
    double GetInverseSampleRate() const { return m_inverseSampleRate; }
    void SetDry(double dry) { m_dry = dry; }
    void SetWet(double wet) { m_wet = wet; }
    void SetDelay(double samples) { m_delay = samples; }
    void SetInverseSampleRate(double seconds) { m_inverseSampleRate = seconds; }

    // True when all four values were written.
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    // A missing value takes its default, or stays as it is from an
    // incremental stream; true when all four were read.
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

protected:
    CCombFilterFrequencyResponse() = default;
    CCombFilterFrequencyResponse(const CCombFilterFrequencyResponse&) = default;
    CCombFilterFrequencyResponse& operator=(const CCombFilterFrequencyResponse&) = default;

private:
    double m_dry = 1.0;
    double m_wet = 0.0;
    double m_delay = 0.0;
    double m_inverseSampleRate = 0.0;
};

// The comb's magnitude at a frequency in Hz.
class CCombFilterGain : public CCombFilterFrequencyResponse
{
public:
    static constexpr const char* ClassId = Runtime::ClassIds::CCombFilterGain;

    CCombFilterGain() = default;
    CCombFilterGain(const CCombFilterGain& other) : IFunction(), CCombFilterFrequencyResponse(other) {}

    double Evaluate(double frequency) const override;
    IFunction* Clone() const override { return new CCombFilterGain(*this); }
    const char* GetTypeId() const override { return ClassId; }
};

} // namespace Morvo::Audio::DSP::Functions
