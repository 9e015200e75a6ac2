#pragma once

#include "dsp/descriptions/CFilterProductInfo.h"
#include "plugin/hosted/IAudioPlugin.h"
#include "pluginhost/vst2/CVSTAudioProcessor.h"
#include "pluginhost/vst2/CVSTEditorAdapter.h"
#include "pluginhost/vst2/CVSTPreset.h"

#include <atomic>
#include <memory>
#include <vector>

namespace Morvo::Audio::VSTHost
{

// A VST 2 plug-in opened from its module: information, processor, editor,
// programs and state. It owns the module and the effect: tear-down detaches
// itself from the effect, closes the editor and the plug-in, then frees the
// module. Made by CreateVSTPluginAdapter.
class CVSTPluginAdapter : public virtual Plugin::IAudioPlugin
{
public:
    // The effCanDo text a plug-in answers with 1 when its editor opens in a
    // parent window it is handed as an opaque value; any other editor gets a
    // native X11 window, so it is offered only where the window system shows
    // windows natively.
    static constexpr const char* kOpaqueParentCanDo = "morvoOpaqueParentWindow";
    static constexpr int kStateVersion = 2;
    // Larger chunks from a plug-in are not stored.
    static constexpr intptr_t kMaxChunkSize = intptr_t(64) << 20;

    // Sends effOpen and asks the plug-in about itself; throws (after
    // closing the plug-in) when it cannot be represented. The module is
    // taken over only when construction succeeds.
    CVSTPluginAdapter(Abi::AEffect* effect, void* module, const char* displayName);
    CVSTPluginAdapter(const CVSTPluginAdapter&) = delete;
    CVSTPluginAdapter& operator=(const CVSTPluginAdapter&) = delete;
    ~CVSTPluginAdapter() override;

    const DSP::IConstFilterProductInfo& GetInfo() const override { return m_info; }
    Plugin::IAudioProcessor* GetProcessor() override { return m_processor.get(); }
    // Null when the plug-in has no editor, or needs a native parent window
    // the calling thread cannot give.
    Plugin::IPluginEditor* GetEditor() override;
    const Containers::IConstVector<Plugin::IPreset>& GetPresets() override { return m_presets; }

    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

    int32_t GetUniqueID() const { return m_effect->uniqueID; }
    Abi::AEffect* GetEffect() const { return m_effect; }
    // What the host callback may use: false until construction completed.
    bool IsAlive() const { return m_alive.load(std::memory_order_acquire); }
    CVSTAudioProcessor& GetAudioProcessor() { return *m_processor; }
    // The editor adapter of a plug-in that reports one, usable or not.
    CVSTEditorAdapter* GetEditorAdapter() { return m_editor.get(); }

    // What maps the plug-in's category answer onto the framework's.
    static int MapVSTPlugCategory(intptr_t category);

private:
    class CPresets : public virtual Containers::IConstVector<Plugin::IPreset>
    {
    public:
        int GetCount() const override { return static_cast<int>(items.size()); }
        const Plugin::IPreset& Get(int index) const override { return items[static_cast<size_t>(index)]; }
        std::vector<CVSTPreset> items;
    };

    void Construct(const char* displayName);
    void Detach();

    std::atomic<bool> m_alive{false};
    DSP::CFilterProductInfo m_info;
    void* m_module = nullptr;
    Abi::AEffect* m_effect;
    std::unique_ptr<CVSTAudioProcessor> m_processor;
    std::unique_ptr<CVSTEditorAdapter> m_editor;
    int32_t m_stateVersion = kStateVersion;
    CPresets m_presets;
};

} // namespace Morvo::Audio::VSTHost
