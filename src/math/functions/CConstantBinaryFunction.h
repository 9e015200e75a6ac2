/*
 * Answers each evaluation with one stored double, which can be replaced at any time and which a
 * clone carries as its own copy.
 */
#pragma once

#include "math/functions/IBinaryFunction.h"

namespace Morvo::Math
{

// The same value for every (x, y); stored as "value".
class CConstantBinaryFunction : public virtual IBinaryFunction
{
public:
    static constexpr const char* ClassId = Runtime::ClassIds::CConstantBinaryFunction;

    explicit CConstantBinaryFunction(double value = 0.0) : m_value(value) {}
    // Copies the number alone; the virtual base is default-constructed.
    CConstantBinaryFunction(const CConstantBinaryFunction& other) : m_value(other.m_value) {}
    CConstantBinaryFunction& operator=(const CConstantBinaryFunction& other)
    {
        m_value = other.m_value;
        return *this;
    }

    void SetValue(double value) { m_value = value; }
    double GetValue() const { return m_value; }

    // The arguments are unnamed because they are ignored: with 2.5 stored, (0, 0) and (NaN, 7)
    // both give 2.5.
    double Evaluate(double, double) const override { return m_value; }
    IBinaryFunction* Clone() const override { return new CConstantBinaryFunction(*this); }
    const char* GetTypeId() const override { return ClassId; }
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

private:
    double m_value;
};

} // namespace Morvo::Math
