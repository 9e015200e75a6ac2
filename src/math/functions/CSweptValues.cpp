/*
 * Keeps a ring of numbers whose times and positions are tracked by a history object, and
 * interpolates between neighbours. The index the history returns is used directly in the value
 * vector, so both must have the same size; SetSize sets them together and reading checks it.
 */
#include "math/functions/CSweptValues.h"

#include "core/runtime/TObjectFactory.h"
#include "core/serialization/IReadDataStream.h"
#include "core/serialization/IWriteDataStream.h"
#include "core/serialization/TVectorSerializer.h"

#include <algorithm>

template struct Morvo::Runtime::TStaticFactory<Morvo::Math::CSweptValues, Morvo::Math::IFunction>;

namespace Morvo::Math
{

void CSweptValues::SetSize(unsigned int n)
{
    const int size = m_history.SetSize(n);
    m_values.SetCount(0, false);
    m_values.SetCount(size, false);
    std::fill(m_values.begin(), m_values.end(), 0.0);
}

bool CSweptValues::AddPoint(double time, double value)
{
    const int slot = m_history.Add(time);
    // A refused time returns before any value is overwritten.
    if (slot < 0)
        return false;
    m_values[slot] = value;
    return true;
}

double CSweptValues::Evaluate(double x) const
{
    using CPlace = detail::CSweptHistory::CPlace;
    const CPlace place = m_history.Locate(x);
    switch (place.kind)
    {
    case CPlace::Latest:
        return m_values[place.first];
    case CPlace::Between:
    {
        const double va = m_values[place.first];
        const double vb = m_values[place.second];
        // With va = 10 at ta = 1 and vb = 20 at tb = 3, time 1.5 gives 10 + 0.25 * 10 = 12.5.
        return va + (place.time - place.ta) / (place.tb - place.ta) * (vb - va);
    }
    case CPlace::Default:
        break;
    }
    return m_defaultValue;
}

bool CSweptValues::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    bool ok = stream.WriteInt("version", 1);
    ok = stream.WriteObject("values", Serialization::TVectorSerializer<Values>(&m_values, "value")) && ok;
    ok = m_history.Write(stream) && ok;
    return stream.WriteDouble("defaultValue", m_defaultValue) && ok;
}

bool CSweptValues::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    int version = 0;
    stream.ReadInt("version", version);
    Serialization::TDynamicVectorDeSerializer<Values> values(&m_values, "value");
    bool ok = stream.ReadObject("values", values);
    ok = m_history.Read(stream, false) && ok;
    if (!stream.ReadDouble("defaultValue", m_defaultValue))
    {
        ok = false;
        // An incremental stream may omit the key, and the present default then stays.
        if (!stream.IsIncremental())
            m_defaultValue = 0.0;
    }

    // Values and history are read independently, so their sizes can disagree; indexes from one
    // would then not fit the other, and both are emptied.
    const bool consistent = m_history.FitsRing(m_values.GetCount());
    if (!consistent)
    {
        m_history.Clear();
        m_values.SetCount(0, true);
        m_defaultValue = 0.0;
    }
    const bool result = (ok && consistent) || stream.IsIncremental();
    // Clamping stands first so that it is not skipped when the read has failed.
    return m_history.ClampIndexes() && result;
}

} // namespace Morvo::Math
