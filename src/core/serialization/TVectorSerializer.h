#pragma once

#include "core/serialization/ElementIO.h"
#include "core/serialization/StoredCounts.h"

#include <algorithm>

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

// Sizes the vector to the stored count. A missing count fails, after
// re-reading the existing elements in an incremental stream; a negative or
// absurd count fails and leaves the vector as it was. Outside incremental
// streams the vector grows only as far as stored elements back the count, so
// a few bytes claiming a million elements allocate next to nothing; a
// missing element fails the read and may leave the vector shorter.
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
        if (stream.IsIncremental())
        {
            Resize(count);
            return TVectorDeSerializer<V>::DeSerializeFrom(stream);
        }

        constexpr int kFirstStep = 64;
        int read = 0;
        bool ok = true;
        while (read < count && ok)
        {
            const int grown = std::min(count, std::max({kFirstStep, 2 * read, this->m_vector->GetCount()}));
            if (grown > this->m_vector->GetCount())
                Resize(grown);
            for (; read < grown; ++read)
                ok = ReadElement(stream, ElementKey(this->m_prefix, read).c_str(), (*this->m_vector)[read]) && ok;
        }
        if (read == count)
            Resize(count);
        return ok;
    }

private:
    void Resize(int count)
    {
        if constexpr (requires { this->m_vector->SetCount(count, false); })
            this->m_vector->SetCount(count, false);
        else
            this->m_vector->SetCount(count);
    }
};

} // namespace Morvo::Serialization
