#pragma once

#include "core/strings/CCharString.h"
#include "pluginhost/common/CAudioPluginPropertyValue.h"
#include "pluginhost/vst3/CVST3StateData.h"
#include "pluginhost/vst3/host/FUID.h"

#include <memory>

namespace Morvo::Audio::VST3Host
{

class CVST3PluginAdapter;

// A skin's custom-property value holding one hosted VST 3 plug-in: which
// module and which class in it, the plug-in itself (shared by copies), and
// its last known state while the module is missing, so that storing the
// state again loses nothing. Module paths are stored relative to the
// default VST 3 folder and without their extension.
class CVST3PluginPropertyValue : public PluginHost::CAudioPluginPropertyValue
{
public:
    static constexpr const char* ClassId = "{F3E2022D-A285-4F68-9D9A-9BD01C3C1479}";

    CVST3PluginPropertyValue() = default;
    // Shares the plug-in; copies the saved state.
    CVST3PluginPropertyValue(const CVST3PluginPropertyValue& other);
    CVST3PluginPropertyValue& operator=(const CVST3PluginPropertyValue&) = delete;
    ~CVST3PluginPropertyValue() override;

    const Runtime::IDynamicObject* GetInterface(const char* typeId) const override;
    Runtime::IDynamicObject* GetInterface(const char* typeId) override;
    const char* GetTypeId() const override { return ClassId; }

    DataModel::Objects::IDynamicPropertyValue* Clone() const override;
    // Also the same class id and the same path.
    bool Equals(const DataModel::Objects::IDynamicPropertyValue& other) const override;
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

    Core::CCharString GetPluginName() const override;
    // The folder is always the default one.
    void ConnectPreferences(Runtime::IDynamicObject*) override {}
    void DisconnectPreferences() override {}

    // True when a plug-in is loaded afterwards; a failed load keeps the
    // path, the class id and the state for later.
    bool LoadPlugin(const char* path, const FUID& classId);
    // The same class from another module file; false, changing nothing,
    // when the module does not give it.
    bool RelocatePlugin(const char* path);
    // Takes over `adapter` (null: the plug-in is missing).
    void SetPlugin(CVST3PluginAdapter* adapter, const char* path, const FUID& classId);

    static Core::CCharString GetPluginsFolder();
    // The stored form of a module path, and back.
    static Core::CCharString ToStoredPath(const char* path);
    static Core::CCharString FromStoredPath(const char* stored);

    const Core::CCharString& GetPath() const { return m_path; }
    const FUID& GetClassId() const { return m_classId; }
    const CVST3StateData* GetSavedState() const { return m_savedState.get(); }

private:
    Core::CCharString m_path;
    Core::CCharString m_name;
    FUID m_classId;
    std::unique_ptr<CVST3StateData> m_savedState;
};

} // namespace Morvo::Audio::VST3Host
