#pragma once

#include "core/runtime/RegisteredIds.h"
#include "core/serialization/IDynamicPropertyValue.h"
#include "core/serialization/ISerializable.h"

#include <list>

namespace Morvo::Audio::PluginHost
{

// The MIDI connections between sources (MIDI ports) and destinations
// (hosted plug-ins), kept sorted by source, destination and channel. A
// custom-property value, changed only on copies. Stored as "connections"
// with "cCount" and "c0"...
class CMIDIRoutingTable : public virtual DataModel::Objects::IDynamicPropertyValue
{
public:
    static constexpr const char* ClassId = Runtime::ClassIds::CMIDIRoutingTable;
    // Stored data beyond these is refused whole.
    static constexpr int kMaxStoredConnections = 4096;
    static constexpr int kMaxStoredIndex = 65535;
    static constexpr int kMaxChannel = 16;

    // "sourceType", "sourceIndex", "destinationType", "destinationIndex",
    // "channel" (0: every channel, else 1..16).
    struct MIDIConnection : public Serialization::ISerializable
    {
        MIDIConnection() = default;
        MIDIConnection(int sourceType_, int sourceIndex_, int destinationType_, int destinationIndex_,
                       int channel_)
            : sourceType(sourceType_), sourceIndex(sourceIndex_), destinationType(destinationType_),
              destinationIndex(destinationIndex_), channel(channel_)
        {
        }
        MIDIConnection(const MIDIConnection&) = default;
        MIDIConnection& operator=(const MIDIConnection&) = default;

        bool operator==(const MIDIConnection& other) const;
        // Field by field in the stored order.
        bool operator<(const MIDIConnection& other) const;

        bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
        // A missing value keeps the current one.
        bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

        int sourceType = -1;
        int sourceIndex = -1;
        int destinationType = -1;
        int destinationIndex = -1;
        int channel = 0;
    };
    using Connections = std::list<MIDIConnection>;

    const Connections& GetConnections() const { return m_connections; }
    // False, changing nothing, for a negative field, a channel above 16 or
    // a connection already there. A connection on every channel replaces
    // the route's per-channel ones, and a per-channel one the route's
    // every-channel one.
    bool Connect(const MIDIConnection& connection);
    // Removes what the pattern matches: -1 stands for any type or index, a
    // channel of 0 for any channel. True when something was removed.
    bool Disconnect(const MIDIConnection& pattern);

    // Itself for its own class id only.
    const Runtime::IDynamicObject* GetInterface(const char* typeId) const override;
    Runtime::IDynamicObject* GetInterface(const char* typeId) override;
    const char* GetTypeId() const override { return ClassId; }
    IDynamicPropertyValue* Clone() const override { return new CMIDIRoutingTable(*this); }
    // Another routing table with the same connections.
    bool Equals(const IDynamicPropertyValue& other) const override;

    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    // Without "cCount" only an incremental stream is read, with the current
    // count. A count outside 0..4096, a type or index outside -1..65535 or
    // a channel outside 0..16 refuses the read and keeps the table whole.
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

private:
    Connections m_connections;
};

} // namespace Morvo::Audio::PluginHost
