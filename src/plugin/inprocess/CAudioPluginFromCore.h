#pragma once

#include "core/containers/TOwnership.h"
#include "core/containers/TVectorAdapter.h"
#include "core/events/TCommand.h"
#include "dsp/processing/CProcessSettings.h"
#include "plugin/capture/CMTCaptureParam.h"
#include "plugin/hosted/IAudioPlugin.h"

#include <memory>

namespace Morvo::Audio::MIDI
{
class IConstMIDIEvent;
class IMIDITarget;
} // namespace Morvo::Audio::MIDI

namespace Morvo::Audio::Plugin
{

class CAudioPluginInternalsBase;
class CPluginEditor;
struct CAudioPluginDescriptor;

// A plug-in core of this framework run inside a host program through the
// hosted plug-in interfaces, with no plug-in format in between. Owns its
// plug-in object.
class CAudioPluginFromCore : public virtual IAudioPlugin
{
public:
    // The audio side: one capture object per input parameter ("Bypass"
    // first), then one per output parameter, handed to the plug-in object as
    // the host's parameters.
    class CAudioProcessor : public virtual IAudioProcessor
    {
    public:
        explicit CAudioProcessor(CAudioPluginInternalsBase* plugin);
        CAudioProcessor(const CAudioProcessor&) = delete;
        CAudioProcessor& operator=(const CAudioProcessor&) = delete;
        // Closes the plug-in object before the parameters go.
        ~CAudioProcessor() override;

        const DSP::IProcessInfo& GetProcessInfo() const override;
        const DSP::IIOConfiguration& GetIOConfiguration() const override;
        int GetTailLength() const override;
        int GetLatency() const override;
        void Initialize(double sampleRate, const DSP::CProcessSettings& settings) override;
        bool Start() override;
        void Process(const DSP::CProcessBlock& block) override;
        void Reset() override;
        bool Stop() override;
        bool SetBypass(bool bypassed) override;
        bool IsBypassed() const override;
        Params& GetParams() override { return m_allView; }
        const ConstParams& GetConstParams() const override { return m_allView; }
        void SetParamValue(int index, double value) override;

        const DSP::CProcessSettings& GetSettings() const { return m_settings; }
        double GetSampleRate() const { return m_sampleRate; }

    private:
        using Param = DataModel::Objects::CMTCaptureParam;

        void ProcessMIDI(const Containers::IConstVector<MIDI::IConstMIDIEvent>& events);
        void UpdateOutputs(MIDI::IMIDITarget* target);
        void CopyOutputParams();

        CAudioPluginInternalsBase* m_plugin;
        int m_inputsCount;
        int m_outputsCount;
        std::unique_ptr<Param[]> m_params;
        Containers::TVectorAdapter<DataModel::ICaptureParam, Param> m_inputView;
        Containers::TVectorAdapter<DataModel::IConstCaptureParam, Param> m_outputView;
        Containers::TVectorAdapter<DataModel::ICaptureParam, Param> m_allView;
        double m_sampleRate = 0.0;
        Core::TCommand<CAudioProcessor> m_outputNotifier{this, &CAudioProcessor::CopyOutputParams};
        Core::TCommand<CAudioProcessor> m_changeNotifier{this, &CAudioProcessor::IgnoreChange};
        DSP::CProcessSettings m_settings;

        void IgnoreChange() {}
    };

    // A null `plugin` is replaced by a new shared plug-in object for the
    // name and the descriptor; either way this object owns it.
    CAudioPluginFromCore(const char* name, const CAudioPluginDescriptor& descriptor,
                         CAudioPluginInternalsBase* plugin);
    CAudioPluginFromCore(const CAudioPluginFromCore&) = delete;
    CAudioPluginFromCore& operator=(const CAudioPluginFromCore&) = delete;
    ~CAudioPluginFromCore() override;

    const DSP::IConstFilterProductInfo& GetInfo() const override;
    IAudioProcessor* GetProcessor() override { return m_processor.get(); }
    IPluginEditor* GetEditor() override;
    const Containers::IConstVector<IPreset>& GetPresets() override;

    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

    CAudioPluginInternalsBase& GetPluginObject() const { return *m_plugin.Get(); }

private:
    Core::TOwnership<CAudioPluginInternalsBase> m_plugin;
    std::unique_ptr<CAudioProcessor> m_processor;
    std::unique_ptr<CPluginEditor> m_editor;
};

} // namespace Morvo::Audio::Plugin
