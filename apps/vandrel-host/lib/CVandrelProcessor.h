#pragma once

#include "IEffectProcessor.h"

#include "dsp/properties/CFilterProperties.h"
#include "dsp/streams/CAudioStreams.h"
#include "effect/chain/CVandrel.h"

#include <memory>
#include <vector>

namespace VandrelHost
{

// The in-process effect: a stereo effect, run in its mono configuration for
// one channel and its stereo one for two, with a silent side chain.
class CVandrelProcessor : public IEffectProcessor
{
public:
    CVandrelProcessor();

    int GetParamsCount() const override;
    const Morvo::DataModel::Objects::IConstParamInfo& GetParamInfo(int index) const override;
    double GetParam(int index) const override;
    void SetParam(int index, double value) override;
    bool Prepare(double sampleRate, int channels, int maxBlockSize) override;
    int GetLatency() const override { return m_effect.GetLatency(); }
    void Process(const float* const* inputs, float* const* outputs, int frames) override;

    PluginsFilters::CVandrel& GetEffect() { return m_effect; }

private:
    PluginsFilters::CStereoVandrel m_effect;
    std::vector<double> m_values;
    int m_channels = 0;
    int m_maxBlockSize = 0;
    std::unique_ptr<Morvo::Audio::DSP::CAudioStreams> m_inputs;
    std::unique_ptr<Morvo::Audio::DSP::CAudioStreams> m_outputs;
};

} // namespace VandrelHost
