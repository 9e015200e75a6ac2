#pragma once

#include "IEffectProcessor.h"

#include "dsp/streams/CAudioStreams.h"

#include <memory>

namespace Morvo::Audio::Plugin
{
class CAudioPluginFromCore;
class CAudioPluginInternalsBase;
class IAudioProcessor;
class IPresetsManager;
} // namespace Morvo::Audio::Plugin

namespace VandrelHost
{

// The product's plug-in run in this process: its plug-in object (data beside
// this program, user folders as a plug-in library has them) behind the
// hosted plug-in interfaces, without editor. Its parameters are the
// plug-in's, "Bypass" first. Built with its default preset applied; set up
// in the order Initialize, preset, parameters, then Prepare.
class CPluginProcessor : public IEffectProcessor
{
public:
    CPluginProcessor();
    ~CPluginProcessor() override;
    CPluginProcessor(const CPluginProcessor&) = delete;
    CPluginProcessor& operator=(const CPluginProcessor&) = delete;

    // False when the effect could not be created; nothing else may be called.
    bool IsValid() const { return m_plugin != nullptr; }

    int GetParamsCount() const override;
    const Morvo::DataModel::Objects::IConstParamInfo& GetParamInfo(int index) const override;
    double GetParam(int index) const override;
    // Reaches the plug-in at once; the effect takes it at the next Prepare.
    void SetParam(int index, double value) override;

    // The plug-in's Initialize for this layout, the default preset not
    // applied again. Called by Prepare when not yet done for the layout.
    bool Initialize(double sampleRate, int channels, int maxBlockSize);
    // Hands every value set so far to the effect and resets it, so that they
    // apply from the first sample on.
    bool Prepare(double sampleRate, int channels, int maxBlockSize) override;
    int GetLatency() const override;
    void Process(const float* const* inputs, float* const* outputs, int frames) override;
    double GetSecondsInside() const override { return m_secondsInside; }

    Morvo::Audio::Plugin::CAudioPluginFromCore& GetPlugin() { return *m_plugin; }
    Morvo::Audio::Plugin::IAudioProcessor& GetProcessor();
    Morvo::Audio::Plugin::IPresetsManager& GetPresets();

private:
    Morvo::Audio::Plugin::CAudioPluginInternalsBase& GetPluginObject() const;

    std::unique_ptr<Morvo::Audio::Plugin::CAudioPluginFromCore> m_plugin;
    double m_sampleRate = 0.0;
    int m_channels = 0;
    int m_maxBlockSize = 0;
    double m_secondsInside = 0.0;
    std::unique_ptr<Morvo::Audio::DSP::CAudioStreams> m_inputs;
    std::unique_ptr<Morvo::Audio::DSP::CAudioStreams> m_outputs;
};

} // namespace VandrelHost
