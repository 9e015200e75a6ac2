#pragma once

#include "core/containers/Array.h"
#include "core/runtime/RegisteredIds.h"
#include "core/serialization/IDynamicPropertyValue.h"
#include "core/serialization/ISerializable.h"

namespace Morvo::Audio::PluginHost
{

// Which hosted plug-in parameter each skin parameter of a load-plug-in
// action drives: entry i belongs to skin parameter i. A custom-property
// value, changed only on copies. Stored as "map" with "mCount" and "m0"...
class CParamsMappingTable : public virtual DataModel::Objects::IDynamicPropertyValue
{
public:
    static constexpr const char* ClassId = Runtime::ClassIds::CParamsMappingTable;
    // Stored data beyond this is refused whole.
    static constexpr int kMaxStoredEntries = 4096;

    // One entry: "pluginPropIndex" and "paramIndex"; empty when either is -1.
    struct PluginParamIndex : public Serialization::ISerializable
    {
        PluginParamIndex() = default;
        PluginParamIndex(int plugin, int param) : pluginPropIndex(plugin), paramIndex(param) {}
        PluginParamIndex(const PluginParamIndex&) = default;
        PluginParamIndex& operator=(const PluginParamIndex&) = default;

        void Clear() { pluginPropIndex = paramIndex = -1; }
        bool IsEmpty() const { return pluginPropIndex == -1 || paramIndex == -1; }
        bool operator==(const PluginParamIndex& other) const
        {
            return pluginPropIndex == other.pluginPropIndex && paramIndex == other.paramIndex;
        }

        bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
        // A missing value keeps the current one.
        bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

        int pluginPropIndex = -1;
        int paramIndex = -1;
    };
    using Entries = Core::Array<PluginParamIndex>;

    explicit CParamsMappingTable(int count = 0) : m_entries(count) {}

    int GetCount() const { return m_entries.GetCount(); }
    // New entries are empty.
    void SetCount(int count) { m_entries.SetCount(count); }
    PluginParamIndex& operator[](int index) { return m_entries[index]; }
    const PluginParamIndex& operator[](int index) const { return m_entries[index]; }
    const Entries& GetEntries() const { return m_entries; }
    void SetEntries(const Entries& entries) { m_entries = entries; }

    // Itself for its own class id only.
    const Runtime::IDynamicObject* GetInterface(const char* typeId) const override;
    Runtime::IDynamicObject* GetInterface(const char* typeId) override;
    const char* GetTypeId() const override { return ClassId; }
    IDynamicPropertyValue* Clone() const override { return new CParamsMappingTable(*this); }
    // Another mapping table with the same entries in the same order.
    bool Equals(const IDynamicPropertyValue& other) const override;

    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    // Without "mCount" an incremental stream keeps the size. A count outside
    // 0..4096 refuses the read and keeps the table whole.
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

private:
    Entries m_entries;
};

} // namespace Morvo::Audio::PluginHost
