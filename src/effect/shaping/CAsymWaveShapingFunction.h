#pragma once

#include "core/runtime/RegisteredIds.h"
#include "effect/shaping/CWaveShapingFunction.h"
#include "math/functions/IFunction.h"

namespace PluginsFilters
{

// Two wave-shaping curves put together into one curve over all x: the
// positive function for x >= 0 and the mirrored negative function,
// -negative(-x), below. Odd-symmetric exactly when both halves are equal.
class CAsymWaveShapingFunction : public virtual Morvo::Math::IFunction
{
public:
    static constexpr const char* ClassId = Morvo::Runtime::ClassIds::CAsymWaveShapingFunction;
    // Also created as itself, under its class id.
    static constexpr const char* InterfaceId = ClassId;

    CAsymWaveShapingFunction() = default;
    CAsymWaveShapingFunction(const CAsymWaveShapingFunction&) = default;
    CAsymWaveShapingFunction& operator=(const CAsymWaveShapingFunction&) = default;

    CWaveShapingFunction& GetPositiveFunction() { return m_positive; }
    const CWaveShapingFunction& GetPositiveFunction() const { return m_positive; }
    CWaveShapingFunction& GetNegativeFunction() { return m_negative; }
    const CWaveShapingFunction& GetNegativeFunction() const { return m_negative; }

    // Both halves at one moment, as plain values (see
    // CWaveShapingFunction::Shape).
    struct Shape
    {
        CWaveShapingFunction::Shape positive;
        CWaveShapingFunction::Shape negative;

        double Apply(double x) const { return x >= 0.0 ? positive.Apply(x) : -negative.Apply(-x); }
    };
    Shape GetShape() const { return Shape{m_positive.GetShape(), m_negative.GetShape()}; }

    double Evaluate(double x) const override { return Apply(x); }
    // Evaluate without the virtual call, for the audio path.
    double Apply(double x) const { return x >= 0.0 ? m_positive.Apply(x) : -m_negative.Apply(-x); }
    CAsymWaveShapingFunction* Clone() const override { return new CAsymWaveShapingFunction(*this); }
    const char* GetTypeId() const override { return ClassId; }
    // "positiveFunction" and "negativeFunction", as nested objects without a
    // type tag.
    bool SerializeTo(Morvo::Serialization::IWriteDataStream& stream) const override;
    // Stops at the first half that fails; what was read is kept.
    bool DeSerializeFrom(const Morvo::Serialization::IReadDataStream& stream) override;

private:
    CWaveShapingFunction m_positive;
    CWaveShapingFunction m_negative;
};

} // namespace PluginsFilters
