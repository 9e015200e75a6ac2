/*
 * Connects, disconnects, stores and reloads the MIDI routing and parameter mapping tables, and
 * creates both through the objects factory. Stored forms are built by hand from nested memory
 * objects, so a test can give them counts or fields the tables would not write themselves. The
 * refusal tests start from a filled table, because a refused read must leave its contents as they
 * were.
 */
#include "HostedPluginFakes.h"

#include "core/runtime/CObjectsFactory.h"
#include "core/serialization/CMemDataObject.h"
#include "pluginhost/common/CMIDIRoutingTable.h"
#include "pluginhost/common/CParamsMappingTable.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

using Morvo::Audio::PluginHost::CMIDIRoutingTable;
using Morvo::Audio::PluginHost::CParamsMappingTable;
using Morvo::DataModel::Objects::IDynamicPropertyValue;
using Morvo::Serialization::CMemDataObject;
using Connection = CMIDIRoutingTable::MIDIConnection;

using PluginHostTests::WriteChild;

namespace
{

std::vector<std::vector<int>> Rows(const CMIDIRoutingTable& table)
{
    // Keeps the table's own order, so comparing rows also checks the sorting.
    std::vector<std::vector<int>> rows;
    for (const Connection& c : table.GetConnections())
        rows.push_back({c.sourceType, c.sourceIndex, c.destinationType, c.destinationIndex, c.channel});
    return rows;
}

// `count` is independent of the rows, so a test can store a wrong length. Two rows give a
// "connections" object with cCount, c0 and c1.
CMemDataObject StoredConnections(const std::vector<std::vector<int>>& rows, int count)
{
    // Must follow the field order of Rows, because a row is a plain list of numbers addressed by
    // position.
    static const char* const kFields[] = {"sourceType", "sourceIndex", "destinationType", "destinationIndex",
                                          "channel"};
    CMemDataObject list;
    list.WriteInt("cCount", count);
    for (size_t i = 0; i < rows.size(); ++i)
    {
        CMemDataObject row;
        for (size_t f = 0; f < rows[i].size(); ++f)
            row.WriteInt(kFields[f], rows[i][f]);
        WriteChild(list, ("c" + std::to_string(i)).c_str(), row);
    }
    CMemDataObject stored;
    WriteChild(stored, "connections", list);
    return stored;
}

} // namespace

TEST(CMIDIRoutingTableTest, AllChannelsAndOneChannelReplaceEachOther)
{
    CMIDIRoutingTable table;
    EXPECT_TRUE(table.Connect(Connection(0, 0, 1, 2, 3)));
    // Channel 0 stands for all channels. It takes the place of channel 3, and 3 then takes its
    // place again, so the route does not hold both.
    EXPECT_TRUE(table.Connect(Connection(0, 0, 1, 2, 0)));
    EXPECT_EQ(Rows(table), (std::vector<std::vector<int>>{{0, 0, 1, 2, 0}}));
    EXPECT_TRUE(table.Connect(Connection(0, 0, 1, 2, 3)));
    EXPECT_EQ(Rows(table), (std::vector<std::vector<int>>{{0, 0, 1, 2, 3}}));

    // Duplicates, negative fields and channels above 16 change nothing.
    for (const Connection& refused : {Connection(0, 0, 1, 2, 3), Connection(0, -1, 1, 2, 3),
                                      Connection(0, 0, 1, 2, -1), Connection(0, 0, 1, 2, 17)})
        EXPECT_FALSE(table.Connect(refused));
    EXPECT_EQ(table.GetConnections().size(), 1u);
}

TEST(CMIDIRoutingTableTest, PatternsDisconnectEverythingTheyMatch)
{
    CMIDIRoutingTable table;
    for (int source : {0, 1, 2})
        table.Connect(Connection(0, source, 1, 4, 5));
    table.Connect(Connection(0, 0, 1, 3, 0));
    // In a pattern, -1 matches any source index and channel 0 any channel, so the three channel 5
    // connections to destination 4 go at once. The one to destination 3 stays.
    EXPECT_TRUE(table.Disconnect(Connection(0, -1, 1, 4, 0)));
    EXPECT_EQ(Rows(table), (std::vector<std::vector<int>>{{0, 0, 1, 3, 0}}));
    // Wildcards work only on the pattern's side: a stored channel 0 is not matched by a pattern
    // for channel 9.
    EXPECT_FALSE(table.Disconnect(Connection(0, 0, 1, 3, 9)));
}

TEST(CMIDIRoutingTableTest, TablesAreSortedSoTheOrderOfConnectingDoesNotMatter)
{
    CMIDIRoutingTable a;
    CMIDIRoutingTable b;
    // Channels 3 and 4 can share a route; it is channel 0 that excludes single channels.
    const Connection connections[] = {Connection(0, 1, 1, 0, 0), Connection(0, 0, 1, 2, 4),
                                      Connection(0, 0, 1, 2, 3)};
    for (const Connection& c : connections)
        a.Connect(c);
    for (int i = 2; i >= 0; --i)
        b.Connect(connections[i]);
    EXPECT_TRUE(a.Equals(b));
    EXPECT_EQ(Rows(a), (std::vector<std::vector<int>>{{0, 0, 1, 2, 3}, {0, 0, 1, 2, 4}, {0, 1, 1, 0, 0}}));
    b.Disconnect(Connection(0, 1, 1, 0, 0));
    EXPECT_FALSE(a.Equals(b));
    // A value of another type compares unequal.
    EXPECT_FALSE(a.Equals(CParamsMappingTable()));
}

TEST(CMIDIRoutingTableTest, StoredConnectionsReadBackSortedAndANewTableStoresNone)
{
    CMIDIRoutingTable empty;
    CMemDataObject stored;
    EXPECT_TRUE(empty.SerializeTo(stored));
    CMIDIRoutingTable read;
    // This connection must be gone after the read: a stored empty table replaces the contents and
    // does not count as missing data.
    read.Connect(Connection(0, 0, 1, 0, 0));
    EXPECT_TRUE(read.DeSerializeFrom(stored));
    EXPECT_TRUE(read.GetConnections().empty());

    // Source 3 is stored before source 1, so the read has to sort.
    const CMemDataObject rows = StoredConnections({{0, 3, 1, 1, 2}, {0, 1, 1, 0, 0}}, 2);
    EXPECT_TRUE(read.DeSerializeFrom(rows));
    EXPECT_EQ(Rows(read), (std::vector<std::vector<int>>{{0, 1, 1, 0, 0}, {0, 3, 1, 1, 2}}));
    CMemDataObject again;
    ASSERT_TRUE(read.SerializeTo(again));
    CMIDIRoutingTable copy;
    EXPECT_TRUE(copy.DeSerializeFrom(again));
    EXPECT_TRUE(copy.Equals(read));
}

TEST(CMIDIRoutingTableTest, OutOfRangeStoredCountsAndFieldsAreRefusedWhole)
{
    const std::vector<int> good = {0, 1, 1, 0, 0};
    struct Case
    {
        std::vector<int> row;
        int count;
    };
    // The first three rows pair a good connection with a bad count, the others a right count with
    // one bad field. Channel -1 is refused in stored data too, just as Connect refuses it.
    const Case cases[] = {
        {good, INT_MAX},          {good, 4097},          {good, -1},
        {{0, 65536, 1, 0, 0}, 1}, {{-2, 1, 1, 0, 0}, 1}, {{0, 1, 1, 0, 17}, 1},
        {{0, 1, 1, 0, -1}, 1},
    };
    for (const Case& c : cases)
    {
        CMIDIRoutingTable table;
        table.Connect(Connection(0, 0, 1, 2, 3));
        EXPECT_FALSE(table.DeSerializeFrom(StoredConnections({c.row}, c.count))) << c.count;
        EXPECT_EQ(Rows(table), (std::vector<std::vector<int>>{{0, 0, 1, 2, 3}})) << c.count;
    }
}

TEST(CParamsMappingTableTest, AStoredCountSizesTheTableAndMissingEntriesStayEmpty)
{
    CMemDataObject entry;
    entry.WriteInt("pluginPropIndex", 0);
    entry.WriteInt("paramIndex", 7);
    CMemDataObject list;
    list.WriteInt("mCount", 3);
    WriteChild(list, "m1", entry);
    CMemDataObject stored;
    WriteChild(stored, "map", list);

    CParamsMappingTable table;
    // False because m0 and m2 are missing, yet the table is resized and m1 is kept. Here false
    // does not mean unchanged, while a refused count below does leave the table alone.
    EXPECT_FALSE(table.DeSerializeFrom(stored));
    ASSERT_EQ(table.GetCount(), 3);
    EXPECT_TRUE(table[0].IsEmpty());
    EXPECT_EQ(table[1].paramIndex, 7);
    EXPECT_FALSE(table[1].IsEmpty());
    EXPECT_TRUE(table[2].IsEmpty());

    // Counts a preset could not hold are refused and the table stays.
    for (int count : {INT_MAX, 4097, -1})
    {
        list.WriteInt("mCount", count);
        // The list is stored again under the same name so that `stored` carries the new count.
        WriteChild(stored, "map", list);
        EXPECT_FALSE(table.DeSerializeFrom(stored)) << count;
        EXPECT_EQ(table.GetCount(), 3) << count;
    }

    CMemDataObject empty;
    // An empty table stores enough to be read as zero entries, which clears the three present.
    ASSERT_TRUE(CParamsMappingTable().SerializeTo(empty));
    EXPECT_TRUE(table.DeSerializeFrom(empty));
    EXPECT_EQ(table.GetCount(), 0);
}

TEST(CParamsMappingTableTest, EqualityIsEntryByEntryInOrder)
{
    CParamsMappingTable a(2);
    a[0] = {0, 1};
    a[1] = {1, 5};
    CParamsMappingTable b(2);
    // The same two entries in swapped order are unequal: position matters here, and nothing is
    // sorted as in the MIDI table.
    b[0] = {1, 5};
    b[1] = {0, 1};
    EXPECT_FALSE(a.Equals(b));
    const std::unique_ptr<IDynamicPropertyValue> clone(a.Clone());
    EXPECT_TRUE(clone->Equals(a));
    b[0].Clear();
    EXPECT_TRUE(b[0].IsEmpty());
    EXPECT_FALSE(a.Equals(CMIDIRoutingTable()));
}

TEST(HostingTablesFactoryTest, EachTableIsMadeOnlyForItsClassIdAndTheValueInterface)
{
    auto& registry = Morvo::Runtime::GetObjectsFactory();
    const char* const valueId = IDynamicPropertyValue::InterfaceId;
    for (const char* classId : {CParamsMappingTable::ClassId, CMIDIRoutingTable::ClassId})
    {
        // The cast is unchecked and holds only because the object was requested for
        // IDynamicPropertyValue. The unique_ptr then deletes it through that interface.
        const std::unique_ptr<IDynamicPropertyValue> made(
            static_cast<IDynamicPropertyValue*>(registry.Create(classId, valueId)));
        ASSERT_NE(made, nullptr) << classId;
        EXPECT_STREQ(made->GetTypeId(), classId);
        EXPECT_NE(made->GetInterface(classId), nullptr);
        // The object answers to its class id but not to the value id, the reverse of the registry,
        // which needs the value id to create it.
        EXPECT_EQ(made->GetInterface(valueId), nullptr);
        EXPECT_EQ(registry.Create(classId, classId), nullptr) << classId;
        EXPECT_EQ(registry.Create(classId), nullptr) << classId;
    }
}
