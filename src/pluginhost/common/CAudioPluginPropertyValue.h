#pragma once

#include "core/containers/RefCountItem.h"
#include "pluginhost/common/CProcessorIOMap.h"
#include "pluginhost/common/IAudioPluginPropertyValue.h"

namespace Morvo::Audio::PluginHost
{

// What the hosted-plug-in values of every format share: the plug-in (in a
// holder that copies share), the I/O map, the audio set-up last handed down
// and the set-up adapter found in the metadata ("AudioInitConfig", in a
// holder too). Loading, saving, naming, cloning and the preferences belong
// to the format's own value.
//
// GetInterface answers its own interfaces and class id with the object
// itself (dynamic_cast it), and under IAudioPlugin's and the map's type ids
// a pointer to the plug-in or the map (reinterpret_cast it back): null
// without a plug-in, or while the map is not set.
class CAudioPluginPropertyValue : public virtual IAudioPluginPropertyValue
{
public:
    static constexpr const char* ClassId = "{5E522DDD-C426-466f-ACBD-6CBAA35C2FE6}";
    using ConfigItem = Core::IRefCountItem<Plugin::IAudioInitConfig&>;

    CAudioPluginPropertyValue() = default;
    // Copies the set-up and the map; shares the plug-in and the adapter.
    CAudioPluginPropertyValue(const CAudioPluginPropertyValue& other) = default;
    CAudioPluginPropertyValue& operator=(const CAudioPluginPropertyValue&) = delete;
    ~CAudioPluginPropertyValue() override = default;

    const Runtime::IDynamicObject* GetInterface(const char* typeId) const override;
    Runtime::IDynamicObject* GetInterface(const char* typeId) override;
    // Another hosted-plug-in value with the same set-up and the same map,
    // whatever plug-in it runs: the format's value adds the plug-in's
    // identity.
    bool Equals(const DataModel::Objects::IDynamicPropertyValue& other) const override;

    // The same settings again change nothing.
    void SetAudioInitSettings(const Plugin::AudioInitSettings& settings) override;
    const Plugin::AudioInitSettings& GetAudioInitSettings() const { return m_settings; }
    void ConnectMetadata(Runtime::IDynamicObject* metadata) override;
    void DisconnectMetadata() override;

    PluginItem* GetPlugin() const override { return m_plugin.Get(); }
    const DSP::CProcessorIOMap& GetIOMap() const override { return m_ioMap; }
    void SetIOMap(const DSP::CProcessorIOMap& map) override;

protected:
    Plugin::IAudioPlugin* GetLoadedPlugin() const;
    // The loaded plug-in's name, else the stored one, else the module's
    // file name without extension.
    Core::CCharString GetPluginNameFrom(const Core::CCharString& storedName, const char* path) const;
    // Takes over the maker's reference of a new holder; null unloads.
    void AdoptPlugin(PluginItem* plugin) { m_plugin = Core::RefCountItemPtr<Plugin::IAudioPlugin*>(plugin); }
    // For loading the stored map, without re-initialising.
    DSP::CProcessorIOMap& GetIOMapForLoading() { return m_ioMap; }
    // Initialises the hosted processor for the set-up, the adapter and the
    // map; `loaded` (true right after loading a plug-in) resets its
    // parameters. Nothing without a plug-in.
    void ReinitializeProcessor(bool loaded);

private:
    Plugin::AudioInitSettings m_settings;
    Core::RefCountItemPtr<Plugin::IAudioPlugin*> m_plugin;
    DSP::CProcessorIOMap m_ioMap;
    Core::RefCountItemPtr<Plugin::IAudioInitConfig&> m_config;
};

} // namespace Morvo::Audio::PluginHost
