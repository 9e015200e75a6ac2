/*
 * Returns one stored double whatever the argument is; the number can be replaced later, and a
 * clone carries its own copy.
 */
#pragma once

#include "math/functions/IFunction.h"

namespace Morvo::Math
{

// The same value for every x; stored as "value".
class CConstantFunction : public virtual IFunction
{
public:
    static constexpr const char* ClassId = Runtime::ClassIds::CConstantFunction;

    explicit CConstantFunction(double value = 0.0) : m_value(value) {}
    // Copies the number alone; the virtual base is default-constructed.
    CConstantFunction(const CConstantFunction& other) : m_value(other.m_value) {}
    CConstantFunction& operator=(const CConstantFunction& other)
    {
        m_value = other.m_value;
        return *this;
    }

    // Changes this object only: clones made earlier keep the number they were copied with.
    void SetValue(double value) { m_value = value; }
    double GetValue() const { return m_value; }
    // IEEE comparison: a NaN value is never equal.
    bool operator==(const CConstantFunction& other) const { return m_value == other.m_value; }

    // The argument is ignored, so even a NaN argument gives the stored number.
    double Evaluate(double) const override { return m_value; }
    IFunction* Clone() const override { return new CConstantFunction(*this); }
    const char* GetTypeId() const override { return ClassId; }
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

private:
    double m_value;
};

} // namespace Morvo::Math
