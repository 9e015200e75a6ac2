/*
 * Drives the effect in-process through float buffers held by this object. Parameter values are
 * kept in a separate list, which Prepare hands to the effect along with the sample rate and
 * channel layout. Prepare must succeed before Process, since it creates the streams that Process
 * copies through.
 */
#include "CVandrelProcessor.h"

#include "dsp/descriptions/IConstParamInfo.h"
#include "dsp/processing/CProcessBlock.h"
#include "dsp/processing/CProcessSettings.h"
#include "dsp/streams/AudioStreamFunctions.h"

#include <algorithm>
#include <cstring>

namespace VandrelHost
{

using namespace Morvo::Audio::DSP;

CVandrelProcessor::CVandrelProcessor()
{
    const auto& params = m_effect.GetParamsInfo();
    for (int i = 0; i < params.GetCount(); ++i)
        m_values.push_back(params.Get(i).GetDefault());
}

int CVandrelProcessor::GetParamsCount() const
{
    return static_cast<int>(m_values.size());
}

const Morvo::DataModel::Objects::IConstParamInfo& CVandrelProcessor::GetParamInfo(int index) const
{
    return m_effect.GetParamsInfo().Get(index);
}

// The index must lie within the parameter count; SetParam, by contrast, ignores one outside it.
double CVandrelProcessor::GetParam(int index) const
{
    return m_values[static_cast<size_t>(index)];
}

void CVandrelProcessor::SetParam(int index, double value)
{
    if (index >= 0 && index < GetParamsCount())
        m_values[static_cast<size_t>(index)] = value;
}

bool CVandrelProcessor::Prepare(double sampleRate, int channels, int maxBlockSize)
{
    // Refused settings leave the earlier setup as it was. The negated comparison also turns away a
    // rate that is not a number.
    if (channels < 1 || channels > 2 || maxBlockSize < 1 || !(sampleRate > 0.0))
        return false;
    m_channels = channels;
    m_maxBlockSize = maxBlockSize;
    CProcessSettings settings;
    settings.maxBlockSize = maxBlockSize;
    // One channel selects configuration 0, two select configuration 1.
    settings.ioConfigurationIndex = channels - 1;
    m_effect.Initialize(sampleRate, settings);

    CFilterProperties properties;
    properties.SetDefaults(m_effect);
    // The stored values reach the effect only here, so a SetParam made after Prepare takes effect
    // at the next Prepare.
    for (int i = 0; i < GetParamsCount(); ++i)
        properties.GetParamsValues().SetValue(i, m_values[static_cast<size_t>(i)]);
    m_effect.UpdateProperties(properties);
    // Switches and smoothed values start where they were set, not on a ramp.
    m_effect.Reset();

    // Main channels, then the side chain, which stays silent.
    m_inputs.reset(CreateAudioStreams(2 * channels, maxBlockSize));
    m_outputs.reset(CreateAudioStreams(channels, maxBlockSize));
    for (int c = 0; c < 2 * channels; ++c)
        std::memset(m_inputs->Get(c).GetData(), 0, sizeof(float) * static_cast<size_t>(maxBlockSize));
    return true;
}

void CVandrelProcessor::Process(const float* const* inputs, float* const* outputs, int frames)
{
    // A block longer than the prepared size is cut to it, and the rest of the output is left
    // untouched.
    frames = std::clamp(frames, 0, m_maxBlockSize);
    // Only the main channels are refilled; the side chain keeps the zeros from Prepare. As inputs
    // are copied before any output is written, both may share the same buffers.
    for (int c = 0; c < m_channels; ++c)
        Morvo::Audio::DSP::CopyFiniteSamplesWithin(inputs[c], m_inputs->Get(c).GetData(), frames,
                                                   Morvo::Audio::DSP::kHostInputLimit);
    CProcessBlock block;
    block.inputs = m_inputs.get();
    block.outputs = m_outputs.get();
    block.samplesCount = frames;
    m_effect.Process(block);
    for (int c = 0; c < m_channels; ++c)
        std::memcpy(outputs[c], m_outputs->Get(c).GetConstData(),
                    sizeof(float) * static_cast<size_t>(frames));
}

} // namespace VandrelHost
