// The block processing of CVST3AudioProcessor: everything here runs on the
// audio thread under the processing lock (only tried) and allocates nothing
// for blocks up to the set-up size.
#include "core/midi/CMIDIEvent.h"
#include "dsp/midi/IMIDITarget.h"
#include "dsp/midi/MIDIMessageFunctions.h"
#include "dsp/processing/CProcessBlock.h"
#include "dsp/streams/AudioStreamFunctions.h"
#include "pluginhost/vst3/CVST3AudioProcessor.h"
#include "pluginhost/vst3/CVST3HostParamsAdapter.h"
#include "pluginhost/vst3/VST3MidiEvents.h"
#include "pluginhost/vst3/VST3ProcessContext.h"
#include "pluginhost/vst3/host/EventList.h"
#include "pluginhost/vst3/host/ParameterChanges.h"

#include <algorithm>

namespace Morvo::Audio::VST3Host
{

namespace
{

// VST 3 numbers channel pressure and pitch bend as controllers 128 and 129, just past the 0 to 127
// of MIDI control changes, so all three kinds can share AddMappedPoint.
constexpr int kChannelPressureController = 128;
constexpr int kPitchBendController = 129;
constexpr double kPitchBendScale = 1.0 / 16384.0;

// A host stream the plug-in may read or write in place.
bool UsableInPlace(const DSP::IAudioStream& stream, const float* data, int samples)
{
    // The plug-in gets a bare pointer to successive floats, so the samples must lie next to each
    // other, and they must cover the whole block because Advance later moves the pointer through
    // it.
    return data != nullptr && stream.GetStride() == 1 && stream.GetSize() >= samples;
}

} // namespace

void CVST3AudioProcessor::Process(const DSP::CProcessBlock& block)
{
    // Set on entry and again at the end, so the mark stands after a block even if another thread
    // clears it while the block runs.
    m_processed.store(true);
    // The audio thread never waits: while a set-up or a flush holds the
    // plug-in, this block is silence.
    bool done = false;
    if (m_processingLock.TryLock())
    {
        m_processingLock.SetValue(true);
        if (m_processor && m_initialized.load())
        {
            ProcessLocked(block);
            done = true;
        }
        m_processingLock.Unlock();
    }
    if (!done && block.outputs != nullptr)
        DSP::ClearAudioStreams(*block.outputs);
    m_processed.store(true);
}

void CVST3AudioProcessor::ProcessLocked(const DSP::CProcessBlock& block)
{
    const int samples = std::max(block.samplesCount, 0);
    // Runs ahead of the early returns, so moved parameters also reach a plug-in that is bypassed
    // or gets a block of 0 samples.
    CollectParameterChanges(false);
    FillProcessContext(m_context, m_sampleRate, block.transportInfo);
    if (m_bypassIndex < 0)
    {
        // Without a bypass parameter the bypass is made here from a delay line. Its delay is set
        // anew for each block, so the bypassed signal follows the latency GetLatency reports at
        // that time.
        m_delayLine.SetDelay(GetLatency());
        if (m_bypassed.load())
        {
            m_delayLine.ProcessBypass(block);
            if (m_hasInputPoints)
                FlushParameterChanges(m_inputChanges.Get(), m_context);
            return;
        }
        // Feeding the line while the plug-in is active means a switch to bypass finds the recent
        // input already in it. This has to precede process, which may overwrite the input if the
        // host gave the same memory for the outputs.
        m_delayLine.Push(block);
    }
    if (samples == 0)
    {
        if (m_hasInputPoints)
            FlushParameterChanges(m_inputChanges.Get(), m_context);
        return;
    }
    MapInputs(block);
    MapOutputs(block);

    // Never more than the plug-in was set up for.
    const int slice = m_maxBlockSize > 0 ? m_maxBlockSize : kDefaultBlockSize;
    int nextEvent = 0;
    for (int p = 0; p < samples;)
    {
        // A block of 1200 samples with a slice of 512 runs as 512, 512 and 176, with p at 0, 512
        // and 1024.
        const int r = std::min(slice, samples - p);
        nextEvent = ReadMidi(block, nextEvent, p, r);
        ABI::ProcessData data{};
        data.processMode = ABI::kRealtime;
        data.symbolicSampleSize = ABI::kSample32;
        data.numSamples = r;
        data.numInputs = m_inputBuses.GetBusCount();
        data.numOutputs = m_outputBuses.GetBusCount();
        data.inputs = m_inputBuses.Buffers();
        data.outputs = m_outputBuses.Buffers();
        data.inputParameterChanges = m_hasInputPoints ? m_inputChanges.Get() : nullptr;
        data.outputParameterChanges = m_outputChanges.Get();
        data.inputEvents = m_inputEvents.Get();
        data.outputEvents = m_outputEvents.Get();
        data.processContext = &m_context;
        m_processor->process(data);

        // Offsets in the event and change lists count from the start of one slice, so each list is
        // emptied before the next slice; the output events must be sent on first.
        m_inputEvents->Clear();
        SendOutputEvents(block, p);
        m_outputEvents->Clear();
        m_outputChanges->Clear();
        m_inputChanges->Clear();
        m_hasInputPoints = false;
        // The mapped pointers move on to the next slice and stand past the block after the last
        // one, so MapInputs and MapOutputs set them afresh for each block.
        m_inputBuses.Advance(r);
        m_outputBuses.Advance(r);
        AdvanceProcessContext(m_context, r);
        p += r;
    }
    FixUpOutputs(block);
}

// Input channel c and output channel c share stream c, so process may be given the same pointer
// for both and work in place. The stream holds the whole block rather than one slice.
DSP::CDynamicAudioStream& CVST3AudioProcessor::Scratch(int channel, int samples)
{
    DSP::CDynamicAudioStream& stream = m_scratch[static_cast<size_t>(channel)];
    stream.samples.SetCount(samples, false);
    return stream;
}

void CVST3AudioProcessor::MapInputs(const DSP::CProcessBlock& block)
{
    const int samples = block.samplesCount;
    const int streams = block.inputs != nullptr ? block.inputs->GetCount() : 0;
    int c = 0;
    for (int b = 0; b < m_inputBuses.GetBusCount(); ++b)
    {
        for (int ch = 0; ch < m_inputBuses.GetChannels(b); ++ch, ++c)
        {
            const DSP::IAudioStream* source = nullptr;
            if (c < streams)
                source = &block.inputs->Get(c);
            else if (streams == 1)
                source = &block.inputs->Get(0);
            // The c < streams test keeps a mono stream that is spread over further channels out of
            // this branch, so each extra channel gets a copy of its own.
            if (source != nullptr && c < streams && UsableInPlace(*source, source->GetConstData(), samples))
            {
                // The plug-in reads its inputs only.
                m_inputBuses.Channel(b, ch) = const_cast<float*>(source->GetConstData());
                continue;
            }
            DSP::CDynamicAudioStream& scratch = Scratch(c, samples);
            // Silence goes in first, so that samples the copy does not fill read as 0.
            if (source == nullptr || (source->GetStride() != 0 && source->GetSize() < samples))
                DSP::SilenceAudioStream(scratch);
            if (source != nullptr)
                DSP::CopyAudioStream(*source, scratch, samples);
            // Taken for writing, so the stream leaves its silent flag: the
            // plug-in may write into it in place.
            m_inputBuses.Channel(b, ch) = scratch.GetData();
        }
    }
}

void CVST3AudioProcessor::MapOutputs(const DSP::CProcessBlock& block)
{
    const int samples = block.samplesCount;
    const int streams = block.outputs != nullptr ? block.outputs->GetCount() : 0;
    int c = 0;
    for (int b = 0; b < m_outputBuses.GetBusCount(); ++b)
    {
        for (int ch = 0; ch < m_outputBuses.GetChannels(b); ++ch, ++c)
        {
            bool direct = false;
            if (c < streams)
            {
                DSP::IAudioStream& stream = block.outputs->Get(c);
                if (UsableInPlace(stream, stream.GetConstData(), samples))
                {
                    m_outputBuses.Channel(b, ch) = stream.GetData();
                    direct = m_outputBuses.Channel(b, ch) != nullptr;
                }
            }
            if (!direct)
                m_outputBuses.Channel(b, ch) = Scratch(c, samples).GetData();
            m_outputDirect[static_cast<size_t>(c)] = direct;
        }
    }
}

int CVST3AudioProcessor::ReadMidi(const DSP::CProcessBlock& block, int next, int p, int r)
{
    if (block.midiInput == nullptr)
        return next;
    const int limit = std::min(block.midiInput->GetCount(), kMaxMidiEvents);
    for (; next < limit; ++next)
    {
        const MIDI::IConstMIDIEvent& message = block.midiInput->Get(next);
        const double time = message.GetTime();
        // Late or out of order (NaN included): dropped.
        if (!(time >= p))
            continue;
        // Left at next for the following slice. With p 512 and r 512, an event at 1024 waits and
        // then gets offset 0.
        if (time >= static_cast<double>(p) + r)
            break;
        // Dropping the fraction keeps the offset within the slice: time 700.6 with p 512 gives
        // 188.
        const ABI::int32 offset = static_cast<ABI::int32>(time) - p;
        ABI::Event event{};
        if (MidiToNoteEvent(message, offset, event))
        {
            m_inputEvents->addEvent(event);
            continue;
        }
        const int channel = MIDI::GetMIDIChannel(message);
        switch (MIDI::GetMIDIMessageKind(message))
        {
        case MIDI::kMIDIControlChange:
        {
            const int controller = MIDI::GetControllerNumber(message);
            const int value = MIDI::GetControllerValue(message);
            if (controller >= 0 && value >= 0)
                AddMappedPoint(channel, controller, offset, value / 127.0);
            break;
        }
        case MIDI::kMIDIPitchBend:
            // A pitch bend has two data bytes after the status byte. The result is normalised
            // around 0.5: a bend of -8192 gives 0, 0 gives 0.5 and 8191 gives about 0.99994.
            if (message.GetSize() >= 3)
                AddMappedPoint(channel, kPitchBendController, offset,
                               MIDI::GetPitchBend(message) * kPitchBendScale + 0.5);
            break;
        case MIDI::kMIDIChannelAftertouch:
        {
            const int value = MIDI::GetChannelPressure(message);
            if (value >= 0)
                AddMappedPoint(channel, kChannelPressureController, offset, value / 127.0);
            break;
        }
        case MIDI::kMIDIProgramChange:
        {
            const int program = MIDI::GetProgramNumber(message);
            ABI::ParameterInfo info{};
            // stepCount is the highest step, so program 64 with a stepCount of 127 becomes 64 /
            // 127, about 0.504. Asking for at least 1 step avoids a division by zero, and a
            // program beyond the last step is ignored.
            if (m_programChangeIndex >= 0 && m_controller && program >= 0 &&
                m_controller->getParameterInfo(m_programChangeIndex, info) == ABI::kResultOk &&
                info.stepCount >= 1 && program <= info.stepCount)
                AddPoint(info.id, offset, static_cast<double>(program) / info.stepCount);
            break;
        }
        default:
            break;
        }
    }
    return next;
}

void CVST3AudioProcessor::AddMappedPoint(int channel, int controller, ABI::int32 offset, double value)
{
    if (!m_midiMapping)
        return;
    // Each event bus has its own assignments, so one message can yield several points, or none
    // when no bus maps the controller. The mapping counts channels from 0, hence the - 1.
    for (int bus = 0; bus < m_configurations->GetEventInputBuses(); ++bus)
    {
        ABI::ParamID id = 0;
        if (m_midiMapping->getMidiControllerAssignment(bus, static_cast<ABI::int16>(channel - 1),
                                                       static_cast<ABI::int16>(controller),
                                                       id) == ABI::kResultOk)
            AddPoint(id, offset, value);
    }
}

void CVST3AudioProcessor::SendOutputEvents(const DSP::CProcessBlock& block, int p)
{
    if (block.midiOutput == nullptr)
        return;
    const ABI::int32 count = m_outputEvents->getEventCount();
    for (ABI::int32 i = 0; i < count; ++i)
    {
        ABI::Event event{};
        MIDI::CMIDIEvent message;
        if (m_outputEvents->getEvent(i, event) != ABI::kResultOk || !NoteEventToMidi(event, message))
            continue;
        // The plug-in counts from the start of its slice: offset 10 in the slice at 512 becomes
        // time 522 in the block.
        message.SetTime(message.GetTime() + p);
        block.midiOutput->ReceiveEvent(message);
    }
}

void CVST3AudioProcessor::FixUpOutputs(const DSP::CProcessBlock& block)
{
    if (block.outputs == nullptr)
        return;
    const int samples = block.samplesCount;
    // Rising order matters for a plug-in with one output channel: stream 0 gets its final samples
    // first and is then copied to the other host streams. With more than one output channel, or
    // none, the surplus streams are silenced.
    for (int c = 0; c < block.outputs->GetCount(); ++c)
    {
        DSP::IAudioStream& stream = block.outputs->Get(c);
        if (c >= m_outputTotal)
        {
            if (m_outputTotal == 1)
                DSP::CopyAudioStream(block.outputs->Get(0), stream, samples);
            else
                DSP::ClearAudioStream(stream, samples);
        }
        else if (!m_outputDirect[static_cast<size_t>(c)])
        {
            DSP::CopyAudioStream(m_scratch[static_cast<size_t>(c)], stream, samples);
        }
    }
}

} // namespace Morvo::Audio::VST3Host
