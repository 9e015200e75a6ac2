#include "dsp/processing/CFilterBypassManager.h"

#include "dsp/io/IIOConfiguration.h"
#include "dsp/midi/IMIDITarget.h"
#include "dsp/processing/CBaseCoreDSPFilter.h"
#include "dsp/processing/CProcessBlock.h"
#include "dsp/processing/IFilter.h"
#include "dsp/streams/AudioStreamFunctions.h"
#include "dsp/streams/CEmptyStreams.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Morvo::Audio::DSP
{

namespace
{
// Frames first … first + n - 1 of the input into `target` (n floats),
// honouring the stride; frames the input lacks read as silence.
void CopyFrames(const IAudioStream& input, int first, float* target, int n)
{
    const float* data = input.GetConstData();
    if (!data || input.IsSilent())
    {
        std::fill(target, target + n, 0.0f);
        return;
    }
    const int stride = input.GetStride();
    const int available = stride == 0 ? n : std::clamp(input.GetSize() - first, 0, n);
    if (stride == 1)
        std::memcpy(target, data + first, sizeof(float) * static_cast<size_t>(available));
    else if (stride == 0)
        // A constant stream, as an unplugged side chain is: a fill, not a
        // gather of one sample.
        std::fill(target, target + available, *data);
    else
        for (int i = 0; i < available; ++i)
            target[i] = data[static_cast<std::ptrdiff_t>(first + i) * stride];
    std::fill(target + available, target + n, 0.0f);
}

void SizeStreams(ScratchAudioStreams& streams, int frames)
{
    for (int i = 0; i < streams.GetCount(); ++i)
        streams.GetItem(i).Resize(frames);
}

void SizeStreams(DynamicAudioStreams& streams, int frames)
{
    for (int i = 0; i < streams.GetCount(); ++i)
    {
        CDynamicAudioStream::Samples& samples = streams.GetItem(i).samples;
        if (samples.GetCount() != frames)
            samples.SetCount(frames, false);
    }
}

// Every switched-off member of a chain forwards each block: most blocks
// carry no events, and a call for none does nothing. Out of line, so that
// the block's preparation stays small enough to inline.
[[gnu::noinline]] void ForwardEvents(const Containers::IConstVector<MIDI::IConstMIDIEvent>& events,
                                     MIDI::IMIDITarget& target)
{
    if (events.GetCount() > 0)
        target.ReceiveEvents(events);
}

// Stands for absent inputs: a filter without inputs reads silence.
CEmptyStreams& NoStreams()
{
    static CEmptyStreams none(0, 0);
    return none;
}
} // namespace

CFilterBypassManagerBase::CFilterBypassManagerBase(ScratchAudioStreams& scratch) : m_scratch(scratch) {}

CFilterBypassManagerBase::CFilterBypassManagerBase(const CFilterBypassManagerBase& other,
                                                   ScratchAudioStreams& scratch)
    : m_scratch(scratch), m_plainFilter(other.m_plainFilter), m_state(other.m_state),
      m_inputsCount(other.m_inputsCount), m_outputsCount(other.m_outputsCount), m_latency(other.m_latency),
      m_enabled(other.m_enabled), m_handlesBypass(other.m_handlesBypass), m_gain(other.m_gain),
      m_step(other.m_step), m_sampleRate(other.m_sampleRate), m_filter(other.m_filter),
      m_latencyRoom(other.m_latencyRoom), m_dryLines(other.m_dryLines)
{
}

CFilterBypassManagerBase& CFilterBypassManagerBase::operator=(const CFilterBypassManagerBase& other)
{
    if (this == &other)
        return *this;
    m_sampleRate = other.m_sampleRate;
    m_state = other.m_state;
    m_gain = other.m_gain;
    m_step = other.m_step;
    m_enabled = other.m_enabled;
    m_filter = other.m_filter;
    m_plainFilter = other.m_plainFilter;
    m_handlesBypass = other.m_handlesBypass;
    m_inputsCount = other.m_inputsCount;
    m_outputsCount = other.m_outputsCount;
    m_dryLines = other.m_dryLines;
    m_latency = other.m_latency;
    m_latencyRoom = other.m_latencyRoom;
    m_latencyMayChange = true;
    m_filterBypassed = -1;
    m_scratchZero = false;
    ++m_changes;
    return *this;
}

void CFilterBypassManagerBase::TakeFilterLayout()
{
    m_handlesBypass = m_filter && m_filter->HandlesBypass();
    auto* core = dynamic_cast<CBaseCoreDSPFilter*>(m_filter);
    m_plainFilter = core && core->HasPlainSilence() && !m_handlesBypass ? core : nullptr;
    m_inputsCount = m_filter ? m_filter->GetIOConfiguration().GetInputs().GetCount() : 0;
    m_outputsCount = m_filter ? m_filter->GetIOConfiguration().GetOutputs().GetCount() : 0;
}

void CFilterBypassManagerBase::SetFilter(IFilter* filter)
{
    ++m_changes;
    m_filter = filter;
    TakeFilterLayout();
    m_latencyMayChange = true;
    m_filterBypassed = -1;
}

void CFilterBypassManagerBase::Initialize(IFilter* filter, double sampleRate, int maxBlockSize)
{
    ++m_changes;
    m_filter = filter;
    TakeFilterLayout();
    m_filterBypassed = -1;
    if (m_filter)
    {
        m_filter->SetBypass(!m_enabled);
        m_filterBypassed = m_enabled ? 0 : 1;
    }
    m_sampleRate = sampleRate;
    m_latency = m_filter ? m_filter->GetLatency() : 0;
    m_latencyMayChange = m_filter && LatencyMayChange(*m_filter);

    const int inputs = InputsCount();
    m_scratch.SetCount(std::max(inputs, OutputsCount()));
    m_scratchFrames = -1;
    m_scratchZero = false;
    m_dryLines.SetCount(inputs);
    const int latency = std::max(m_latency, 0);
    if (maxBlockSize > 0)
    {
        SizeStreams(m_scratch, maxBlockSize);
        // Room for the latency the filter's parameters may give it while
        // running, in whole cache lines (an odd size slows the streams that
        // share the cache with them); capacity is kept.
        const int limit = m_filter ? std::max(m_filter->GetLatencyLimit(), latency) : latency;
        m_latencyRoom = limit;
        if (limit > latency)
            SizeStreams(m_dryLines, (limit + maxBlockSize + 15) / 16 * 16);
        SizeStreams(m_dryLines, latency + maxBlockSize);
    }
    else
    {
        m_latencyRoom = latency;
        SizeStreams(m_dryLines, latency);
    }
    ClearAudioStreams(m_dryLines);

    m_state = kSteady;
    m_gain = m_enabled ? 1.0f : 0.0f;
}

void CFilterBypassManagerBase::SetRampTime(double milliseconds)
{
    ++m_changes;
    if (m_sampleRate > 0.0 && milliseconds > 0.0)
    {
        // Without latency the ramp takes the ramp time alone: a step of 0
        // would switch at once, and every switch would click.
        m_step = static_cast<float>(1.0 / (m_sampleRate * milliseconds * static_cast<double>(0.001f)));
        if (m_latency > 0)
            m_step = std::min(m_step, 1.0f / static_cast<float>(m_latency));
    }
    else
    {
        m_state = kSteady;
        m_step = 0.0f;
    }
    if (!m_enabled)
        m_step = -m_step;
}

void CFilterBypassManagerBase::SetBypass(bool bypassed)
{
    if (m_filter && m_filterBypassed != int(bypassed))
    {
        m_filter->SetBypass(bypassed);
        m_filterBypassed = int(bypassed);
    }
    const bool enabled = !bypassed;
    if (enabled == m_enabled)
        return;
    ++m_changes;
    m_enabled = enabled;
    m_step = -m_step;
    // A ramp under way now runs the other way from where it is.
    if (m_step == 0.0f || m_state != kSteady)
        return;
    if (enabled)
    {
        m_state = kInputFade;
        m_gain = 0.0f;
        m_step = std::fabs(m_step);
    }
    else
    {
        m_state = kOutputCrossfade;
        m_gain = 1.0f;
        m_step = -std::fabs(m_step);
    }
}

void CFilterBypassManagerBase::ResetRamp()
{
    ++m_changes;
    m_state = kSteady;
    m_gain = m_enabled ? 1.0f : 0.0f;
}

void CFilterBypassManagerBase::UpdateLatency()
{
    // Without the way to change, nothing to count: RunsFilterAlone asks
    // that first.
    if (m_filter && m_latencyMayChange)
        m_latency = m_filter->GetLatency();
}

CProcessBlock CFilterBypassManagerBase::PrepareBlock(const CProcessBlock& block)
{
    CProcessBlock copy = block;
    if (!m_enabled && block.midiOutput)
    {
        if (block.midiInput)
            ForwardEvents(*block.midiInput, *block.midiOutput);
        copy.midiInput = &m_noEvents;
        copy.midiOutput = &m_discardedMidi;
    }
    return copy;
}

const Containers::IVector<IAudioStream>&
CFilterBypassManagerBase::DelayInputs(const Containers::IVector<IAudioStream>& inputs, int n)
{
    n = std::max(n, 0);
    const int latency = m_latency;
    for (int k = 0; k < m_dryLines.GetCount(); ++k)
    {
        CDynamicAudioStream::Samples& line = m_dryLines.GetItem(k).samples;
        if (line.GetCount() >= latency)
            std::memmove(line.GetData(), line.GetData() + (line.GetCount() - latency),
                         sizeof(float) * static_cast<size_t>(latency));
        const int kept = std::min(line.GetCount(), latency);
        line.SetCount(latency + n, false);
        // A line that was shorter than the latency starts from silence.
        std::fill(line.GetData() + kept, line.GetData() + latency, 0.0f);
        m_dryLines.GetItem(k).silent = false;
        if (k < inputs.GetCount())
            CopyFrames(inputs.Get(k), 0, line.GetData() + latency, n);
        else
            std::fill(line.GetData() + latency, line.GetData() + latency + n, 0.0f);
    }
    return m_dryLines;
}

const Containers::IVector<IAudioStream>&
CFilterBypassManagerBase::KeepDryTail(const Containers::IVector<IAudioStream>& inputs, int n)
{
    // The next block reads at most the latency it may have by then.
    const int keep = m_latencyMayChange ? std::max(m_latencyRoom, m_latency) : m_latency;
    if (m_latency <= 0 || n < keep)
        return ComputeDry(inputs, n);
    // The lines' length as DelayInputs leaves them; only their end holds
    // what it would.
    const int length = m_latency + n;
    // The dry signal goes onto the filter's outputs: the lines of inputs
    // beyond them (a side chain) are not kept.
    const int lines = std::min(m_dryLines.GetCount(), std::max(OutputsCount(), 1));
    const int fed = std::min(lines, inputs.GetCount());
    for (int k = 0; k < lines; ++k)
    {
        CDynamicAudioStream& stream = m_dryLines.GetItem(k);
        // Every block of a size the last one had: no need to ask the growth.
        if (stream.samples.GetCount() != length)
            stream.samples.SetCount(length, false);
        float* tail = stream.samples.GetData() + (length - keep);
        stream.silent = false;
        if (k < fed)
            CopyFrames(inputs.Get(k), n - keep, tail, keep);
        else
            std::fill(tail, tail + keep, 0.0f);
    }
    return m_dryLines;
}

void CFilterBypassManagerBase::ResizeScratch(int channels, int frames)
{
    // Only Initialize and this resize the scratch streams.
    if (m_scratch.GetCount() != channels)
        m_scratch.SetCount(channels);
    SizeStreams(m_scratch, frames);
    m_scratchFrames = frames;
    m_scratchChannels = channels;
    m_scratchZero = false;
}

void CFilterBypassManagerBase::EndOutputCrossfade()
{
    if (m_step < 0.0f)
    {
        m_state = kInputFade;
        m_gain = 1.0f;
    }
    else
    {
        m_state = kSteady;
    }
}

void CFilterBypassManagerBase::Run(const CProcessBlock& block, bool inPlace)
{
    if (!m_filter)
        return;
    // The filter may write the scratch streams.
    m_scratchZero = false;
    // Switched on and steady without latency: nothing but the filter's own
    // block, the common case.
    if (m_handlesBypass || (RunsFilterAlone() && block.outputs))
    {
        m_filter->Process(block);
        return;
    }
    if (!block.outputs)
        return;
    UpdateLatency();
    const int n = block.samplesCount;
    const Containers::IVector<IAudioStream>& inputs = block.inputs ? *block.inputs : NoStreams();
    if (m_state == kSteady && m_enabled)
    {
        // Switched on and steady, the filter gets the block as it is; the
        // lines only keep what later blocks will read, nothing without
        // latency.
        if (m_latency > 0)
            KeepDryTail(inputs, n);
        m_filter->Process(block);
        return;
    }
    CProcessBlock copy = PrepareBlock(block);
    const Containers::IVector<IAudioStream>& dry = ComputeDry(inputs, n);
    // In place, a dry signal that is the inputs is on the outputs already.
    const bool dryOnOutputs = inPlace && &dry == &inputs;

    switch (m_state)
    {
    case kSteady:
        SizeScratch(OutputsCount(), n);
        copy.inputs = nullptr;
        copy.outputs = &m_scratch;
        m_filter->ProcessSilence(copy);
        if (!dryOnOutputs)
            CopyAudioStreams(dry, *block.outputs, n);
        return;
    case kOutputCrossfade:
        SizeScratch(OutputsCount(), n);
        copy.outputs = &m_scratch;
        m_filter->Process(copy);
        if (!CrossfadeAudioStreams(dry, m_scratch, *block.outputs, n, m_gain, m_step, -1))
            EndOutputCrossfade();
        return;
    default:
    {
        const int inputsCount = InputsCount();
        SizeScratch(std::max(inputsCount, OutputsCount()), n);
        const CEmptyStreams silence(inputsCount, n);
        const bool underWay = CrossfadeAudioStreams(silence, inputs, m_scratch, n, m_gain, m_step, -1);
        copy.inputs = &m_scratch;
        copy.outputs = &m_scratch;
        m_filter->Process(copy);
        if (!underWay)
        {
            if (m_step < 0.0f)
            {
                m_state = kSteady;
            }
            else
            {
                m_state = kOutputCrossfade;
                m_gain = 0.0f;
            }
        }
        if (!dryOnOutputs)
            CopyAudioStreams(dry, *block.outputs, n);
        return;
    }
    }
}

bool CFilterBypassManagerBase::PassIdle(const CProcessBlock& block)
{
    // A latency that may change would have to be asked first.
    if (m_latencyMayChange || m_latency > 0 || !block.outputs || block.propertiesVariations)
        return false;
    // As Run sizes it; a resized stream is no longer known zero.
    const int n = block.samplesCount;
    SizeScratch(OutputsCount(), n);
    if (!m_scratchZero)
    {
        bool zero = true;
        for (int k = 0; k < m_scratchChannels && zero; ++k)
            zero = m_scratch.GetItem(k).IsKnownZero();
        // A filter that takes silence in one step gets the zeros its silent
        // block would leave: nothing reads the scratch but the filter's
        // next block, which writes it first.
        if (!zero && !m_plainFilter->TakesSilenceInOneStep())
            return false;
        for (int k = 0; k < m_scratchChannels && !zero; ++k)
            m_scratch.GetItem(k).Silence();
        m_scratchZero = true;
    }
    // Clearing the scratch would change nothing.
    if (!m_plainFilter->PassSilence(n))
        return false;
    if (block.midiOutput && block.midiInput)
        ForwardEvents(*block.midiInput, *block.midiOutput);
    return true;
}

void CFilterBypassManagerBase::CopyDry(const CProcessBlock& block)
{
    CopyAudioStreams(block.inputs ? *block.inputs : NoStreams(), *block.outputs, block.samplesCount);
}

bool CFilterBypassManagerBase::ProcessSilence(const CProcessBlock& block)
{
    if (!m_filter)
        return false;
    m_scratchZero = false;
    if (m_handlesBypass)
        return m_filter->ProcessSilence(block);
    if (!block.outputs)
        return false;
    UpdateLatency();
    CProcessBlock copy = PrepareBlock(block);
    const int n = block.samplesCount;
    // The delay lines advance through the silence.
    CEmptyStreams silence(m_dryLines.GetCount(), n);
    const Containers::IVector<IAudioStream>& dry = ComputeDry(silence, n);

    if (m_state == kOutputCrossfade)
    {
        SizeScratch(OutputsCount(), n);
        copy.outputs = &m_scratch;
        const bool result = m_filter->ProcessSilence(copy);
        if (!CrossfadeAudioStreams(dry, m_scratch, *block.outputs, n, m_gain, m_step, -1))
            EndOutputCrossfade();
        return result;
    }
    if (m_enabled)
        return m_filter->ProcessSilence(copy);
    SizeScratch(OutputsCount(), n);
    copy.outputs = &m_scratch;
    const bool result = m_filter->ProcessSilence(copy);
    CopyAudioStreams(dry, *block.outputs, n);
    return result;
}

} // namespace Morvo::Audio::DSP
