/*
 * Holds one double and returns it as the constant's value; a clone is a separate heap object with
 * its own copy.
 */
#pragma once

#include "math/functions/IConstant.h"

namespace Morvo::Math
{

// A stored constant; "value".
class CConstant : public virtual IConstant
{
public:
    static constexpr const char* ClassId = Runtime::ClassIds::CConstant;

    explicit CConstant(double value = 0.0) : m_value(value) {}
    // Only the number is copied: the virtual base is default-constructed, as the initializer list
    // does not name it.
    CConstant(const CConstant& other) : m_value(other.m_value) {}
    CConstant& operator=(const CConstant& other)
    {
        m_value = other.m_value;
        return *this;
    }

    double GetValue() const override { return m_value; }
    IConstant* Clone() const override { return new CConstant(*this); }
    const char* GetTypeId() const override { return ClassId; }
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

private:
    double m_value;
};

} // namespace Morvo::Math
