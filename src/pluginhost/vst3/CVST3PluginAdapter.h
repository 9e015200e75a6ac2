#pragma once

#include "dsp/descriptions/CFilterProductInfo.h"
#include "plugin/hosted/IAudioPlugin.h"
#include "pluginhost/vst3/CVST3Preset.h"
#include "pluginhost/vst3/TVST3Ptr.h"
#include "pluginhost/vst3/abi/IAudioProcessor.h"
#include "pluginhost/vst3/abi/IComponent.h"
#include "pluginhost/vst3/abi/IEditController.h"
#include "pluginhost/vst3/abi/IHostApplication.h"

#include <memory>
#include <vector>

namespace Morvo::Audio::VST3Host
{

class CVST3AudioProcessor;
class CVST3ComponentHandler;
class CVST3EditorAdapter;
class CVST3HostApplication;
class CVST3Module;

// A VST 3 plug-in loaded from its module: information, processor, editor,
// programs as presets, and state. It owns the module and holds the
// component and controller, already initialised; tear-down disconnects and
// terminates them and then unloads the module. Made by
// CreateVST3PluginAdapter.
class CVST3PluginAdapter : public virtual Plugin::IAudioPlugin
{
public:
    static constexpr int kStateVersion = 1;
    // Larger states from a plug-in are not stored.
    static constexpr int kMaxChunkSize = 64 << 20;
    static constexpr ABI::int32 kLinearKnobMode = 2;

    // `controller` may be null or the component itself (`selfController`),
    // which is then not connected to itself and terminated once.
    CVST3PluginAdapter(std::unique_ptr<CVST3Module> module, ABI::IComponent* component,
                       ABI::IAudioProcessor* processor, ABI::IEditController* controller, bool selfController,
                       CVST3HostApplication* host, const DSP::CFilterProductInfo& info);
    CVST3PluginAdapter(const CVST3PluginAdapter&) = delete;
    CVST3PluginAdapter& operator=(const CVST3PluginAdapter&) = delete;
    ~CVST3PluginAdapter() override;

    const DSP::IConstFilterProductInfo& GetInfo() const override { return m_info; }
    Plugin::IAudioProcessor* GetProcessor() override;
    Plugin::IPluginEditor* GetEditor() override;
    const Containers::IConstVector<Plugin::IPreset>& GetPresets() override { return m_presets; }

    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

    CVST3AudioProcessor& GetAudioProcessor() { return *m_processor; }
    const std::vector<CVST3Preset>& GetPresetItems() const { return m_presets.items; }

private:
    class CPresets : public virtual Containers::IConstVector<Plugin::IPreset>
    {
    public:
        int GetCount() const override { return static_cast<int>(items.size()); }
        const Plugin::IPreset& Get(int index) const override { return items[static_cast<size_t>(index)]; }

        std::vector<CVST3Preset> items;
    };

    void Connect();
    void HandComponentState();
    void SetUpController();
    void BuildPresets();

    DSP::CFilterProductInfo m_info;
    std::unique_ptr<CVST3Module> m_module;
    TVST3Ptr<ABI::IComponent> m_component;
    TVST3Ptr<ABI::IEditController> m_controller;
    bool m_selfController;
    TVST3Ptr<ABI::IConnectionPoint> m_componentPoint;
    TVST3Ptr<ABI::IConnectionPoint> m_controllerPoint;
    std::unique_ptr<CVST3AudioProcessor> m_processor;
    TVST3Ptr<CVST3EditorAdapter> m_editor;
    TVST3Ptr<CVST3HostApplication> m_host;
    TVST3Ptr<CVST3ComponentHandler> m_handler;
    CPresets m_presets;
};

} // namespace Morvo::Audio::VST3Host
