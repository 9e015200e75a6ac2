#pragma once

#include "core/containers/TCollection.h"
#include "core/containers/TDynamicCollection.h"
#include "core/containers/THolder.h"
#include "core/midi/CMIDIEvent.h"
#include "dsp/midi/CDummyMidiTarget.h"
#include "dsp/streams/CDynamicAudioStream.h"
#include "dsp/streams/CScratchAudioStream.h"

#include <cstdint>

namespace Morvo::Audio::DSP
{

class CBaseCoreDSPFilter;
class IFilter;
struct CProcessBlock;

using DynamicAudioStreams = CoreUtilities::TDynamicCollection<CDynamicAudioStream, IAudioStream>;
using ScratchAudioStreams = CoreUtilities::TDynamicCollection<CScratchAudioStream, IAudioStream>;

// Runs a filter with a click-free bypass. Bypassed, the output is the input
// delayed by the filter's latency, so dry and processed signals stay
// aligned, and the filter runs on silence with its output discarded.
// Switching goes through two ramps of equal length: on (0 → 1) an input fade
// (state 0), then an output cross-fade (state 1); off the other way round.
// While bypassed, MIDI input goes straight to the block's target. A filter
// that handles bypass itself is only forwarded to.
//
// Everything runs on the audio thread, without locking. Storage is sized at
// Initialize from the maximum block size and the filter's latency limit; a
// larger block grows it. The
// filter's channel counts and whether it handles bypass are taken when it is
// set or initialised: a filter that is initialised again needs the manager
// initialised after it.
class CFilterBypassManagerBase
{
public:
    enum EState
    {
        kInputFade = 0,
        kOutputCrossfade = 1,
        kSteady = 2,
    };

    virtual ~CFilterBypassManagerBase() = default;

    // The filter is borrowed; it must outlive its use here.
    void Initialize(IFilter* filter, double sampleRate, int maxBlockSize);
    void SetRampTime(double milliseconds);
    void SetBypass(bool bypassed);
    void Process(const CProcessBlock& block)
    {
        if (IsIdleCandidate() && PassIdle(block))
            CopyDry(block);
        else
            Run(block, false);
    }
    // Process for a block whose inputs name the same streams as its outputs,
    // channel for channel, with at least as many inputs: the dry signal
    // without latency then needs no copying onto the outputs.
    void ProcessInPlace(const CProcessBlock& block)
    {
        if (!PassIdleInPlace(block))
            Run(block, true);
    }
    // What ProcessInPlace does for a block of a switched-off filter at rest
    // (past its tail, without latency, no property variations): true when
    // it did so; false, having done nothing, when the block needs the full
    // path. Lets a caller leave out building such a block.
    bool PassIdleInPlace(const CProcessBlock& block) { return IsIdleCandidate() && PassIdle(block); }
    // Whether Run would only hand the block to the filter: switched on and
    // steady, without latency or a way to get one, not handling bypass.
    bool RunsFilterAlone() const
    {
        return m_filter && m_state == kSteady && m_enabled && m_latency <= 0 && !m_latencyMayChange &&
               !m_handlesBypass;
    }
    // Whether a block of `n` frames would find the filter as PassIdle left
    // it: switched off and at rest, the scratch zero at that size.
    bool StaysIdle(int n) const
    {
        return IsIdleCandidate() && m_scratchZero && m_scratchFrames == n &&
               m_scratchChannels == m_outputsCount;
    }
    // The managed filter's result; false without a filter.
    bool ProcessSilence(const CProcessBlock& block);
    // Ends any ramp at once.
    void ResetRamp();
    int GetLatency() const { return m_latency; }
    void UpdateLatency();

    IFilter* GetFilter() const { return m_filter; }
    // Another filter of the same layout (a copy's own clone), nothing else
    // changed.
    void SetFilter(IFilter* filter);
    int GetState() const { return m_state; }
    float GetGain() const { return m_gain; }
    float GetStep() const { return m_step; }
    bool IsEnabled() const { return m_enabled; }
    // Counts what may have changed RunsFilterAlone's answer: while it
    // stays, so does the answer.
    uint32_t GetChanges() const { return m_changes; }

protected:
    explicit CFilterBypassManagerBase(ScratchAudioStreams& scratch);
    // Every field but the scratch streams, which stay the new object's own.
    CFilterBypassManagerBase(const CFilterBypassManagerBase& other, ScratchAudioStreams& scratch);
    CFilterBypassManagerBase& operator=(const CFilterBypassManagerBase& other);

private:
    // The block the filter gets: MIDI rerouted while bypassed.
    CProcessBlock PrepareBlock(const CProcessBlock& block);
    // The input delayed by the latency (the input itself at latency 0).
    const Containers::IVector<IAudioStream>& ComputeDry(const Containers::IVector<IAudioStream>& inputs,
                                                        int n)
    {
        return m_latency <= 0 ? inputs : DelayInputs(inputs, n);
    }
    const Containers::IVector<IAudioStream>& DelayInputs(const Containers::IVector<IAudioStream>& inputs,
                                                         int n);
    // ComputeDry for a block that does not hear the dry signal: the lines
    // end as DelayInputs would leave them, over as much as a later block
    // reads; the rest of them is left as it was.
    const Containers::IVector<IAudioStream>& KeepDryTail(const Containers::IVector<IAudioStream>& inputs,
                                                         int n);
    void SizeScratch(int channels, int n)
    {
        const int frames = n > 0 ? n : 0;
        if (m_scratchFrames != frames || m_scratchChannels != channels)
            ResizeScratch(channels, frames);
    }
    void ResizeScratch(int channels, int frames);
    void Run(const CProcessBlock& block, bool inPlace);
    // Most members of a chain are switched off and idle, every block: a
    // steady, switched-off filter without latency, past its tail and with
    // its scratch still zero from the last block, only counts the silence.
    // What Run does then, less building the filter's block and clearing a
    // scratch that is zero already. False, having done nothing, where Run
    // must run.
    bool IsIdleCandidate() const { return m_plainFilter && m_state == kSteady && !m_enabled; }
    bool PassIdle(const CProcessBlock& block);
    // The dry signal without latency onto the outputs, after PassIdle.
    void CopyDry(const CProcessBlock& block);
    void EndOutputCrossfade();
    int InputsCount() const { return m_inputsCount; }
    int OutputsCount() const { return m_outputsCount; }
    // The filter's channel counts and bypass handling, taken when it is set
    // or initialised.
    void TakeFilterLayout();

    // Handed to the filter only; a bypassed filter past its tail clears it
    // every block, which costs nothing while it stays zero.
    ScratchAudioStreams& m_scratch;
    // The fields from here to m_scratchZero are what a block of a member at
    // rest reads, kept together in memory. This one: the filter, when its
    // silent path is the plain one PassIdle stands in for.
    CBaseCoreDSPFilter* m_plainFilter = nullptr;
    // The streams and frames of each since the last SizeScratch; frames -1
    // when unknown.
    int m_scratchFrames = -1;
    int m_scratchChannels = 0;
    int m_state = kSteady;
    int m_inputsCount = 0;
    int m_outputsCount = 0;
    int m_latency = 0;
    bool m_enabled = true;
    // False when the filter's latency limit, taken at Initialize, holds it
    // at zero: render then skips asking.
    bool m_latencyMayChange = true;
    // The scratch streams were known zero at the last PassIdle and nothing
    // had them since: the next one need not ask them, whose storage is
    // elsewhere in memory.
    bool m_scratchZero = false;
    bool m_handlesBypass = false;
    float m_gain = 0.0f;
    float m_step = 0.0f;
    double m_sampleRate = 0.0;
    IFilter* m_filter = nullptr;
    uint32_t m_changes = 0;
    // The most latency the filter may report until the next Initialize.
    int m_latencyRoom = 0;
    // What the filter was last told, -1 when unknown: render sets the
    // bypass every block and the news goes down only when it changes.
    int m_filterBypassed = -1;
    DynamicAudioStreams m_dryLines;
    // What a bypassed filter gets for MIDI.
    CoreUtilities::TCollection<MIDI::CMIDIEvent, MIDI::IConstMIDIEvent> m_noEvents;
    CDummyMidiTarget m_discardedMidi;
};

// The bypass manager with its own scratch streams. A copy shares the filter
// (not cloned), copies the delay lines with their samples and starts with
// empty scratch streams of its own.
class CFilterBypassManager : private Core::THolder<ScratchAudioStreams>, public CFilterBypassManagerBase
{
public:
    CFilterBypassManager() : CFilterBypassManagerBase(held) {}
    CFilterBypassManager(const CFilterBypassManager& other)
        : Core::THolder<ScratchAudioStreams>(), CFilterBypassManagerBase(other, held)
    {
    }
    CFilterBypassManager& operator=(const CFilterBypassManager& other)
    {
        CFilterBypassManagerBase::operator=(other);
        return *this;
    }
};

} // namespace Morvo::Audio::DSP
