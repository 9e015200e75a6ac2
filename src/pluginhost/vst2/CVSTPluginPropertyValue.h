#pragma once

#include "core/containers/RefCountItem.h"
#include "core/strings/CCharString.h"
#include "core/threads/CCriticalSection.h"
#include "datamodel/CaptureInterfaces.h"
#include "pluginhost/common/CAudioPluginPropertyValue.h"
#include "pluginhost/vst2/CVSTStateData.h"

#include <cstdint>
#include <memory>

namespace Morvo::Audio::VSTHost
{

class CVSTPluginAdapter;

// A skin's custom-property value holding one hosted VST 2 plug-in: which
// module and which plug-in in it, the plug-in itself (shared by copies), and
// its last known state while the module is missing, so that storing the
// state again loses nothing. Module paths are stored relative to the plug-ins
// folder and without their extension.
class CVSTPluginPropertyValue : public PluginHost::CAudioPluginPropertyValue
{
public:
    static constexpr const char* ClassId = "{37B3E375-2258-4189-8507-350088B68F4C}";

    CVSTPluginPropertyValue() = default;
    // Shares the plug-in and the preference; copies the saved state.
    CVSTPluginPropertyValue(const CVSTPluginPropertyValue& other);
    CVSTPluginPropertyValue& operator=(const CVSTPluginPropertyValue&) = delete;
    ~CVSTPluginPropertyValue() override;

    const Runtime::IDynamicObject* GetInterface(const char* typeId) const override;
    Runtime::IDynamicObject* GetInterface(const char* typeId) override;
    const char* GetTypeId() const override { return ClassId; }
    DataModel::Objects::IDynamicPropertyValue* Clone() const override;
    // Also the same plug-in ID and the same path.
    bool Equals(const DataModel::Objects::IDynamicPropertyValue& other) const override;

    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

    Core::CCharString GetPluginName() const override;
    void ConnectPreferences(Runtime::IDynamicObject* preferences) override;
    void DisconnectPreferences() override;

    // True when a plug-in is loaded afterwards; a failed load keeps the
    // path, the ID and the state for later.
    bool LoadPlugin(const char* path, int32_t pluginID);
    // The same plug-in from another module file; false, changing nothing,
    // when the module does not give it.
    bool RelocatePlugin(const char* path);
    // Takes over `adapter` (null: the plug-in is missing).
    void SetPlugin(CVSTPluginAdapter* adapter, const char* path, int32_t pluginID);
    Core::CCharString GetPluginsFolder() const;

    // The stored form of a module path, and back.
    Core::CCharString ToStoredPath(const char* path) const;
    Core::CCharString FromStoredPath(const char* stored) const;

    const Core::CCharString& GetPath() const { return m_path; }
    int32_t GetPluginID() const { return m_pluginID; }
    const CVSTStateData* GetSavedState() const { return m_savedState.get(); }

private:
    using PreferenceItem = Core::IRefCountItem<DataModel::ICaptureString&>;

    Core::CCharString m_path;
    Core::CCharString m_name;
    int32_t m_pluginID = 0;
    Core::RefCountItemPtr<DataModel::ICaptureString&> m_preference;
    mutable System::CCriticalSection m_lock;
    std::unique_ptr<CVSTStateData> m_savedState;
};

} // namespace Morvo::Audio::VSTHost
