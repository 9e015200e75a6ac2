#pragma once

#include "math/functions/IFunction.h"

namespace Morvo::Audio::DSP::Functions
{

// The coefficients of one first-order section, y = b0 x + b1 x1 + a1 y1, and
// the inverse sample rate. Unlike the second-order section, b0 starts at 0,
// so a new gain reads 0. Stored as "inputCoeff0", "inputCoeff1",
// "outputCoeff1", "invSampleRate" with the same missing-key rules.
class CMonoQuadFrequencyResponse : public virtual Math::IFunction
{
public:
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

    double inputCoeff0 = 0.0;
    double inputCoeff1 = 0.0;
    double outputCoeff1 = 0.0;
    double invSampleRate = 0.0;
};

class CMonoQuadGain : public CMonoQuadFrequencyResponse
{
public:
    static constexpr const char* ClassId = Runtime::ClassIds::CMonoQuadGain;

    double Evaluate(double x) const override;
    Math::IFunction* Clone() const override { return new CMonoQuadGain(*this); }
    const char* GetTypeId() const override { return ClassId; }
};

class CMonoQuadPhaseShift : public CMonoQuadFrequencyResponse
{
public:
    static constexpr const char* ClassId = Runtime::ClassIds::CMonoQuadPhaseShift;

    double Evaluate(double x) const override;
    Math::IFunction* Clone() const override { return new CMonoQuadPhaseShift(*this); }
    const char* GetTypeId() const override { return ClassId; }
};

} // namespace Morvo::Audio::DSP::Functions
