#pragma once

#include "core/runtime/RegisteredIds.h"
#include "effect/TRelaxedAtomic.h"
#include "effect/shaping/CAsymWaveShapingFunction.h"
#include "math/functions/IFunction.h"

#include <cmath>

namespace PluginsFilters
{

// The distortion transfer curve: the response curve, then the negative half
// scaled by the rectify factor (1 leaves it, 0 silences it, -1 folds it up),
// then rounding to multiples of 1 / maxValue, then a blend with the input by
// the mix: the magnitude moves geometrically from |x| to |a|, the sign
// linearly from the input's to the shaped value's.
//
// The audio thread writes the mix every frame and the curve on parameter
// changes while the editor evaluates or copies the object; every field is a
// relaxed atomic.
class CTransferFunction : public virtual Morvo::Math::IFunction
{
public:
    static constexpr const char* ClassId = Morvo::Runtime::ClassIds::CTransferFunction;
    // Also created as itself, under its class id.
    static constexpr const char* InterfaceId = ClassId;
    // The maxValue that turns the rounding off.
    static constexpr double NoQuantization = -2147483648.0;

    CTransferFunction() = default;
    CTransferFunction(const CTransferFunction&) = default;
    CTransferFunction& operator=(const CTransferFunction&) = default;

    CAsymWaveShapingFunction& GetResponseCurve() { return m_responseCurve; }
    const CAsymWaveShapingFunction& GetResponseCurve() const { return m_responseCurve; }
    double GetRectify() const { return m_rectify; }
    void SetRectify(double rectify) { m_rectify = rectify; }
    double GetMaxValue() const { return m_maxValue; }
    void SetMaxValue(double maxValue) { m_maxValue = maxValue; }
    double GetMix() const { return m_mix; }
    void SetMix(double mix) { m_mix = mix; }

    // The curve at one moment, as plain values, for a run of evaluations
    // (see CWaveShapingFunction::Shape); the mix is given to Apply.
    struct Shape
    {
        CAsymWaveShapingFunction::Shape curve;
        double rectify;
        double maxValue;

        // Inlined by force: as a call it costs about as much as its body,
        // and the oversampled curve runs it for every sample of every lane.
        [[gnu::always_inline]] double Apply(double x, double mix) const
        {
            double a = curve.Apply(x);
            if (a < 0.0)
                a *= rectify;

            if (maxValue != NoQuantization)
            {
                // Rounds half away from zero. Truncating in double rather
                // than through a 32-bit integer keeps values past the integer
                // range (a hot input at a high bit depth) instead of wrapping
                // their sign.
                a = std::trunc((a >= 0.0 ? 0.5 : -0.5) + maxValue * a) / maxValue;
            }

            // The two ends are exact without the powers.
            if (mix == 0.0)
                return x;
            if (mix == 1.0)
                return a;
            return Blend(x, a, mix);
        }

        // Apply on interleaved pairs, several samples per instruction where
        // the processor has wide registers, with the same results:
        // pairs[2 j + k] = Apply(pairs[2 j + k], mixes[j >> shift]) for
        // k = 0, and for k = 1 when `secondLane`, else 0.
        void ApplyPairs(double* pairs, int count, const double* mixes, int shift, bool secondLane) const;
        // The shift that reads mixes[0] for every pair: one mix for all.
        static constexpr int UniformMix = 31;
        // Whether the curve gives every sample back at mix 1 (-0 as +0,
        // samples of 2^53 or more excepted): the default curve.
        bool IsIdentity() const;
        // ApplyPairs at mix 1 for a curve that IsIdentity, without looking
        // at the curve or the mixes again.
        void PassIdentity(double* pairs, int count, bool secondLane) const;
        // The same with `lanes` samples per step (2, 4 or 8); false, leaving
        // the pairs alone, where the processor cannot.
        bool ApplyPairsWith(int lanes, double* pairs, int count, const double* mixes, int shift,
                            bool secondLane) const;
    };
    Shape GetShape() const { return Shape{m_responseCurve.GetShape(), m_rectify, m_maxValue}; }

    double Evaluate(double x) const override { return Apply(x); }
    // Evaluate without the virtual call, for the audio path.
    double Apply(double x) const { return Apply(x, m_mix); }
    // The same at the given mix.
    double Apply(double x, double mix) const { return GetShape().Apply(x, mix); }
    CTransferFunction* Clone() const override { return new CTransferFunction(*this); }
    const char* GetTypeId() const override { return ClassId; }
    // "responseCurve" (nested object without a type tag), "rectify",
    // "maxValue". The mix is the live distortion amount and is not stored.
    bool SerializeTo(Morvo::Serialization::IWriteDataStream& stream) const override;
    // Stops at the first missing key and fails; what was read is kept.
    bool DeSerializeFrom(const Morvo::Serialization::IReadDataStream& stream) override;

    // The magnitude moved geometrically from |x| to |a|, the sign linearly.
    static double Blend(double x, double a, double mix);

private:
    CAsymWaveShapingFunction m_responseCurve;
    TRelaxedAtomic<double> m_rectify = 1.0;
    TRelaxedAtomic<double> m_maxValue = NoQuantization;
    TRelaxedAtomic<double> m_mix = 1.0;
};

} // namespace PluginsFilters
