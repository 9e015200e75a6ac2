#pragma once

#include "core/serialization/IDeSerialize.h"

namespace Morvo::Math
{

// Looks at a stored typed object without creating anything: whether the
// stream is incremental and, in an incremental stream only, whether "isNull"
// (and its value) and "type" are present. Always succeeds.
class CTypeDeSerializerTester : public virtual Serialization::IDeSerialize
{
public:
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

    bool IsTested() const { return m_tested; }
    bool IsIncremental() const { return m_incremental; }
    bool IsNullFound() const { return m_nullFound; }
    bool GetNullValue() const { return m_nullValue; }
    bool IsTypeFound() const { return m_typeFound; }

private:
    bool m_incremental = false;
    bool m_tested = false;
    bool m_nullValue = false;
    bool m_nullFound = false;
    bool m_typeFound = false;
};

} // namespace Morvo::Math
