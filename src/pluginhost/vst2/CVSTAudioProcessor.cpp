/*
 * Runs a VST 2 effect as an audio processor. Initialize stops the plug-in, announces sample rate,
 * block size and speaker arrangement, restarts it and sizes the buffers. Process then refreshes
 * the time info, hands over waiting MIDI output and either plays the delayed input as bypass or
 * runs the plug-in slice by slice, sending each slice its events before its audio. m_lock guards
 * the choice between the block's MIDI target and m_midiBuffer, because the plug-in can deliver
 * events inside or outside a block.
 */
#include "pluginhost/vst2/CVSTAudioProcessor.h"

#include "core/midi/IConstMIDIEvent.h"
#include "dsp/io/IOConfigurationFunctions.h"
#include "dsp/processing/CProcessBlock.h"
#include "dsp/processing/CProcessSettings.h"
#include "dsp/processing/ITransportInfo.h"
#include "dsp/streams/AudioStreamFunctions.h"
#include "pluginhost/vst2/abi/VSTCalls.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <new>
#include <thread>

namespace Morvo::Audio::VSTHost
{

namespace
{

using DSP::IAudioStream;

// The label returned lies inside `pin`, so it lasts only until `pin` is filled again. Null means
// that the plug-in did not answer, and the caller then uses a default name.
const char* PinLabel(Abi::AEffect* effect, int32_t opcode, int index, Abi::VstPinProperties& pin)
{
    std::memset(&pin, 0, sizeof pin);
    if (!Abi::Dispatch(effect, opcode, index, 0, &pin))
        return nullptr;
    // The plug-in may fill the whole array, so the last byte is forced to end the string.
    pin.label[sizeof pin.label - 1] = 0;
    return pin.label;
}

// A missing effect or a negative channel count is taken as no channels.
DSP::CProcessInfo MakeProcessInfo(Abi::AEffect* effect)
{
    const int inputs = effect ? std::max(effect->numInputs, 0) : 0;
    const int outputs = effect ? std::max(effect->numOutputs, 0) : 0;
    std::vector<DSP::CInputInfo> inputInfos;
    std::vector<DSP::COutputInfo> outputInfos;
    inputInfos.reserve(static_cast<size_t>(inputs));
    outputInfos.reserve(static_cast<size_t>(outputs));
    Abi::VstPinProperties pin;
    for (int i = 0; i < inputs; ++i)
    {
        const char* label = PinLabel(effect, Abi::effGetInputProperties, i, pin);
        inputInfos.emplace_back(label ? label : "In");
    }
    for (int i = 0; i < outputs; ++i)
    {
        const char* label = PinLabel(effect, Abi::effGetOutputProperties, i, pin);
        outputInfos.emplace_back(label ? label : "Out");
    }
    return DSP::CProcessInfo(inputs, outputs, inputInfos.data(), outputInfos.data());
}

int32_t SpeakerArrangementType(int channels)
{
    switch (channels)
    {
    case 0:
        return Abi::kSpeakerArrEmpty;
    case 1:
        return Abi::kSpeakerArrMono;
    case 2:
        return Abi::kSpeakerArrStereo;
    default:
        return Abi::kSpeakerArrUserDefined;
    }
}

// The record is one zeroed byte block, because its length depends on the channel count. Stereo
// still marks all eight declared speakers as undefined, while 12 channels mark 12.
std::unique_ptr<char[]> MakeSpeakerArrangement(int channels)
{
    const size_t size = Abi::VstSpeakerArrangementSize(channels);
    std::unique_ptr<char[]> record(new char[size]());
    auto* arrangement = reinterpret_cast<Abi::VstSpeakerArrangement*>(record.get());
    arrangement->type = SpeakerArrangementType(channels);
    arrangement->numChannels = channels;
    // Records of more than eight channels run on past the declared array.
    Abi::VstSpeakerProperties* speakers = arrangement->speakers;
    for (int i = 0; i < std::max(channels, 8); ++i)
        speakers[i].type = Abi::kSpeakerUndefined;
    return record;
}

// kVstSmpte* of the transport's frame-rate index.
int32_t SmpteFrameRate(int index)
{
    // The transport's index picks the entry directly, so the order must stay as it is: 2 gives 25
    // fps. Index 0, negative ones and those from 11 up give 0.
    static constexpr int32_t kRates[] = {0,
                                         Abi::kVstSmpte24fps,
                                         Abi::kVstSmpte25fps,
                                         Abi::kVstSmpte2997fps,
                                         Abi::kVstSmpte2997dfps,
                                         Abi::kVstSmpte30fps,
                                         Abi::kVstSmpte30dfps,
                                         Abi::kVstSmpte239fps,
                                         Abi::kVstSmpte249fps,
                                         Abi::kVstSmpte599fps,
                                         Abi::kVstSmpte60fps};
    return index >= 0 && index < static_cast<int>(std::size(kRates)) ? kRates[index] : 0;
}

int StreamsCount(const Containers::IVector<IAudioStream>* streams)
{
    return streams ? streams->GetCount() : 0;
}

// Frames first..first + frames of a stream of any stride into contiguous
// samples; a silent stream or one without samples reads as zeros.
void ReadFrames(const IAudioStream& stream, int first, int frames, float* out)
{
    const float* data = stream.GetConstData();
    if (!data || stream.IsSilent())
    {
        std::fill(out, out + frames, 0.0f);
        return;
    }
    const int stride = stream.GetStride();
    const int size = stream.GetSize();
    // With first = 4 and a stride of 2, frame 0 comes from data[8]. Frames past the end of the
    // stream read as zero. The index is widened before multiplying, so that the product cannot
    // overflow an int.
    for (int k = 0; k < frames; ++k)
        out[k] = first + k < size ? data[static_cast<ptrdiff_t>(first + k) * stride] : 0.0f;
}

// The counterpart of ReadFrames: it stops at the end of the stream and drops what does not fit.
void WriteFrames(const float* in, int first, int frames, IAudioStream& stream)
{
    float* data = stream.GetData();
    if (!data)
        return;
    const int stride = stream.GetStride();
    const int size = stream.GetSize();
    for (int k = 0; k < frames && first + k < size; ++k)
        data[static_cast<ptrdiff_t>(first + k) * stride] = in[k];
}

// True when the plug-in can be given the stream's own memory, that is, when the samples are
// contiguous and reach at least to frame `end`.
bool IsDirect(const IAudioStream& stream, int end)
{
    return stream.GetStride() == 1 && stream.GetSize() >= end;
}

} // namespace

// Not re-entrant: a thread that already holds the lock and asks again waits forever.
void CVSTAudioProcessor::CSpinLock::Lock()
{
    while (m_flag.test_and_set(std::memory_order_acquire))
        std::this_thread::yield();
}

CVSTAudioProcessor::CVSTAudioProcessor(Abi::AEffect* effect, Abi::audioMasterCallback host)
    : m_params(effect, host), m_effect(effect), m_processInfo(MakeProcessInfo(effect)),
      m_configuration(DSP::GetDefaultIOConfiguration(m_processInfo)), m_bypassDelay(1),
      m_eventsRecord(new char[Abi::VstEventsSize(kMaxEvents)]()),
      m_midiEvents(new Abi::VstMidiEvent[kMaxEvents]()), m_midiBuffer(kMaxEvents)
{
    auto* events = reinterpret_cast<Abi::VstEvents*>(m_eventsRecord.get());
    // The pointers to the event records are set once here; SendEvents later fills just the records
    // and the count.
    for (int i = 0; i < kMaxEvents; ++i)
        events->events[i] = reinterpret_cast<Abi::VstEvent*>(&m_midiEvents[i]);
    // In VST 2 an answer of 1 to effCanDo means yes; 0 (don't know) and -1 (no) both count as no
    // here.
    m_pluginBypasses = Abi::Dispatch(effect, Abi::effCanDo, 0, 0, const_cast<char*>("bypass")) == 1;
    m_wantsTimeInfo = Abi::Dispatch(effect, Abi::effCanDo, 0, 0, const_cast<char*>("receiveTimeInfo")) == 1;
    m_timeInfo.sampleRate = m_sampleRate;
    FinishTimeInfo();
    ReallocateBuffers();
}

CVSTAudioProcessor::~CVSTAudioProcessor() = default;

int CVSTAudioProcessor::GetTailLength() const
{
    const auto tail = Abi::Dispatch(m_effect, Abi::effGetTailSize);
    // VST 2 uses 0 for no particular answer and 1 for no tail, which become -1 and 0 here. Other
    // values are sample counts, clamped to what an int holds.
    if (tail == 0)
        return -1;
    if (tail == 1)
        return 0;
    return static_cast<int>(std::clamp<intptr_t>(tail, INT32_MIN, INT32_MAX));
}

int CVSTAudioProcessor::GetLatency() const
{
    return m_effect ? m_effect->initialDelay : 0;
}

void CVSTAudioProcessor::Initialize(double sampleRate, const DSP::CProcessSettings& settings)
{
    // VST 2 expects sample rate, block size and speaker arrangement to change while the plug-in is
    // suspended, so Start comes only after them.
    Stop();
    m_sampleRate = sampleRate;
    Abi::Dispatch(m_effect, Abi::effSetSampleRate, 0, 0, nullptr, static_cast<float>(sampleRate));
    m_maxBlockSize = std::max(settings.maxBlockSize, 0);
    Abi::Dispatch(m_effect, Abi::effSetBlockSize, 0, GetAnnouncedBlockSize());
    for (DSP::CDynamicAudioStream& stream : m_scratch)
        stream.samples.SetCount(GetAnnouncedBlockSize(), false);

    // An unspecified count means the plug-in's own.
    const int ownInputs = std::max(m_effect->numInputs, 0);
    const int ownOutputs = std::max(m_effect->numOutputs, 0);
    // The plug-in's own count is the upper limit. With two inputs of its own, a request for 1
    // gives 1, while 6 or -1 gives 2.
    const int inputs = settings.inputsCount < 0 ? ownInputs : std::min(ownInputs, settings.inputsCount);
    const int outputs = settings.outputsCount < 0 ? ownOutputs : std::min(ownOutputs, settings.outputsCount);
    std::unique_ptr<char[]> in = MakeSpeakerArrangement(inputs);
    std::unique_ptr<char[]> out = MakeSpeakerArrangement(outputs);
    // The input arrangement travels in the value argument and the output one in the pointer.
    const bool accepted = Abi::Dispatch(m_effect, Abi::effSetSpeakerArrangement, 0,
                                        reinterpret_cast<intptr_t>(in.get()), out.get()) != 0;
    if (accepted)
    {
        std::vector<DSP::CInputInfo> inputInfos;
        std::vector<DSP::COutputInfo> outputInfos;
        const int knownInputs = m_processInfo.GetInputs().GetCount();
        const int knownOutputs = m_processInfo.GetOutputs().GetCount();
        // Names come from the pins read at construction. The plug-in may have gained channels
        // since, and those get a default name.
        for (int i = 0; i < inputs; ++i)
            inputInfos.emplace_back(i < knownInputs ? m_processInfo.GetInputs().Get(i).GetName() : "In");
        for (int i = 0; i < outputs; ++i)
            outputInfos.emplace_back(i < knownOutputs ? m_processInfo.GetOutputs().Get(i).GetName() : "Out");
        m_configuration = DSP::CIOConfiguration(inputs, outputs, m_processInfo.GetName(), inputInfos.data(),
                                                outputInfos.data());
    }
    else
        m_configuration = DSP::CIOConfiguration(DSP::GetDefaultIOConfiguration(m_processInfo));
    Start();
    // Done last, so that the buffers match the channel counts and delay the plug-in has once it is
    // arranged and started.
    ReallocateBuffers();
}

bool CVSTAudioProcessor::Start()
{
    // The flag lets effMainsChanged through only on a real change of state, so repeated calls do
    // not resume the plug-in twice.
    if (!m_started)
    {
        m_started = true;
        Abi::Dispatch(m_effect, Abi::effMainsChanged, 0, 1);
    }
    return true;
}

bool CVSTAudioProcessor::Stop()
{
    if (m_started)
    {
        m_started = false;
        Abi::Dispatch(m_effect, Abi::effMainsChanged, 0, 0);
    }
    return true;
}

// With a bypass of its own the plug-in does the work and its answer is the result. Otherwise
// Process does the bypassing from m_bypassed, and the result just echoes the request.
bool CVSTAudioProcessor::SetBypass(bool bypassed)
{
    bool result = bypassed;
    if (m_pluginBypasses)
        result = Abi::Dispatch(m_effect, Abi::effSetBypass, 0, bypassed ? 1 : 0) != 0;
    m_bypassed = bypassed;
    return result;
}

void CVSTAudioProcessor::SetParamValue(int index, double value)
{
    m_params.SetPluginValue(index, value);
}

// Asking counts as wanting: a plug-in that did not announce "receiveTimeInfo" gets up-to-date
// values from the next block on. The pointer leads to the member that Process rewrites.
Abi::VstTimeInfo* CVSTAudioProcessor::RequestTimeInfo()
{
    m_wantsTimeInfo = true;
    return &m_timeInfo;
}

void CVSTAudioProcessor::ReallocateBuffers()
{
    const int inputs = std::max(m_effect->numInputs, 0);
    const int outputs = std::max(m_effect->numOutputs, 0);
    try
    {
        // With no channels the former buffers and count are kept, which is enough because
        // BuffersFit asks for at least the needed number.
        if (inputs != m_allocatedInputs && inputs > 0)
        {
            m_inputPointers.assign(static_cast<size_t>(inputs), nullptr);
            // Stored only after the allocation succeeded. If it throws, the old count stays and
            // BuffersFit can tell that the buffers are too small.
            m_allocatedInputs = inputs;
        }
        if (outputs != m_allocatedOutputs && outputs > 0)
        {
            m_outputPointers.assign(static_cast<size_t>(outputs), nullptr);
            m_allocatedOutputs = outputs;
        }
        // Input i and output i use the same scratch stream, so the larger count decides: 2 inputs
        // and 6 outputs need 6. The bypass delay pairs inputs with outputs and takes the smaller,
        // 2.
        m_scratch.resize(static_cast<size_t>(std::max(m_allocatedInputs, m_allocatedOutputs)));
        for (DSP::CDynamicAudioStream& stream : m_scratch)
            stream.samples.SetCount(GetAnnouncedBlockSize(), false);
        m_bypassDelay.Configure(GetLatency(), std::min(m_allocatedInputs, m_allocatedOutputs));
    }
    catch (const std::bad_alloc&)
    {
        // Checked by Process, which then leaves the plug-in out.
    }
}

// Events that arrived between blocks go to the target ahead of those the plug-in sends during this
// block. Without a target they stay buffered for a later block. The target is called with m_lock
// held, so it must not call back into methods that take the lock.
void CVSTAudioProcessor::FlushMIDIOutput(MIDI::IMIDITarget* target)
{
    m_lock.Lock();
    m_midiOutput = target;
    if (target && m_midiBuffer.GetCount() > 0)
    {
        target->ReceiveEvents(m_midiBuffer);
        m_midiBuffer.Clear();
    }
    m_lock.Unlock();
}

bool CVSTAudioProcessor::ReceivePluginEvents(const Abi::VstEvents* events)
{
    if (!events || events->numEvents <= 0)
        return false;
    bool all = true;
    m_lock.Lock();
    // During a block with a MIDI output the events go straight there; at other times they wait in
    // m_midiBuffer, which refuses them once it is full.
    MIDI::IMIDITarget* receiver = m_midiOutput ? m_midiOutput : &m_midiBuffer;
    for (int i = 0; i < events->numEvents; ++i)
    {
        const Abi::VstEvent* event = events->events[i];
        // Events of other types are skipped without turning the result false.
        if (!event || event->type != Abi::kVstMidiType)
            continue;
        const auto* midi = reinterpret_cast<const Abi::VstMidiEvent*>(event);
        MIDI::CMIDIEvent message;
        std::memcpy(message.GetData(), midi->midiData, 4);
        message.SetTime(midi->deltaFrames);
        message.SetSize(3);
        // The call stands to the left of && so that the remaining events are still offered after
        // one was refused.
        all = receiver->ReceiveEvent(message) && all;
    }
    m_lock.Unlock();
    return all;
}

void CVSTAudioProcessor::FinishTimeInfo()
{
    Abi::VstTimeInfo& info = m_timeInfo;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    info.nanoSeconds = static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
    info.flags |= Abi::kVstNanosValid;
    if (info.tempo == 0.0)
    {
        info.tempo = 100.0;
        info.flags &= ~Abi::kVstTempoValid;
    }
    else
        info.flags |= Abi::kVstTempoValid;
    if (info.timeSigNumerator != 0 && info.timeSigDenominator != 0)
        info.flags |= Abi::kVstTimeSigValid | Abi::kVstBarsValid | Abi::kVstPpqPosValid;
    else
    {
        info.flags &= ~Abi::kVstTimeSigValid;
        info.flags |= Abi::kVstBarsValid | Abi::kVstPpqPosValid;
        info.timeSigNumerator = 4;
        info.timeSigDenominator = 4;
    }
}

void CVSTAudioProcessor::UpdateTimeInfo(const DSP::ITransportInfo* transport)
{
    if (!m_wantsTimeInfo.load(std::memory_order_relaxed))
        return;
    Abi::VstTimeInfo& info = m_timeInfo;
    // Without a transport everything starts from zero, so no play, loop or SMPTE state of an
    // earlier block lingers.
    if (!transport)
    {
        info = Abi::VstTimeInfo{};
        info.sampleRate = m_sampleRate;
        FinishTimeInfo();
        return;
    }
    info.sampleRate = m_sampleRate;
    info.samplePos = static_cast<double>(transport->GetSamplePosition());
    info.tempo = transport->GetTempo();
    info.timeSigNumerator = transport->GetTimeSignatureNumerator();
    info.timeSigDenominator = transport->GetTimeSignatureDenominator();
    info.ppqPos = transport->GetQuarterNotePosition();
    info.barStartPos = transport->GetBarStartPosition();
    constexpr int32_t kStateBits = Abi::kVstTransportPlaying | Abi::kVstTransportRecording;
    const int32_t state = (transport->IsPlaying() ? Abi::kVstTransportPlaying : 0) |
                          (transport->IsRecording() ? Abi::kVstTransportRecording : 0);
    // The flags still hold the previous block's state, which is how a change is noticed. Starting
    // playback sets kVstTransportChanged for that block, and the next block with the same state
    // clears it.
    if ((info.flags & kStateBits) != state)
        info.flags = (info.flags & ~kStateBits) | state | Abi::kVstTransportChanged;
    else
        info.flags &= ~Abi::kVstTransportChanged;
    if (transport->IsLooping())
    {
        info.cycleStartPos = transport->GetLoopStartPosition();
        info.cycleEndPos = transport->GetLoopEndPosition();
        info.flags |= Abi::kVstTransportCycleActive | Abi::kVstCyclePosValid;
    }
    else
        info.flags &= ~(Abi::kVstTransportCycleActive | Abi::kVstCyclePosValid);
    // VST 2 counts this offset in subframes, 80 to a frame, so 1.5 becomes 120. NaN and values out
    // of range give 0.
    const double offset = transport->GetSMPTEOffset() * 80.0;
    info.smpteOffset = offset > INT32_MIN && offset < INT32_MAX ? static_cast<int32_t>(offset) : 0;
    const int rate = transport->GetSMPTEFrameRate();
    info.smpteFrameRate = SmpteFrameRate(rate);
    if (rate != 0)
        info.flags |= Abi::kVstSmpteValid;
    else
        info.flags &= ~Abi::kVstSmpteValid;
    FinishTimeInfo();
}

// Moves the time info on between slices of one block. At 48000 Hz and a tempo of 120, 480 frames
// add 480 to samplePos and 480 / 48000 * 120 / 60 = 0.02 quarter notes to ppqPos.
void CVSTAudioProcessor::AdvanceTimeInfo(int frames)
{
    if (!m_wantsTimeInfo.load(std::memory_order_relaxed) || m_sampleRate <= 0.0)
        return;
    m_timeInfo.samplePos += frames;
    m_timeInfo.ppqPos += frames / m_sampleRate * m_timeInfo.tempo / 60.0;
    // A transport change is reported for the first slice only.
    m_timeInfo.flags &= ~Abi::kVstTransportChanged;
}

// Sends the events that fall into one slice, with times counted from the slice's start. In a block
// of 1000 frames cut at 512, an event at 600 is passed over in the first slice and sent in the
// second at 88.
void CVSTAudioProcessor::SendEvents(const DSP::CProcessBlock& block, int first, int frames, bool last)
{
    if (!block.midiInput)
        return;
    auto* record = reinterpret_cast<Abi::VstEvents*>(m_eventsRecord.get());
    // Each slice looks at the same leading kMaxEvents events, so `sent` cannot run past
    // m_midiEvents.
    const int count = std::min(block.midiInput->GetCount(), kMaxEvents);
    int sent = 0;
    for (int i = 0; i < count; ++i)
    {
        const MIDI::IConstMIDIEvent& event = block.midiInput->Get(i);
        const double time = event.GetTime();
        // A negative, NaN or huge time becomes 0, which puts the event at the start of the first
        // slice.
        const int delta = time > 0.0 && time < INT32_MAX ? static_cast<int>(time) : 0;
        if (delta < first || (!last && delta >= first + frames))
            continue;
        Abi::VstMidiEvent& midi = m_midiEvents[sent++];
        midi = Abi::VstMidiEvent{};
        midi.type = Abi::kVstMidiType;
        midi.byteSize = sizeof(Abi::VstMidiEvent);
        // The last slice also takes events timed beyond the block, and this holds them to its
        // final frame: 1200 in the example gives 688, cut to 487.
        midi.deltaFrames = std::min(delta - first, std::max(frames - 1, 0));
        // The record has room for four data bytes. Shorter messages leave the rest at zero, as the
        // record was just cleared.
        const int size = std::clamp(event.GetSize(), 0, 4);
        std::memcpy(midi.midiData, event.GetData(), static_cast<size_t>(size));
    }
    record->numEvents = sent;
    if (sent > 0)
        Abi::Dispatch(m_effect, Abi::effProcessEvents, 0, 0, record);
}

// Compares with the plug-in's current counts, which it may change at any time. Larger buffers than
// needed are fine.
bool CVSTAudioProcessor::BuffersFit() const
{
    return m_allocatedInputs >= m_effect->numInputs && m_allocatedOutputs >= m_effect->numOutputs &&
           static_cast<int>(m_scratch.size()) >= std::max(m_effect->numInputs, m_effect->numOutputs);
}

// Points each plug-in channel at the block's own memory where the layout allows and at scratch
// elsewhere, runs the plug-in, then copies scratch outputs back. Needs BuffersFit to hold and
// `frames` to be no more than the announced block size, to which the scratch streams are sized.
void CVSTAudioProcessor::ProcessSlice(const DSP::CProcessBlock& block, int first, int frames)
{
    const int inputs = std::max(m_effect->numInputs, 0);
    const int outputs = std::max(m_effect->numOutputs, 0);
    const int blockInputs = StreamsCount(block.inputs);
    const int blockOutputs = StreamsCount(block.outputs);
    const int end = first + frames;
    for (int i = 0; i < inputs; ++i)
    {
        float* scratch = m_scratch[static_cast<size_t>(i)].samples.GetData();
        // A plug-in input beyond the block's streams repeats the sole stream of a mono block. With
        // two or more streams, or none, it gets silence.
        if (i < blockInputs)
        {
            const IAudioStream& input = block.inputs->Get(i);
            const float* data = input.GetConstData();
            if (data && !input.IsSilent() && IsDirect(input, end))
            {
                m_inputPointers[static_cast<size_t>(i)] = const_cast<float*>(data) + first;
                continue;
            }
            ReadFrames(input, first, frames, scratch);
        }
        else if (blockInputs == 1)
            ReadFrames(block.inputs->Get(0), first, frames, scratch);
        else
            std::fill(scratch, scratch + frames, 0.0f);
        m_inputPointers[static_cast<size_t>(i)] = scratch;
    }
    for (int i = 0; i < outputs; ++i)
    {
        // Scratch i may already carry input i, in which case the plug-in works in place. Outputs
        // the block has no stream for stay in scratch and are not used.
        float* pointer = m_scratch[static_cast<size_t>(i)].samples.GetData();
        if (i < blockOutputs)
        {
            IAudioStream& output = block.outputs->Get(i);
            if (IsDirect(output, end))
                if (float* data = output.GetData())
                    pointer = data + first;
        }
        m_outputPointers[static_cast<size_t>(i)] = pointer;
    }
    m_effect->processReplacing(m_effect, m_inputPointers.data(), m_outputPointers.data(), frames);
    // Outputs that point into the block were written by the plug-in directly, so only those still
    // pointing at scratch are copied.
    for (int i = 0; i < std::min(outputs, blockOutputs); ++i)
    {
        const float* scratch = m_scratch[static_cast<size_t>(i)].samples.GetData();
        if (m_outputPointers[static_cast<size_t>(i)] == scratch)
            WriteFrames(scratch, first, frames, block.outputs->Get(i));
    }
}

// Handles the block's outputs from index `written` on. One written channel is copied to the
// others, so a mono plug-in fills a stereo block; with any other number the rest is silenced.
void CVSTAudioProcessor::FillMissingOutputs(const DSP::CProcessBlock& block, int written)
{
    const int blockOutputs = StreamsCount(block.outputs);
    for (int i = std::max(written, 0); i < blockOutputs; ++i)
    {
        IAudioStream& output = block.outputs->Get(i);
        if (written == 1)
            DSP::CopyAudioStream(block.outputs->Get(0), output, block.samplesCount);
        else
            output.Silence();
    }
}

void CVSTAudioProcessor::Process(const DSP::CProcessBlock& block)
{
    // Buffers are sized at initialisation only: a plug-in that grows its
    // channels while processing is left out (silent) until the next one.
    UpdateTimeInfo(block.transportInfo);
    FlushMIDIOutput(block.midiOutput);
    const bool runPlugin = [&]
    {
        // Such a plug-in was told of the bypass by SetBypass and has to keep running to carry it
        // out.
        if (m_pluginBypasses)
            return true;
        // Read again for each block, because the plug-in may change its delay while running.
        m_bypassDelay.SetDelay(GetLatency());
        if (m_bypassed)
        {
            m_bypassDelay.ProcessBypass(block);
            // Outputs without a delayed input of their own.
            if (block.inputs)
                FillMissingOutputs(block,
                                   std::min({m_bypassDelay.GetChannelsCount(), StreamsCount(block.inputs),
                                             StreamsCount(block.outputs)}));
            return false;
        }
        // The input is fed to the delay while the plug-in runs too, so that a later bypass can
        // begin with the input that came before it.
        m_bypassDelay.Push(block);
        return true;
    }();
    bool fits = BuffersFit();
    if (runPlugin && fits && block.samplesCount > 0)
    {
        // Keeps calls within the block size the plug-in was told: 1000 samples at 512 run as 512
        // and 488. The size must be above 0, or `first` would not advance.
        const int slice = GetAnnouncedBlockSize();
        for (int first = 0; first < block.samplesCount; first += slice)
        {
            // The plug-in may change its channels during a slice.
            if (!(fits = BuffersFit()))
                break;
            const int frames = std::min(slice, block.samplesCount - first);
            // The slice before was a full one, so time moves by `slice`. It moves before the
            // events and audio are sent, as the plug-in may read the time during either.
            if (first > 0)
                AdvanceTimeInfo(slice);
            SendEvents(block, first, frames, first + frames >= block.samplesCount);
            ProcessSlice(block, first, frames);
        }
        if (fits)
            FillMissingOutputs(block, std::max(m_effect->numOutputs, 0));
    }
    // Silences the whole block, including slices already processed before the channels outgrew the
    // buffers.
    if (runPlugin && !fits && block.outputs)
        for (int i = 0; i < block.outputs->GetCount(); ++i)
            block.outputs->Get(i).Silence();
    m_lock.Lock();
    // The target belongs to this block only. Events that arrive from now on are buffered until the
    // next FlushMIDIOutput.
    m_midiOutput = nullptr;
    m_lock.Unlock();
}

} // namespace Morvo::Audio::VSTHost
