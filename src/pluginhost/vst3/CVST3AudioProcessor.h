#pragma once

#include "core/events/ICommand.h"
#include "core/threads/CCriticalSection.h"
#include "core/threads/CLockableBool.h"
#include "core/threads/CMessageLoopThread.h"
#include "core/threads/TSingletonInstance.h"
#include "dsp/processing/CMultiChannelDelayLine.h"
#include "dsp/streams/CDynamicAudioStream.h"
#include "plugin/hosted/IAudioProcessor.h"
#include "pluginhost/vst3/CVST3BusBuffers.h"
#include "pluginhost/vst3/CVST3BusConfigurations.h"
#include "pluginhost/vst3/TVST3Ptr.h"
#include "pluginhost/vst3/abi/IAudioProcessor.h"
#include "pluginhost/vst3/abi/IEditController.h"

#include <atomic>
#include <memory>
#include <vector>

namespace Morvo::System
{
class ITimerProvider;
}

namespace Morvo::Audio::VST3Host
{

class CVST3HostParamsAdapter;
class EventList;
class ParameterChanges;

// The framework's audio processor over a hosted plug-in's component and
// audio processor. Initialize, Start, Stop, bypass and the parameters run on
// the thread that edits the plug-in, Process on the audio thread; both take
// the processing lock, so the plug-in's process is never called from two
// threads at once. While no blocks arrive, a periodic timer hands the
// parameter changes to the plug-in itself: it waits 1.5 s after the last
// block and then only tries the lock.
class CVST3AudioProcessor : public Plugin::IAudioProcessor
{
public:
    using MessageLoopUse = System::TSingletonInstance<System::CMessageLoopThread, System::CCriticalSection>;

    static constexpr int kTimerPeriodMs = 150;
    static constexpr int kIdleTakeOverMs = 1500;
    static constexpr int kDefaultBlockSize = 1024;
    static constexpr int kMaxMidiEvents = 2048;

    // Takes a reference on each plug-in interface (controller may be null)
    // and probes the busses. The parameter timer runs on `timers`, borrowed
    // until Shutdown; null takes a use of the process-wide message-loop
    // thread.
    CVST3AudioProcessor(ABI::IAudioProcessor* processor, ABI::IComponent* component,
                        ABI::IEditController* controller, System::ITimerProvider* timers = nullptr);
    CVST3AudioProcessor(const CVST3AudioProcessor&) = delete;
    CVST3AudioProcessor& operator=(const CVST3AudioProcessor&) = delete;
    ~CVST3AudioProcessor() override;

    const DSP::IProcessInfo& GetProcessInfo() const override;
    const DSP::IIOConfiguration& GetIOConfiguration() const override;
    int GetTailLength() const override;
    int GetLatency() const override;
    void Initialize(double sampleRate, const DSP::CProcessSettings& settings) override;
    bool Start() override;
    void Process(const DSP::CProcessBlock& block) override;
    void Reset() override {}
    bool Stop() override;
    bool SetBypass(bool bypassed) override;
    bool IsBypassed() const override;
    Params& GetParams() override;
    const ConstParams& GetConstParams() const override;
    void SetParamValue(int index, double value) override;

    // Removes the timer (no tick runs after it returns), cuts the parameter
    // collection off the controller and releases every plug-in interface.
    // Called by the plug-in adapter before it unloads the module; the
    // processor then answers 0 or nothing.
    void Shutdown();

    int GetBypassParamIndex() const { return m_bypassIndex; }
    int GetProgramChangeParamIndex() const { return m_programChangeIndex; }
    // The configuration index chosen by the last Initialize; -1 before.
    int GetIOConfigurationIndex() const { return m_configurationIndex; }
    // For the plug-in adapter: the normalised values and ids.
    CVST3HostParamsAdapter& GetParamsAdapter() { return *m_params; }

private:
    class CParameterTimer;

    void FindSpecialParameters();
    void OnTimer();
    // The parameter changes to send, or null when none: those whose value
    // moved since last sent, or all with `force`. Under the processing lock.
    ABI::IParameterChanges* CollectParameterChanges(bool force);
    // A process call of 0 samples carrying only parameter changes.
    void FlushParameterChanges(ABI::IParameterChanges* changes, ABI::ProcessContext& context);

    // Block processing: under the processing lock, on the audio thread.
    void ProcessLocked(const DSP::CProcessBlock& block);
    void MapInputs(const DSP::CProcessBlock& block);
    void MapOutputs(const DSP::CProcessBlock& block);
    // Handles the block's MIDI events timed within [p, p + r) from `next`
    // on; answers where the next sub-block goes on.
    int ReadMidi(const DSP::CProcessBlock& block, int next, int p, int r);
    void AddMappedPoint(int channel, int controller, ABI::int32 offset, double value);
    void AddPoint(ABI::ParamID id, ABI::int32 offset, double value);
    void SendOutputEvents(const DSP::CProcessBlock& block, int p);
    void FixUpOutputs(const DSP::CProcessBlock& block);
    DSP::CDynamicAudioStream& Scratch(int channel, int samples);

    std::unique_ptr<CVST3HostParamsAdapter> m_params;
    std::unique_ptr<CVST3BusConfigurations> m_configurations;
    const DSP::IIOConfiguration* m_configuration = nullptr;
    int m_configurationIndex = -1;
    TVST3Ptr<ABI::IAudioProcessor> m_processor;
    TVST3Ptr<ABI::IComponent> m_component;
    TVST3Ptr<ABI::IEditController> m_controller;
    TVST3Ptr<ABI::IMidiMapping> m_midiMapping;
    TVST3Ptr<EventList> m_inputEvents;
    TVST3Ptr<EventList> m_outputEvents;
    TVST3Ptr<ParameterChanges> m_inputChanges;
    TVST3Ptr<ParameterChanges> m_outputChanges;
    // Points added to the input changes for the next process call.
    bool m_hasInputPoints = false;
    CVST3BusBuffers m_inputBuses;
    CVST3BusBuffers m_outputBuses;
    int m_inputTotal = 0;
    int m_outputTotal = 0;
    double m_sampleRate = 0.0;
    int m_maxBlockSize = 0;
    int m_bypassIndex = -1;
    int m_programChangeIndex = -1;
    mutable std::atomic<bool> m_bypassed{false};
    bool m_started = false;
    std::vector<double> m_lastSent;
    std::vector<DSP::CDynamicAudioStream> m_scratch;
    // Per plug-in output channel: the last block wrote the host's stream in
    // place rather than a scratch stream.
    std::vector<bool> m_outputDirect;
    DSP::CMultiChannelDelayLine m_delayLine;
    ABI::ProcessContext m_context{};
    // Its flag: blocks are arriving, so the timer keeps away.
    System::CLockableBool m_processingLock;
    std::atomic<bool> m_processed{false};
    std::atomic<bool> m_initialized{false};
    std::atomic<int> m_idleTicks{0};
    MessageLoopUse m_messageLoop;
    System::ITimerProvider* m_timers = nullptr;
    std::unique_ptr<CParameterTimer> m_timer;
};

} // namespace Morvo::Audio::VST3Host
