// The effect process on the host's audio thread: nothing here allocates,
// waits for a lock or logs.
#include "hosts/rtas/CRTASEffectProcess.h"

#include "dsp/io/IIOConfiguration.h"
#include "dsp/processing/CProcessBlock.h"
#include "dsp/processing/IFilter.h"
#include "dsp/streams/AudioStreamFunctions.h"
#include "dsp/streams/CAudioStreams.h"
#include "hosts/rtas/CRTASMIDITarget.h"
#include "hosts/rtas/CRTASTransportInfo.h"
#include "math/samples/MagnitudeBits.h"
#include "plugin/midi/CMIDICCMessage.h"
#include "plugin/midi/IMIDICCSetting.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <optional>

namespace MorvoExt::RTASPlugin
{

namespace
{

using Morvo::Math::MagnitudeBits;

// Silence is at most 1e-10 in magnitude: 1e-10 is not a float, and the float
// nearest it lies above it.
constexpr uint32_t kSilenceBits = 0x2edbe6feu;
// Among non-negative floats the next bit pattern is the next larger value, so these two checks pin
// the constant as the greatest float that still counts as silence. The same ordering lets sample
// magnitudes be compared as plain integers below.
static_assert(double(std::bit_cast<float>(kSilenceBits)) <= 1e-10 &&
              double(std::bit_cast<float>(kSilenceBits + 1)) > 1e-10);
// As magnitude bits, infinity and NaN are larger than any finite float, so a single integer
// comparison with this finds non-finite samples as well as ones that are too loud.
constexpr uint32_t kInputLimitBits = MagnitudeBits(Morvo::Audio::DSP::kHostInputLimit);

} // namespace

// Has to run before the block is processed: the effect sees the events through m_blockEventsView,
// which reads the list filled here. Without a node or a connection state the list stays as it was,
// and RenderAudio leaves it empty after each block.
void CRTASEffectProcess::ReadMIDIInput(int32_t n)
{
    int32_t state = 0;
    if (!m_midiIn || !GetMIDIConnectionState(&state))
        return;
    if (m_midiIn->GetSetting() != state)
        m_midiIn->SetSetting(state);
    // Most blocks bring none.
    if (m_midiIn->HasPackets())
        ReadMIDIPackets(n);
}

// Each packet goes two ways: into the block's event list for the effect, and through
// ProcessMIDIInput, which may leave a controller message to be passed on. Only the last such
// message is stored, as one packed number.
void CRTASEffectProcess::ReadMIDIPackets(int32_t n)
{
    // Made for the first packet: its locks and event providers cost more
    // than the rest of a block without MIDI.
    std::optional<Morvo::Audio::Plugin::CMIDICCMessage> message;
    // Becomes true only after a packet has made the message, so the message can be dereferenced at
    // the end without a check of its own.
    bool any = false;
    // The packet buffer holds one piece; a full piece may be followed by more.
    for (;;) {
        const int32_t count = m_midiIn->ReadPackets(n, nullptr, kMIDIPacketCount);
        if (count <= 0)
            break;
        // The bound keeps the loop inside m_midiPackets even if the reported count is larger than
        // the array.
        for (int32_t p = 0; p < std::min(count, int32_t(kMIDIPacketCount)); ++p) {
            const RTASKit::SMIDIPacket& packet = m_midiPackets[p];
            std::memcpy(m_midiInputEvent.GetData(), packet.data, sizeof packet.data);
            m_midiInputEvent.SetSize(int(packet.length));
            m_midiInputEvent.SetTime(double(packet.time));
            const int kept = m_blockMIDIEvents.GetCount();
            // Events beyond the limit are left out of the block's list but still reach
            // ProcessMIDIInput. With 2100 packets the pieces are 1024, 1024 and 52, and the last
            // 52 are not listed.
            if (kept < kBlockMIDIEventCount) {
                m_blockMIDIEvents.SetCount(kept + 1, false);
                m_blockMIDIEvents[kept] = m_midiInputEvent;
            }
            if (!message)
                message.emplace();
            // The call stands left of the ||, so it is made for every packet; the other way round
            // it would stop after the first controller message.
            any = m_plugin.ProcessMIDIInput(m_midiInputEvent, *message) || any;
        }
        // A piece that does not fill the buffer was the last one, which saves another read.
        if (count < kMIDIPacketCount)
            break;
    }
    // The last controller message reaches its listeners from another
    // thread: firing them takes their providers' locks.
    if (any)
        m_lastControllerMessage.store(PackControllerMessage(*message), std::memory_order_release);
}

const float* CRTASEffectProcess::FiniteInput(const float* buffer, int row, int32_t n)
{
    if (Morvo::Audio::DSP::AreSamplesFiniteWithin(buffer, n, Morvo::Audio::DSP::kHostInputLimit))
        return buffer;
    // Without room (no initialisation yet) the whole block reads as silence.
    if (!m_cleanInputs || n > m_cleanStride || size_t(row + 1) * size_t(m_cleanStride) > m_cleanCapacity)
        return nullptr;
    // Rows lie one stride apart. With a stride of 512, row 2 starts at sample 1024 and needs a
    // capacity of at least 1536, which the check above has made sure of.
    float* clean = m_cleanInputs.get() + size_t(row) * size_t(m_cleanStride);
    Morvo::Audio::DSP::CopyFiniteSamplesWithin(buffer, clean, n, Morvo::Audio::DSP::kHostInputLimit);
    return clean;
}

bool CRTASEffectProcess::FiniteInputs(const float** buffers, int mainCount, bool sideChain, int32_t n)
{
    // The side chain is one buffer here, however many channels the effect gives it; PointStreams
    // spreads it over them.
    const int count = mainCount + (sideChain ? 1 : 0);
    // One pass over the block: finite within the limit, as nearly every
    // block is, they are read where they are.
    const uint32_t largest = Morvo::Math::LargestMagnitudeBits(buffers, count, n);
    if (largest <= kInputLimitBits)
        return largest <= kSilenceBits;
    // The largest magnitude does not tell which input exceeded the limit, so each one is examined
    // again on its own.
    return CleanInputs(buffers, mainCount, count, n);
}

bool CRTASEffectProcess::CleanInputs(const float** buffers, int mainCount, int count, int32_t n)
{
    bool silent = true;
    for (int i = 0; i < count; ++i) {
        // The side chain has the row after the inputs'.
        const int row = i < mainCount ? i : m_inputStreamCount;
        buffers[i] = FiniteInput(buffers[i], row, n);
        // Silence is judged on what the effect will read, after cleaning: an input of nothing but
        // NaN has become zeros and counts as silent, as does one that came back null.
        if (buffers[i] && Morvo::Math::LargestMagnitudeBits(&buffers[i], 1, n) > kSilenceBits)
            silent = false;
    }
    return silent;
}

// Called with the render lock held, when the effect or the initialisation count differs from what
// the layout recorded. The rest of the block relies on these values, so it comes before any use of
// them.
void CRTASEffectProcess::TakeRenderLayout(Morvo::Audio::DSP::IFilter& effect)
{
    const Morvo::Audio::DSP::IIOConfiguration& configuration = effect.GetIOConfiguration();
    SRenderLayout& layout = m_layout;
    layout.effect = &effect;
    // The same effect object can be initialised again with another configuration, which its
    // address alone would not show.
    layout.initialization = m_plugin.GetInitializationCount();
    // The tables are sized for the largest configuration; the host's buffers
    // bound what is read and written.
    layout.inCount = std::min(configuration.GetInputs().GetCount(), m_inputStreamCount);
    layout.outCount = std::min(configuration.GetOutputs().GetCount(), m_outputStreamCount);
    // The side chain is the second input bus; a configuration with one bus has no side-chain
    // channels.
    layout.sideChainChannels =
        configuration.GetInputBuses().GetCount() > 1 ? configuration.GetInputBuses().Get(1).GetChannelsCount() : 0;
    // Asks the configuration itself, not the bounded outCount, which could also be 0 because the
    // stream table is empty.
    layout.passThrough = configuration.GetOutputs().GetCount() == 0;
    layout.sync = m_plugin.GetOutputDataSync();
    layout.ownSync = !effect.GetOutputDataSync();
    m_inputView.emplace(layout.inCount, m_inputStreams.get(), false);
    m_outputView.emplace(layout.outCount, m_outputStreams.get(), false);
    // RenderAudio turns away blocks without frames, so 0 matches no block and the next one points
    // the streams anew. StreamsPointAt does not compare the layout and depends on this.
    m_pointed.frames = 0;
}

bool CRTASEffectProcess::StreamsPointAt(const float* const* reads, int mainCount, bool sideChain,
                                        float* const* outputs, int written, int32_t n) const
{
    const SStreamsPointed& last = m_pointed;
    // Equal counts come first: they guarantee that the loops below compare only entries the last
    // PointStreams filled, not leftovers of a wider block.
    if (last.frames != n || last.mainCount != mainCount || last.sideChain != sideChain || last.written != written)
        return false;
    const int count = mainCount + (sideChain ? 1 : 0);
    for (int i = 0; i < count; ++i)
        if (last.reads[i] != reads[i])
            return false;
    for (int i = 0; i < written; ++i)
        if (last.outputs[i] != outputs[i])
            return false;
    return true;
}

// Fills the input table in order: main inputs, side-chain channels, then zeros up to inCount, so
// that no stream keeps a pointer from an earlier block. What it was given is recorded at the end
// for StreamsPointAt.
void CRTASEffectProcess::PointStreams(const float* const* reads, int mainCount, bool sideChain,
                                      float* const* outputs, int written, int32_t n)
{
    const int inCount = m_layout.inCount;
    int entry = 0;
    for (; entry < mainCount; ++entry) {
        // A null read becomes silence without a buffer of zeros: with a step of 0 the stream stays
        // on the one zero sample for all n frames.
        if (reads[entry])
            m_inputStreams[size_t(entry)].Set(const_cast<float*>(reads[entry]), n, 0, 1);
        else
            m_inputStreams[size_t(entry)].Set(&m_zeroSample, n, 0, 0);
    }
    if (sideChain) {
        const float* read = reads[mainCount];
        // Every side-chain channel reads the same buffer. With inCount 4, mainCount 2 and two
        // side-chain channels, entries 2 and 3 both point at reads[2].
        for (int c = 0; c < m_layout.sideChainChannels && entry < inCount; ++c, ++entry) {
            if (read)
                m_inputStreams[size_t(entry)].Set(const_cast<float*>(read), n, 0, 1);
            else
                m_inputStreams[size_t(entry)].Set(&m_zeroSample, n, 0, 0);
        }
    }
    for (; entry < inCount; ++entry)
        m_inputStreams[size_t(entry)].Set(&m_zeroSample, n, 0, 0);
    for (int i = 0; i < m_layout.outCount; ++i) {
        Morvo::Audio::DSP::CAudioStream& stream = m_outputStreams[size_t(i)];
        // Outputs the host has no buffer for still need somewhere to write; they all share the one
        // scratch sample, whose content is never used.
        if (i < written)
            stream.Set(outputs[i], n, 0, 1);
        else
            stream.Set(&m_scratchSample, n, 0, 0);
    }
    SStreamsPointed& pointed = m_pointed;
    pointed.frames = n;
    pointed.mainCount = mainCount;
    pointed.sideChain = sideChain;
    pointed.written = written;
    std::copy_n(reads, mainCount + (sideChain ? 1 : 0), pointed.reads);
    std::copy_n(outputs, written, pointed.outputs);
}

void CRTASEffectProcess::RenderAudio(float** inputs, float** outputs, int32_t n)
{
    Morvo::Audio::DSP::IFilter* effect = m_plugin.GetEffect();
    if (!effect || n <= 0)
        return;
    // Another thread re-initialising holds the lock: this block is silence.
    if (!m_plugin.TryLockRender()) {
        for (int i = 0; i < GetNumOutputBuffers(); ++i)
            std::memset(outputs[i], 0, size_t(n) * sizeof(float));
        CountSilencedBlock();
        return;
    }
    struct SRenderLock
    {
        // Releases the render lock however the function is left from here on. The failed attempt
        // above returns before this exists, so it never unlocks what it did not get.
        Morvo::Audio::Plugin::CAudioPluginInternals& plugin;
        ~SRenderLock() { plugin.UnlockRender(); }
    } renderLock{m_plugin};
    if (m_layout.effect != effect || m_layout.initialization != m_plugin.GetInitializationCount())
        TakeRenderLayout(*effect);
    ReadMIDIInput(n);
    m_plugin.GetBypassManager().SetBypass(IsBypassed());

    const int inCount = m_layout.inCount;
    const int outCount = m_layout.outCount;
    const int inputBuffers = GetNumInputBuffers();
    const int outputBuffers = GetNumOutputBuffers();

    // The bound by RTK_MAX_CHANNELS leaves the last slot of reads free for the side chain.
    const int mainCount = std::min({int(GetNumInputs()), inCount, inputBuffers, int(RTK_MAX_CHANNELS)});
    // What the effect reads: the host's buffers or their finite copies; null
    // reads as silence. The side chain, when plugged, follows the inputs.
    const float* reads[RTK_MAX_CHANNELS + 1];
    for (int i = 0; i < mainCount; ++i)
        reads[i] = inputs[i];
    bool sideChainPlugged = false;
    if (m_sideChain) {
        int32_t index = 0;
        bool connected = false;
        GetSideChainInput(&index, &connected);
        // The side-chain index counts from 1, and 0 means none: index 3 is inputs[2].
        if (index > 0 && index <= inputBuffers && connected) {
            sideChainPlugged = true;
            reads[mainCount] = inputs[index - 1];
        }
    }
    const bool silent = FiniteInputs(reads, mainCount, sideChainPlugged, n);
    // With a fill count of 2, six effect outputs and two host buffers, two streams write to the
    // host and four go to scratch.
    const int written = std::min({m_outputFillCount, outCount, outputBuffers});
    if (!StreamsPointAt(reads, mainCount, sideChainPlugged, outputs, written, n))
        PointStreams(reads, mainCount, sideChainPlugged, outputs, written, n);
    // The streams outlive the block and are often not pointed again, so a flag set during the last
    // block would otherwise still stand.
    for (int i = 0; i < outCount; ++i)
        m_outputStreams[size_t(i)].silent = false;

    std::optional<CRTASTransportInfo> transport;
    if (m_transport)
        transport.emplace(*m_transport, m_renderSampleRate.load(std::memory_order_relaxed));
    CRTASMIDITarget target(m_midiOut.get());

    Morvo::Audio::DSP::CProcessBlock block;
    block.inputs = &*m_inputView;
    block.outputs = &*m_outputView;
    block.samplesCount = n;
    block.midiInput = &m_blockEventsView;
    block.midiOutput = m_midiOut ? &target : nullptr;
    block.transportInfo = transport ? &*transport : nullptr;

    // With the block's input changes, in pieces where a ramp ends inside it.
    m_plugin.ProcessBlock(block, silent && inCount != 0);
    if (m_layout.ownSync)
        m_plugin.AdvanceOutputDataSync(n);
    int latency = 0;
    if (m_plugin.TakeLatencyChange(latency))
        NotifyLatencyChanged(latency);

    // Follows the processing, which has no outputs to write in this configuration. With one input
    // and two outputs, the first is copied and the second zeroed; memmove allows a host that uses
    // the same buffer for both.
    if (m_layout.passThrough) {
        const int through = std::min(m_outputFillCount, outputBuffers);
        const int fed = std::min(int(GetNumInputs()), inputBuffers);
        for (int i = 0; i < through; ++i) {
            if (i < fed)
                std::memmove(outputs[i], inputs[i], size_t(n) * sizeof(float));
            else
                std::memset(outputs[i], 0, size_t(n) * sizeof(float));
        }
    }

    Morvo::Audio::DSP::IOutputDataSync* sync = m_layout.sync;
    if (sync && sync->IsRefreshDue()) {
        // Cleared before the push, so a refresh that falls due in a later block is noticed afresh.
        sync->ClearDue();
        PushOutputs();
    }
    // A refresh whose outputs were busy is published as soon as they are free.
    if (m_outputsRetry) {
        m_outputsRetry = !m_plugin.SyncOutputs(false);
        m_plugin.SetOutputsRetry(m_outputsRetry);
    }
    if (m_blockMIDIEvents.GetCount() != 0)
        m_blockMIDIEvents.SetCount(0, false);
}

void CRTASEffectProcess::PushOutputs()
{
    Morvo::Audio::DSP::IFilter* effect = m_plugin.GetEffect();
    m_plugin.LockProcessing();
    effect->UpdateOutputs();
    m_plugin.UnlockProcessing();
    const auto& values = effect->GetOutputParamsValues();
    // The shortest of the three lists bounds the loop, so no index runs past the adapters or the
    // values.
    const int count = std::min({effect->GetOutputParamsInfo().GetCount(), values.GetCount(), m_outputs.GetCount()});
    for (int j = 0; j < count; ++j) {
        CRTASParamAdapter& adapter = m_outputs.GetItem(j);
        const double value = values.GetValue(j);
        const Morvo::Audio::Plugin::IMIDICCSetting* setting = adapter.GetControlSetting();
        // Only a parameter whose setting exists and has automation switched off takes the plain
        // path; one without a setting goes through SetValue like the automated ones.
        if (setting && !setting->IsAutomationEnabled())
            adapter.SetPlainValue(value);
        else
            adapter.SetValue(value);
        if (m_midiOut && m_plugin.GetMIDIOutput(j, m_midiOutputEvent) && m_midiOutputEvent.GetSize() > 0) {
            // The packet is always posted with three bytes, so a shorter message is padded: one of
            // two bytes goes out with 0 as its third.
            uint8_t bytes[4] = {};
            std::memcpy(bytes, m_midiOutputEvent.GetData(), size_t(std::min(3, m_midiOutputEvent.GetSize())));
            m_midiOut->PostPacket(0, 3, bytes);
        }
    }
    // When the outputs are busy this leaves the retry flag set, and RenderAudio tries again, first
    // in this same block and then in each following one until it succeeds.
    m_outputsRetry = !m_plugin.SyncOutputs(false);
    m_plugin.SetOutputsRetry(m_outputsRetry);
}

} // namespace MorvoExt::RTASPlugin
