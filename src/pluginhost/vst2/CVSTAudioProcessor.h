#pragma once

#include "dsp/io/CProcessInfo.h"
#include "dsp/processing/CMultiChannelDelayLine.h"
#include "dsp/streams/CDynamicAudioStream.h"
#include "plugin/hosted/IAudioProcessor.h"
#include "pluginhost/vst2/CBufferMIDITarget.h"
#include "pluginhost/vst2/CVSTHostParamsAdapter.h"
#include "pluginhost/vst2/abi/VSTInterface.h"

#include <atomic>
#include <memory>
#include <vector>

namespace Morvo::Audio::DSP
{
class ITransportInfo;
}

namespace Morvo::Audio::VSTHost
{

// The audio side of a hosted VST 2 plug-in: blocks become processReplacing
// calls with their events and time information, and the MIDI the plug-in
// sends goes to the running block's target, or waits in a buffer between
// blocks. A block longer than the block size announced to the plug-in is
// cut into slices of at most that size. Process allocates nothing once
// Initialize sized the buffers (unless the plug-in grows its channel
// counts), and takes only a short spin lock shared with the plug-in's own
// event reports.
class CVSTAudioProcessor : public virtual Plugin::IAudioProcessor
{
public:
    static constexpr int kMaxEvents = 2048;
    // Announced when the host gives no block size.
    static constexpr int kDefaultBlockSize = 1024;

    CVSTAudioProcessor(Abi::AEffect* effect, Abi::audioMasterCallback host);
    CVSTAudioProcessor(const CVSTAudioProcessor&) = delete;
    CVSTAudioProcessor& operator=(const CVSTAudioProcessor&) = delete;
    // Sends nothing: the adapter closes the plug-in.
    ~CVSTAudioProcessor() override;

    const DSP::IProcessInfo& GetProcessInfo() const override { return m_processInfo; }
    const DSP::IIOConfiguration& GetIOConfiguration() const override { return m_configuration; }
    int GetTailLength() const override;
    int GetLatency() const override;
    void Initialize(double sampleRate, const DSP::CProcessSettings& settings) override;
    bool Start() override;
    void Process(const DSP::CProcessBlock& block) override;
    void Reset() override {}
    bool Stop() override;
    bool SetBypass(bool bypassed) override;
    bool IsBypassed() const override { return m_bypassed; }
    Params& GetParams() override { return m_params; }
    const ConstParams& GetConstParams() const override { return m_params; }
    void SetParamValue(int index, double value) override;

    CVSTHostParamsAdapter& GetParamsAdapter() { return m_params; }
    double GetSampleRate() const { return m_sampleRate; }
    // The block size the plug-in was told.
    int GetAnnouncedBlockSize() const { return m_maxBlockSize > 0 ? m_maxBlockSize : kDefaultBlockSize; }
    bool IsStarted() const { return m_started; }

    // audioMasterGetTime: from now on every block fills the record.
    Abi::VstTimeInfo* RequestTimeInfo();
    // audioMasterProcessEvents, from any thread: the MIDI events go to the
    // running block's target, else to the buffer. False when some event was
    // refused, or for no events at all.
    bool ReceivePluginEvents(const Abi::VstEvents* events);

    const Abi::VstTimeInfo& GetTimeInfo() const { return m_timeInfo; }

private:
    // A lock that never sleeps, for the hand-over of MIDI between the audio
    // thread and the plug-in's other threads; it is held only while events
    // are copied.
    class CSpinLock
    {
    public:
        void Lock();
        void Unlock() { m_flag.clear(std::memory_order_release); }

    private:
        std::atomic_flag m_flag = ATOMIC_FLAG_INIT;
    };

    void ReallocateBuffers();
    // Whether the buffers sized at initialisation hold the plug-in's channels.
    bool BuffersFit() const;
    void UpdateTimeInfo(const DSP::ITransportInfo* transport);
    void FinishTimeInfo();
    // The time information of a later slice of the same block.
    void AdvanceTimeInfo(int frames);
    void FlushMIDIOutput(MIDI::IMIDITarget* target);
    // Events of the block timed within [first, first + frames), the last
    // slice taking every later one; counts from `next` on.
    void SendEvents(const DSP::CProcessBlock& block, int first, int frames, bool last);
    void ProcessSlice(const DSP::CProcessBlock& block, int first, int frames);
    // Host outputs from `written` on: a copy of output 0 when one output was
    // written, else silence.
    void FillMissingOutputs(const DSP::CProcessBlock& block, int written);

    CVSTHostParamsAdapter m_params;
    Abi::AEffect* m_effect;
    DSP::CProcessInfo m_processInfo;
    DSP::CIOConfiguration m_configuration;
    double m_sampleRate = 44100.0;
    int m_maxBlockSize = 0;
    DSP::CMultiChannelDelayLine m_bypassDelay;
    std::vector<float*> m_inputPointers;
    std::vector<float*> m_outputPointers;
    std::vector<DSP::CDynamicAudioStream> m_scratch;
    int m_allocatedInputs = 0;
    int m_allocatedOutputs = 0;
    std::unique_ptr<char[]> m_eventsRecord;
    std::unique_ptr<Abi::VstMidiEvent[]> m_midiEvents;
    CSpinLock m_lock;
    MIDI::IMIDITarget* m_midiOutput = nullptr;
    MIDI::CBufferMIDITarget m_midiBuffer;
    bool m_pluginBypasses = false;
    std::atomic<bool> m_wantsTimeInfo{false};
    Abi::VstTimeInfo m_timeInfo{};
    bool m_started = false;
    bool m_bypassed = false;
};

} // namespace Morvo::Audio::VSTHost
