/*
 * Writes and reads the two halves of the curve as nested objects, and instantiates the factories
 * for the class as itself and as an IFunction.
 */
#include "effect/shaping/CAsymWaveShapingFunction.h"

#include "core/runtime/TObjectFactory.h"
#include "core/serialization/IReadDataStream.h"
#include "core/serialization/IWriteDataStream.h"

template struct Morvo::Runtime::TStaticFactory<PluginsFilters::CAsymWaveShapingFunction,
                                               PluginsFilters::CAsymWaveShapingFunction>;
template struct Morvo::Runtime::TStaticFactory<PluginsFilters::CAsymWaveShapingFunction, Morvo::Math::IFunction>;

namespace PluginsFilters
{

bool CAsymWaveShapingFunction::SerializeTo(Morvo::Serialization::IWriteDataStream& stream) const
{
    const bool ok = stream.WriteObject("positiveFunction", m_positive);
    // The write stands left of &&, so the negative half is written even after the positive one
    // failed; the result is true only if both succeeded.
    return stream.WriteObject("negativeFunction", m_negative) && ok;
}

bool CAsymWaveShapingFunction::DeSerializeFrom(const Morvo::Serialization::IReadDataStream& stream)
{
    return stream.ReadObject("positiveFunction", m_positive) && stream.ReadObject("negativeFunction", m_negative);
}

} // namespace PluginsFilters
