#pragma once

#include "core/serialization/IDeSerialize.h"
#include "core/serialization/IReadDataStream.h"
#include "core/serialization/ISerialize.h"
#include "core/serialization/IWriteDataStream.h"
#include "core/serialization/StoredCounts.h"

#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>

namespace Morvo::Serialization
{

// The keyed form of a lookup table: "min" and "max" (float or double, as the
// samples), "valuesCount" (int) and "values", the samples without guards as
// little-endian IEEE values in raw data.

namespace detail
{
static_assert(std::endian::native == std::endian::little, "stored tables are little-endian byte for byte");

inline bool WriteTableValue(IWriteDataStream& stream, const char* name, float value)
{
    return stream.WriteFloat(name, value);
}

inline bool WriteTableValue(IWriteDataStream& stream, const char* name, double value)
{
    return stream.WriteDouble(name, value);
}

inline bool ReadTableValue(const IReadDataStream& stream, const char* name, float& value)
{
    return stream.ReadFloat(name, value);
}

inline bool ReadTableValue(const IReadDataStream& stream, const char* name, double& value)
{
    return stream.ReadDouble(name, value);
}
} // namespace detail

// Writes a borrowed table; built on the stack for one write.
template <class Table>
class TLookupTableSerializer : public virtual ISerialize
{
public:
    explicit TLookupTableSerializer(const Table* table) : m_table(table) {}

    // Attempts every write; true only when all succeeded.
    bool SerializeTo(IWriteDataStream& stream) const override
    {
        using T = typename Table::ValueType;
        const int count = m_table->GetCount();
        bool ok = detail::WriteTableValue(stream, "min", m_table->GetMin());
        ok = detail::WriteTableValue(stream, "max", m_table->GetMax()) && ok;
        ok = stream.WriteInt("valuesCount", count) && ok;
        const int64_t bytes = int64_t(count) * int64_t(sizeof(T));
        if (bytes > INT_MAX)
            return false;
        const int size = static_cast<int>(bytes);
        return stream.WriteData("values", m_table->GetSamples(), size) && ok;
    }

private:
    const Table* m_table;
};

// Reads into a borrowed table; built on the stack for one read.
template <class Table>
class TLookupTableDeSerializer : public virtual IDeSerialize
{
public:
    explicit TLookupTableDeSerializer(Table* table) : m_table(table) {}

    // A missing "min" or "max" becomes 0 and a missing "valuesCount" empties
    // the table, unless the stream is incremental. "values" are taken only
    // when their size matches the count; otherwise the resized table keeps
    // what it held and the read still succeeds (stored files rely on it).
    // True when "min", "max" and "values" were present, or the stream is
    // incremental. A count below 0 or above the stored-count cap fails and
    // leaves the table as it was.
    bool DeSerializeFrom(const IReadDataStream& stream) override
    {
        using T = typename Table::ValueType;
        const bool incremental = stream.IsIncremental();

        T min = m_table->GetMin();
        const bool minRead = detail::ReadTableValue(stream, "min", min);
        if (!minRead && !incremental)
            min = T(0);
        T max = m_table->GetMax();
        const bool maxRead = detail::ReadTableValue(stream, "max", max);
        if (!maxRead && !incremental)
            max = T(0);
        int count = m_table->GetCount();
        if (stream.ReadInt("valuesCount", count))
        {
            if (!IsPlausibleStoredCount(count))
                return false;
        }
        else if (!incremental)
        {
            count = 0;
        }

        // The values are read before the table is sized: a stored count the
        // stored values do not back would otherwise make a few bytes of
        // document allocate megabytes.
        char* data = nullptr;
        int size = 0;
        const bool valuesRead = stream.ReadNewData("values", data, size);
        const std::unique_ptr<char[]> buffer(data);
        const bool backed = valuesRead && int64_t(size) == int64_t(count) * int64_t(sizeof(T));
        // Samples the stored count promises but the data lacks fail the read
        // and change nothing.
        if (!backed && count > 0 && !incremental)
            return false;

        m_table->SetMin(min);
        m_table->SetMax(max);
        if (backed)
        {
            m_table->SetCount(count);
            if (count > 0)
                std::memcpy(m_table->GetSamples(), buffer.get(), static_cast<size_t>(size));
            m_table->UpdateGuards();
        }
        else if (count == 0)
        {
            m_table->SetCount(0);
        }
        return (minRead && maxRead && backed) || incremental;
    }

private:
    Table* m_table;
};

} // namespace Morvo::Serialization
