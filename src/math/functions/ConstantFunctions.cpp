/*
 * Registers three constant classes, each under its own interface, and stores each one as a single
 * double. Writing and reading mirror each other through the key "value", and reading leaves the
 * details to ReadStoredValue, whose result is returned unchanged.
 */
#include "core/runtime/TObjectFactory.h"
#include "core/serialization/IWriteDataStream.h"
#include "math/functions/CConstant.h"
#include "math/functions/CConstantBinaryFunction.h"
#include "math/functions/CConstantFunction.h"
#include "math/functions/StoredValue.h"

// Explicit instantiation emits the factory's static members in this translation unit, although
// nothing else in the file names them.
template struct Morvo::Runtime::TStaticFactory<Morvo::Math::CConstantFunction, Morvo::Math::IFunction>;
template struct Morvo::Runtime::TStaticFactory<Morvo::Math::CConstantBinaryFunction,
                                               Morvo::Math::IBinaryFunction>;
template struct Morvo::Runtime::TStaticFactory<Morvo::Math::CConstant, Morvo::Math::IConstant>;

namespace Morvo::Math
{

bool CConstantFunction::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    return stream.WriteDouble("value", m_value);
}

bool CConstantFunction::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    return ReadStoredValue(stream, "value", m_value);
}

bool CConstantBinaryFunction::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    return stream.WriteDouble("value", m_value);
}

bool CConstantBinaryFunction::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    return ReadStoredValue(stream, "value", m_value);
}

bool CConstant::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    return stream.WriteDouble("value", m_value);
}

bool CConstant::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    // All three classes read through the same helper, so a change to it alters how each of them
    // restores its value.
    return ReadStoredValue(stream, "value", m_value);
}

} // namespace Morvo::Math
