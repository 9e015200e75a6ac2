#pragma once

#include "core/serialization/ElementIO.h"
#include "core/serialization/StoredCounts.h"

namespace Morvo::Serialization
{

// Writes a framework vector or array as prefix + "Count" and one entry per
// element under prefix + index. The vector and the prefix are borrowed.
template <class V>
class TVectorSerializer : public virtual ISerialize
{
public:
    TVectorSerializer(const V* vector, const char* prefix) : m_vector(vector), m_prefix(prefix) {}

    bool SerializeTo(IWriteDataStream& stream) const override
    {
        const int count = m_vector->GetCount();
        bool ok = stream.WriteInt(CountKey(m_prefix).c_str(), count);
        for (int i = 0; i < count; ++i)
            ok = WriteElement(stream, ElementKey(m_prefix, i).c_str(), (*m_vector)[i]) && ok;
        return ok;
    }

private:
    const V* m_vector;
    const char* m_prefix;
};

// Reads the elements the vector already has; missing ones fail the read
// unless the stream is incremental.
template <class V>
class TVectorDeSerializer : public virtual IDeSerialize
{
public:
    TVectorDeSerializer(V* vector, const char* prefix) : m_vector(vector), m_prefix(prefix) {}

    bool DeSerializeFrom(const IReadDataStream& stream) override
    {
        bool ok = true;
        for (int i = 0; i < m_vector->GetCount(); ++i)
            ok = ReadElement(stream, ElementKey(m_prefix, i).c_str(), (*m_vector)[i]) && ok;
        return ok || stream.IsIncremental();
    }

protected:
    V* m_vector;
    const char* m_prefix;
};

// Sizes the vector to the stored count first. A missing count fails, after
// re-reading the existing elements in an incremental stream; a negative or
// absurd count fails and leaves the vector as it was.
template <class V>
class TDynamicVectorDeSerializer : public TVectorDeSerializer<V>
{
public:
    using TVectorDeSerializer<V>::TVectorDeSerializer;

    bool DeSerializeFrom(const IReadDataStream& stream) override
    {
        int count = 0;
        if (!stream.ReadInt(CountKey(this->m_prefix).c_str(), count))
        {
            if (stream.IsIncremental())
                TVectorDeSerializer<V>::DeSerializeFrom(stream);
            return false;
        }
        if (!IsPlausibleStoredCount(count))
            return false;
        if constexpr (requires { this->m_vector->SetCount(count, false); })
            this->m_vector->SetCount(count, false);
        else
            this->m_vector->SetCount(count);
        return TVectorDeSerializer<V>::DeSerializeFrom(stream);
    }
};

} // namespace Morvo::Serialization
