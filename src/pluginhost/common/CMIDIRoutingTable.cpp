/*
 * Keeps a list of MIDI connections, edits it through exact entries or wildcard patterns, and
 * stores and reloads it. The list is sorted after each change that adds entries, so tables with
 * the same connections compare equal whatever order they were made in. Channel 0 in an entry
 * covers the whole route, and Connect keeps such an entry from standing beside single-channel ones
 * of the same route. Loading works on a copy that replaces the list only when nothing in it was
 * out of range.
 */
#include "pluginhost/common/CMIDIRoutingTable.h"

#include "core/serialization/IReadDataStream.h"
#include "core/serialization/IWriteDataStream.h"
#include "core/serialization/TStdContainerSerializer.h"

#include <cstring>
#include <tuple>

namespace Morvo::Audio::PluginHost
{

namespace
{

using Connection = CMIDIRoutingTable::MIDIConnection;

bool IsRoutingTableId(const char* typeId)
{
    return typeId && std::strcmp(typeId, CMIDIRoutingTable::ClassId) == 0;
}

auto Fields(const Connection& c)
{
    // The order of these fields is the sort order. With the channel last, connections that differ
    // only in channel end up side by side. The tuple holds references, so it must not outlive the
    // connection.
    return std::tie(c.sourceType, c.sourceIndex, c.destinationType, c.destinationIndex, c.channel);
}

bool SameRoute(const Connection& a, const Connection& b)
{
    return a.sourceType == b.sourceType && a.sourceIndex == b.sourceIndex &&
           a.destinationType == b.destinationType && a.destinationIndex == b.destinationIndex;
}

bool IsStoredIndex(int value)
{
    // Wider than what Connect accepts: a stored -1 passes here, while Connect refuses negative
    // types and indexes.
    return value >= -1 && value <= CMIDIRoutingTable::kMaxStoredIndex;
}

bool IsStoredConnection(const Connection& c)
{
    return IsStoredIndex(c.sourceType) && IsStoredIndex(c.sourceIndex) && IsStoredIndex(c.destinationType) &&
           IsStoredIndex(c.destinationIndex) && c.channel >= 0 && c.channel <= CMIDIRoutingTable::kMaxChannel;
}

bool Matches(const Connection& pattern, const Connection& c)
{
    // In a pattern, -1 matches any type or index, and channel 0 matches any channel. The rule
    // works one way only: a pattern for channel 3 does not match an entry whose channel is 0.
    auto field = [](int p, int value)
    {
        return p == -1 || p == value;
    };
    return field(pattern.sourceType, c.sourceType) && field(pattern.sourceIndex, c.sourceIndex) &&
           field(pattern.destinationType, c.destinationType) &&
           field(pattern.destinationIndex, c.destinationIndex) &&
           (pattern.channel == 0 || pattern.channel == c.channel);
}

// Reads "cCount" and the connections over the list: existing ones in place,
// new ones appended while the reads succeed (or the stream is incremental),
// surplus ones dropped. Anything out of range marks the read refused.
class CStoredConnectionsReader : public Serialization::IDeSerialize
{
public:
    CStoredConnectionsReader(CMIDIRoutingTable::Connections& connections, bool& refused)
        : m_connections(connections), m_refused(refused)
    {
    }

    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override
    {
        const bool incremental = stream.IsIncremental();
        int count = 0;
        bool ok = stream.ReadInt("cCount", count);
        if (!ok)
        {
            if (!incremental)
                return false;
            // An incremental stream may omit the count. The current size then stands in, so
            // existing entries are updated and none is added or dropped.
            count = static_cast<int>(m_connections.size());
        }
        else if (count < 0 || count > CMIDIRoutingTable::kMaxStoredConnections)
        {
            // The caller sees a single bool from the stream, so this flag is what tells a refused
            // value from a merely failed read. Checking before the loops also bounds how many
            // entries can be appended.
            m_refused = true;
            return false;
        }
        int index = 0;
        auto it = m_connections.begin();
        // Read stands left of && so that it runs even after an earlier failure. With 2 entries and
        // a count of 4, this loop rewrites 0 and 1, and the next one appends 2 and 3.
        for (; it != m_connections.end() && index < count; ++it, ++index)
            ok = Read(stream, index, *it) && ok;
        for (; index < count; ++index)
        {
            Connection added;
            ok = Read(stream, index, added) && ok;
            // The test comes before the append, so outside incremental reading a failed entry
            // never enters the list. A failure among the existing entries also ends the appending.
            if (!ok && !incremental)
                break;
            m_connections.push_back(added);
        }
        // If the first loop reached the end, the iterator is still the end after the appends, as
        // list iterators stay valid, and nothing is erased. With 3 entries and a count of 1, it
        // points at the second and two are dropped.
        m_connections.erase(it, m_connections.end());
        return ok;
    }

private:
    bool Read(const Serialization::IReadDataStream& stream, int index, Connection& connection)
    {
        const bool read = stream.ReadObject(Serialization::ElementKey("c", index).c_str(), connection);
        // The range check runs even when the read failed, since some fields may have been filled
        // already.
        if (!IsStoredConnection(connection))
            m_refused = true;
        return read;
    }

    CMIDIRoutingTable::Connections& m_connections;
    bool& m_refused;
};

} // namespace

bool CMIDIRoutingTable::MIDIConnection::operator==(const MIDIConnection& other) const
{
    return Fields(*this) == Fields(other);
}

bool CMIDIRoutingTable::MIDIConnection::operator<(const MIDIConnection& other) const
{
    return Fields(*this) < Fields(other);
}

bool CMIDIRoutingTable::MIDIConnection::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    bool ok = stream.WriteInt("sourceType", sourceType);
    // Each call stands before && ok, so one failed field does not stop the others from being
    // written.
    ok = stream.WriteInt("sourceIndex", sourceIndex) && ok;
    ok = stream.WriteInt("destinationType", destinationType) && ok;
    ok = stream.WriteInt("destinationIndex", destinationIndex) && ok;
    return stream.WriteInt("channel", channel) && ok;
}

bool CMIDIRoutingTable::MIDIConnection::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    bool ok = stream.ReadInt("sourceType", sourceType);
    ok = stream.ReadInt("sourceIndex", sourceIndex) && ok;
    ok = stream.ReadInt("destinationType", destinationType) && ok;
    ok = stream.ReadInt("destinationIndex", destinationIndex) && ok;
    return stream.ReadInt("channel", channel) && ok;
}

bool CMIDIRoutingTable::Connect(const MIDIConnection& connection)
{
    const Connection& c = connection;
    if (c.sourceType < 0 || c.sourceIndex < 0 || c.destinationType < 0 || c.destinationIndex < 0 ||
        c.channel < 0 || c.channel > kMaxChannel)
        return false;
    // This must come before the removal below: for channel 0, Disconnect would also match the
    // identical entry, and the call would report a change where there is none.
    for (const Connection& existing : m_connections)
        if (existing == c)
            return false;
    if (c.channel == 0)
        Disconnect(c);
    else
        m_connections.remove_if([&](const Connection& existing)
                                { return existing.channel == 0 && SameRoute(existing, c); });
    m_connections.push_back(c);
    // Equals compares the lists element by element, so the order must not depend on the order of
    // the calls.
    m_connections.sort();
    return true;
}

bool CMIDIRoutingTable::Disconnect(const MIDIConnection& pattern)
{
    const size_t before = m_connections.size();
    m_connections.remove_if([&](const Connection& c) { return Matches(pattern, c); });
    return m_connections.size() != before;
}

const Runtime::IDynamicObject* CMIDIRoutingTable::GetInterface(const char* typeId) const
{
    return IsRoutingTableId(typeId) ? this : nullptr;
}

Runtime::IDynamicObject* CMIDIRoutingTable::GetInterface(const char* typeId)
{
    return IsRoutingTableId(typeId) ? this : nullptr;
}

bool CMIDIRoutingTable::Equals(const IDynamicPropertyValue& other) const
{
    const auto* table = dynamic_cast<const CMIDIRoutingTable*>(other.GetInterface(ClassId));
    return table && table->m_connections == m_connections;
}

bool CMIDIRoutingTable::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    stream.WriteObject("connections",
                       Serialization::TStdContainerSerializer<Connections>(&m_connections, "c"));
    return true;
}

bool CMIDIRoutingTable::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    // Read into a copy: a refused read leaves the table as it was.
    Connections read(m_connections);
    bool refused = false;
    CStoredConnectionsReader reader(read, refused);
    const bool ok = stream.ReadObject("connections", reader);
    // Checked before the stream's result, because a value can be read successfully and still be
    // out of range.
    if (refused)
        return false;
    // Stored entries may come in any order, so the sorted order is restored before the list goes
    // live.
    read.sort();
    m_connections.swap(read);
    // A read that failed without being refused has still replaced the list with what could be
    // read, and false reports it. For an incremental stream, absent values are normal and count as
    // success.
    return ok || stream.IsIncremental();
}

} // namespace Morvo::Audio::PluginHost
