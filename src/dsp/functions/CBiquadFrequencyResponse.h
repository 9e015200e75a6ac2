#pragma once

#include "math/functions/IFunction.h"

namespace Morvo::Audio::DSP::Functions
{

// The coefficients of one second-order section,
// y = b0 x + b1 x1 + b2 x2 + a1 y1 + a2 y2 (feedback added), and the inverse
// sample rate, for the response curves. The owning block writes the fields
// directly. Stored as "inputCoeff0" ... "outputCoeff2", "invSampleRate"; a
// missing key takes its construction value, or keeps the current one in an
// incremental stream.
class CBiquadFrequencyResponse : public virtual Math::IFunction
{
public:
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    // True when every key was read, otherwise the stream's incremental flag.
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

    double inputCoeff0 = 1.0;
    double inputCoeff1 = 0.0;
    double inputCoeff2 = 0.0;
    double outputCoeff1 = 0.0;
    double outputCoeff2 = 0.0;
    // 0 when no sample rate is known: every frequency reads as DC.
    double invSampleRate = 0.0;
};

// The linear magnitude of the section; above Nyquist its Nyquist value.
class CBiquadGain : public CBiquadFrequencyResponse
{
public:
    static constexpr const char* ClassId = Runtime::ClassIds::CBiquadGain;

    double Evaluate(double x) const override;
    Math::IFunction* Clone() const override { return new CBiquadGain(*this); }
    const char* GetTypeId() const override { return ClassId; }
};

// The phase of the section in turns, angle(N) - angle(D) in (-1, 1), not
// wrapped further; 0 above Nyquist.
class CBiquadPhaseShift : public CBiquadFrequencyResponse
{
public:
    static constexpr const char* ClassId = Runtime::ClassIds::CBiquadPhaseShift;

    double Evaluate(double x) const override;
    Math::IFunction* Clone() const override { return new CBiquadPhaseShift(*this); }
    const char* GetTypeId() const override { return ClassId; }
};

} // namespace Morvo::Audio::DSP::Functions
