/*
 * Stores and compares the mapping table, an ordered list of plug-in and parameter indices kept
 * under "map". Writing hands the array to a vector serializer; reading fills a copy through a
 * local reader, and the copy replaces the entries unless the reader refused the count.
 */
#include "pluginhost/common/CParamsMappingTable.h"

#include "core/serialization/IReadDataStream.h"
#include "core/serialization/IWriteDataStream.h"
#include "core/serialization/TVectorSerializer.h"

#include <cstring>

namespace Morvo::Audio::PluginHost
{

namespace
{

bool IsMappingTableId(const char* typeId)
{
    return typeId && std::strcmp(typeId, CParamsMappingTable::ClassId) == 0;
}

// Reads "mCount" and the entries into the array; a count out of range
// marks the read refused.
class CStoredMappingReader : public Serialization::IDeSerialize
{
public:
    CStoredMappingReader(CParamsMappingTable::Entries& entries, bool& refused)
        : m_entries(entries), m_refused(refused)
    {
    }

    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override
    {
        int count = 0;
        bool ok = stream.ReadInt("mCount", count);
        if (ok)
        {
            // Checked before the array is sized, so a stored -1 or an oversized count allocates
            // nothing.
            if (count < 0 || count > CParamsMappingTable::kMaxStoredEntries)
            {
                m_refused = true;
                return false;
            }
            m_entries.SetCount(count);
        }
        else if (!stream.IsIncremental())
            return false;
        // Without a stored count, an incremental read uses the copy's own length: a table of three
        // tries three entries. Each read stands before the test of ok, so one failure does not
        // stop the rest.
        for (int i = 0; i < m_entries.GetCount(); ++i)
            ok = stream.ReadObject(Serialization::ElementKey("m", i).c_str(), m_entries[i]) && ok;
        return ok;
    }

private:
    CParamsMappingTable::Entries& m_entries;
    bool& m_refused;
};

} // namespace

bool CParamsMappingTable::PluginParamIndex::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    const bool ok = stream.WriteInt("pluginPropIndex", pluginPropIndex);
    return stream.WriteInt("paramIndex", paramIndex) && ok;
}

bool CParamsMappingTable::PluginParamIndex::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    const bool ok = stream.ReadInt("pluginPropIndex", pluginPropIndex);
    return stream.ReadInt("paramIndex", paramIndex) && ok;
}

const Runtime::IDynamicObject* CParamsMappingTable::GetInterface(const char* typeId) const
{
    return IsMappingTableId(typeId) ? this : nullptr;
}

Runtime::IDynamicObject* CParamsMappingTable::GetInterface(const char* typeId)
{
    return IsMappingTableId(typeId) ? this : nullptr;
}

bool CParamsMappingTable::Equals(const IDynamicPropertyValue& other) const
{
    const auto* table = dynamic_cast<const CParamsMappingTable*>(other.GetInterface(ClassId));
    if (!table || table->GetCount() != GetCount())
        return false;
    // Order counts, because an entry's position picks its control; the same entries swapped make a
    // different table.
    for (int i = 0; i < GetCount(); ++i)
        if (!(table->m_entries[i] == m_entries[i]))
            return false;
    return true;
}

bool CParamsMappingTable::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    stream.WriteObject("map", Serialization::TVectorSerializer<Entries>(&m_entries, "m"));
    return true;
}

bool CParamsMappingTable::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    // Read into a copy: a refused read leaves the table as it was.
    Entries read(m_entries);
    // Tells a refused count from other failures, after which the copy still replaces the entries.
    bool refused = false;
    CStoredMappingReader reader(read, refused);
    const bool ok = stream.ReadObject("map", reader);
    if (refused)
        return false;
    m_entries.Swap(read);
    // An incremental stream may lack parts of the table and still counts as read.
    return ok || stream.IsIncremental();
}

} // namespace Morvo::Audio::PluginHost
