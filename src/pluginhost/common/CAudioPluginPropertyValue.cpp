/*
 * Answers interface queries for a hosted plug-in value and keeps the plug-in's processor in step
 * with the audio set-up and the I/O map. A changed set-up or map is stored first and then sent
 * down through ReinitializeProcessor, which combines it with the adapter obtained from the
 * metadata. Connecting or disconnecting metadata only swaps that adapter, so its effect shows at
 * the next initialisation.
 */
#include "pluginhost/common/CAudioPluginPropertyValue.h"

#include "core/runtime/INamedObjectsFactory.h"
#include "core/system/CFilePath.h"
#include "dsp/descriptions/IConstFilterProductInfo.h"
#include "dsp/io/IOConfigurationFunctions.h"
#include "dsp/io/IProcessInfo.h"
#include "dsp/processing/CProcessSettings.h"
#include "plugin/hosted/IAudioPlugin.h"

#include <algorithm>
#include <cstring>

namespace Morvo::Audio::PluginHost
{

namespace
{

bool IsId(const char* typeId, const char* id)
{
    return std::strcmp(typeId, id) == 0;
}

// Owns the object the metadata made and hands out the adapter it offers.
class CAudioInitConfigOwner
{
public:
    CAudioInitConfigOwner(Runtime::IDynamicObject* owner, Plugin::IAudioInitConfig* config)
        : m_owner(owner), m_config(config)
    {
    }
    CAudioInitConfigOwner(const CAudioInitConfigOwner&) = delete;
    CAudioInitConfigOwner& operator=(const CAudioInitConfigOwner&) = delete;
    // Only the object is deleted. The adapter was obtained from it through GetInterface and is not
    // owned separately.
    ~CAudioInitConfigOwner() { delete m_owner; }

    Plugin::IAudioInitConfig* Get() const { return m_config; }

private:
    Runtime::IDynamicObject* m_owner;
    Plugin::IAudioInitConfig* m_config;
};

using ConfigHolder = Core::MTRefCountItem<Plugin::IAudioInitConfig&, CAudioInitConfigOwner>;

// Capped by the default configuration's count; -1 stays unspecified.
int CapChannels(int requested, int available)
{
    // With 2 channels available, a request for 8 gives 2, a request for 1 stays 1, and -1 is
    // passed on as -1.
    return requested < 0 ? -1 : std::min(requested, available);
}

} // namespace

Plugin::IAudioPlugin* CAudioPluginPropertyValue::GetLoadedPlugin() const
{
    // Both the holder and the plug-in inside it may be null, and either case gives null.
    PluginItem* item = GetPlugin();
    return item ? item->GetValue() : nullptr;
}

Core::CCharString CAudioPluginPropertyValue::GetPluginNameFrom(const Core::CCharString& storedName,
                                                               const char* path) const
{
    if (Plugin::IAudioPlugin* plugin = GetLoadedPlugin())
        return plugin->GetInfo().GetName();
    if (storedName.GetLength() > 0)
        return storedName;
    System::CFilePath file(path);
    return Core::CCharString(file.GetNameWithoutExtension(), true);
}

const Runtime::IDynamicObject* CAudioPluginPropertyValue::GetInterface(const char* typeId) const
{
    // One lookup serves both versions. Casting const away is acceptable because the other version
    // changes no member.
    return const_cast<CAudioPluginPropertyValue*>(this)->GetInterface(typeId);
}

Runtime::IDynamicObject* CAudioPluginPropertyValue::GetInterface(const char* typeId)
{
    if (!typeId)
        return nullptr;
    if (IsId(typeId, ClassId) || IsId(typeId, IAudioPluginPropertyValue::InterfaceId) ||
        IsId(typeId, Plugin::IAudioInit::TypeId) || IsId(typeId, Plugin::IPreferencesConnect::TypeId) ||
        IsId(typeId, Plugin::IMetadataConnect::TypeId))
        return this;
    if (IsId(typeId, Plugin::IAudioPlugin::TypeId))
    {
        Plugin::IAudioPlugin* plugin = m_plugin ? m_plugin.Get()->GetValue() : nullptr;
        return reinterpret_cast<Runtime::IDynamicObject*>(plugin);
    }
    if (IsId(typeId, DSP::CProcessorIOMap::TypeId))
        return m_ioMap.IsSet() ? reinterpret_cast<Runtime::IDynamicObject*>(&m_ioMap) : nullptr;
    return nullptr;
}

bool CAudioPluginPropertyValue::Equals(const DataModel::Objects::IDynamicPropertyValue& other) const
{
    // The value derives virtually from its interface, so a static_cast down is not possible. An
    // object of another kind gives null here and compares unequal.
    const auto* value = dynamic_cast<const CAudioPluginPropertyValue*>(other.GetInterface(ClassId));
    return value && value->m_settings == m_settings && value->m_ioMap == m_ioMap;
}

void CAudioPluginPropertyValue::SetAudioInitSettings(const Plugin::AudioInitSettings& settings)
{
    // Skipping equal settings spares the running processor a needless initialisation. New settings
    // are kept even without a plug-in, ready for the first initialisation after one is loaded.
    if (settings == m_settings)
        return;
    m_settings = settings;
    ReinitializeProcessor(false);
}

void CAudioPluginPropertyValue::ConnectMetadata(Runtime::IDynamicObject* metadata)
{
    // Dropping the old adapter first means that each early return below leaves no adapter rather
    // than a stale one.
    m_config.Reset();
    if (!metadata)
        return;
    auto* factory = reinterpret_cast<Runtime::INamedObjectsFactory*>(
        metadata->GetInterface(Runtime::TTypeTexts<Runtime::INamedObjectsFactory>::Id));
    if (!factory)
        return;
    Runtime::IDynamicObject* object =
        factory->CreateObject("AudioInitConfig", Plugin::IAudioInitConfig::TypeId);
    if (!object)
        return;
    // Model objects offer an interface as a pointer to themselves.
    auto* config =
        reinterpret_cast<Plugin::IAudioInitConfig*>(object->GetInterface(Plugin::IAudioInitConfig::TypeId));
    if (!config)
    {
        // No holder owns the object yet, so it has to be deleted on this path.
        delete object;
        return;
    }
    // From here the holder owns the object and deletes it when the last reference goes, which may
    // be in a copy of this value.
    m_config = Core::RefCountItemPtr<Plugin::IAudioInitConfig&>(new ConfigHolder(object, config));
}

void CAudioPluginPropertyValue::DisconnectMetadata()
{
    m_config.Reset();
}

void CAudioPluginPropertyValue::SetIOMap(const DSP::CProcessorIOMap& map)
{
    if (map == m_ioMap)
        return;
    m_ioMap = map;
    ReinitializeProcessor(false);
}

void CAudioPluginPropertyValue::ReinitializeProcessor(bool loaded)
{
    Plugin::IAudioPlugin* plugin = m_plugin ? m_plugin.Get()->GetValue() : nullptr;
    Plugin::IAudioProcessor* processor = plugin ? plugin->GetProcessor() : nullptr;
    if (!processor)
        return;
    const DSP::IProcessInfo& processInfo = processor->GetProcessInfo();
    // The work is done on a copy, so m_settings keeps the values as handed in. The adapter
    // therefore starts from the same input each time, and the equality test in
    // SetAudioInitSettings still compares like with like.
    Plugin::AudioInitSettings settings = m_settings;
    if (m_config)
        settings = m_config.Get()->GetValue().Configure(processInfo, m_settings);
    // The map comes after the adapter and so wins over it. A negative count in the map leaves the
    // adapter's or set-up's count in place.
    if (m_ioMap.IsSet())
    {
        if (m_ioMap.GetInputsCount() >= 0)
            settings.inputsCount = m_ioMap.GetInputsCount();
        if (m_ioMap.GetOutputsCount() >= 0)
            settings.outputsCount = m_ioMap.GetOutputsCount();
    }
    const DSP::IIOConfiguration& standard = DSP::GetDefaultIOConfiguration(processInfo);
    const int defaultInputs = standard.GetInputs().GetCount();
    const int defaultOutputs = standard.GetOutputs().GetCount();
    const int inputs = CapChannels(settings.inputsCount, defaultInputs);
    const int outputs = CapChannels(settings.outputsCount, defaultOutputs);
    DSP::CProcessSettings process;
    process.resetProperties = loaded;
    process.maxBlockSize = settings.maxBlockSize;
    process.variationsCapacity = 2;
    // The search needs real counts, so the default stands in for -1, while the counts stored below
    // keep the -1. With a 2-in, 2-out default and a request for 8 inputs and -1 outputs, the
    // search uses 2 and 2, and the processor receives 2 and -1.
    process.ioConfigurationIndex = DSP::FindIOConfiguration(
        processInfo, inputs < 0 ? defaultInputs : inputs, outputs < 0 ? defaultOutputs : outputs,
        settings.inputBusesCount, settings.outputBusesCount);
    process.inputsCount = inputs;
    process.outputsCount = outputs;
    processor->Initialize(settings.sampleRate, process);
}

} // namespace Morvo::Audio::PluginHost
