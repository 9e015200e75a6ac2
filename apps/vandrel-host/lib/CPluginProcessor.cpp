/*
 * Runs the product's effect inside this program, through the plug-in object built in the
 * constructor. Parameter calls go straight to that object or its processor, while audio passes
 * through stream buffers owned here. Initialize sizes those buffers for a layout and must have
 * succeeded, directly or through Prepare, before Process is called. Prepare then hands over the
 * values set so far and restarts the effect and its time count.
 */
#include "CPluginProcessor.h"

#include "dsp/processing/CProcessBlock.h"
#include "dsp/processing/CProcessSettings.h"
#include "dsp/streams/AudioStreamFunctions.h"
#include "effect/product/VandrelHooks.h"
#include "plugin/inprocess/CAudioPluginFromCore.h"
#include "plugin/object/CAudioPluginInternals.h"
#include "plugin/object/ProductPluginHooks.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace VandrelHost
{

using namespace Morvo::Audio;

namespace
{
const char* const kPluginName = "vandrel-host";
} // namespace

CPluginProcessor::CPluginProcessor()
{
    Plugin::CAudioPluginDescriptor descriptor;
    descriptor.effect = PluginsFilters::VandrelHooks::CreateEffect();
    // Leaves m_plugin null, which is what IsValid reports.
    if (!descriptor.effect)
        return;
    descriptor.productInfo = PluginsFilters::VandrelHooks::GetProductInfo();
    descriptor.defaultOutputRefreshRate = PluginsFilters::VandrelHooks::GetDefaultOutputRefreshRate();
    descriptor.options = PluginsFilters::VandrelHooks::GetOptions();
    // No editor here: the editor factory is left alone.
    m_plugin = std::make_unique<Plugin::CAudioPluginFromCore>(kPluginName, descriptor,
                                                              new Plugin::CAudioPluginInternals(descriptor));
}

CPluginProcessor::~CPluginProcessor() = default;

Plugin::IAudioProcessor& CPluginProcessor::GetProcessor()
{
    return *m_plugin->GetProcessor();
}

Plugin::IPresetsManager& CPluginProcessor::GetPresets()
{
    return m_plugin->GetPluginObject();
}

Plugin::CAudioPluginInternalsBase& CPluginProcessor::GetPluginObject() const
{
    return m_plugin->GetPluginObject();
}

int CPluginProcessor::GetParamsCount() const
{
    return GetPluginObject().GetInputParamsInfo().GetCount();
}

const Morvo::DataModel::Objects::IConstParamInfo& CPluginProcessor::GetParamInfo(int index) const
{
    return GetPluginObject().GetInputParamsInfo().Get(index);
}

double CPluginProcessor::GetParam(int index) const
{
    return m_plugin->GetProcessor()->GetConstParams().Get(index).GetValue();
}

void CPluginProcessor::SetParam(int index, double value)
{
    // An index outside the list is ignored.
    if (index >= 0 && index < GetParamsCount())
        GetProcessor().SetParamValue(index, value);
}

bool CPluginProcessor::Initialize(double sampleRate, int channels, int maxBlockSize)
{
    // Written as a negation so that a NaN rate is refused too.
    if (channels < 1 || channels > 2 || maxBlockSize < 1 || !(sampleRate > 0.0))
        return false;
    DSP::CProcessSettings settings;
    // Keeps the preset and parameter values set before this call.
    settings.resetProperties = false;
    settings.maxBlockSize = maxBlockSize;
    // Mono is configuration 0, stereo configuration 1.
    settings.ioConfigurationIndex = channels - 1;
    GetProcessor().Initialize(sampleRate, settings);
    // Remembered so that Prepare can tell whether the layout has changed.
    m_sampleRate = sampleRate;
    m_channels = channels;
    m_maxBlockSize = maxBlockSize;
    // Main channels, then the side chain, which stays silent.
    m_inputs.reset(DSP::CreateAudioStreams(2 * channels, maxBlockSize));
    m_outputs.reset(DSP::CreateAudioStreams(channels, maxBlockSize));
    // Process fills only the first `channels` streams. In stereo, streams 0 and 1 carry the input,
    // and 2 and 3 keep the zeros written here.
    for (int c = 0; c < 2 * channels; ++c)
        std::memset(m_inputs->Get(c).GetData(), 0, sizeof(float) * static_cast<size_t>(maxBlockSize));
    return true;
}

bool CPluginProcessor::Prepare(double sampleRate, int channels, int maxBlockSize)
{
    // The stored layout starts as zeros, which no layout accepted by Initialize equals, so the
    // first such Prepare initialises. Repeating a layout keeps the buffers and skips that work.
    if (sampleRate != m_sampleRate || channels != m_channels || maxBlockSize != m_maxBlockSize)
        if (!Initialize(sampleRate, channels, maxBlockSize))
            return false;
    // Must come before Reset, which would otherwise restart the effect on the old values.
    GetPluginObject().ApplyPropertyChanges();
    // Switches and smoothed values start where they were set, not on a ramp.
    GetProcessor().Reset();
    m_secondsInside = 0.0;
    return true;
}

int CPluginProcessor::GetLatency() const
{
    // GetProcessor is not const, hence the cast. Without a plug-in the latency is 0.
    return m_plugin ? const_cast<CPluginProcessor*>(this)->GetProcessor().GetLatency() : 0;
}

void CPluginProcessor::Process(const float* const* inputs, float* const* outputs, int frames)
{
    // Frames beyond the prepared block size are neither processed nor written: with a maximum of
    // 512, a call for 600 fills 512. Callers split longer runs themselves.
    frames = std::clamp(frames, 0, m_maxBlockSize);
    for (int c = 0; c < m_channels; ++c)
        DSP::CopyFiniteSamplesWithin(inputs[c], m_inputs->Get(c).GetData(), frames, DSP::kHostInputLimit);
    DSP::CProcessBlock block;
    block.inputs = m_inputs.get();
    block.outputs = m_outputs.get();
    block.samplesCount = frames;
    Plugin::IAudioProcessor& processor = GetProcessor();
    // Only the effect's own call is timed; the copies on either side stay out of the sum. The
    // steady clock is not moved by changes to the system time.
    const auto start = std::chrono::steady_clock::now();
    processor.Process(block);
    m_secondsInside += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (int c = 0; c < m_channels; ++c)
        std::memcpy(outputs[c], m_outputs->Get(c).GetConstData(),
                    sizeof(float) * static_cast<size_t>(frames));
}

} // namespace VandrelHost
