#pragma once

#include "core/containers/TCollection.h"
#include "core/containers/TConstVectorMux.h"
#include "core/events/TCommand.h"
#include "core/events/TValue.h"
#include "core/serialization/CIncrementalHistoryManager.h"
#include "core/serialization/ISerializable.h"
#include "core/strings/CCharString.h"
#include "core/threads/CAtomicRecursiveLock.h"
#include "core/threads/CCriticalSection.h"
#include "core/threads/CLockableBool.h"
#include "core/threads/CMTEventProvider.h"
#include "core/threads/CMessageLoop.h"
#include "core/threads/CPublishLock.h"
#include "dsp/descriptions/CFilterProductInfo.h"
#include "dsp/descriptions/CParamInfo.h"
#include "dsp/processing/CBlockSlicer.h"
#include "dsp/processing/CFilterBypassManager.h"
#include "dsp/processing/CProcessSettings.h"
#include "dsp/properties/CFilterPropertiesVariations.h"
#include "plugin/capture/CMTCaptureParam.h"
#include "plugin/capture/CaptureObjectFactoryCollections.h"
#include "plugin/midi/CMIDIController.h"
#include "plugin/object/CAudioPluginDescriptor.h"
#include "plugin/object/CGUIConnections.h"
#include "plugin/object/CustomValueInterfaces.h"
#include "plugin/output/COutputDataSync.h"
#include "plugin/presets/IPresetsManager.h"
#include "plugin/presets/ScanPresets.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace Morvo::Core
{
class IMessageLog;
} // namespace Morvo::Core

namespace Morvo::Serialization
{
class CXmlBaseDataObject;
} // namespace Morvo::Serialization

namespace Morvo::Audio::MIDI
{
class IConstMIDIEvent;
class IMIDIEvent;
} // namespace Morvo::Audio::MIDI

namespace Morvo::Audio::Plugin
{

class IAudioPluginModel;
class IMIDICCMessage;
class IPluginGUI;
class IStaticSettings;

// The host-independent plug-in object: it owns the effect, shows its inputs
// and outputs as thread-safe objects, puts "Bypass" in front of the effect's
// parameters, and runs its timers on a private message-loop thread.
//
// Threads: the host's audio thread calls GetPropertyChanges,
// CommitPropertyChanges, LockProcessing/UnlockProcessing and SyncOutputs
// without waiting; the host's user-interface thread everything else.
// Outputs published on the audio thread reach their listeners from the
// output timer's thread or the editor's (NotifyOutputs), never from the
// audio thread.
// Values reaching the effect are normalised to their descriptions (a NaN is
// the default, then clamped, integers rounded); the host's objects keep
// what they were given.
class CAudioPluginInternalsBase : public virtual Serialization::ISerializable, public virtual IPresetsManager
{
public:
    using ParamsInfo = Containers::IConstVector<DataModel::Objects::IConstParamInfo>;

    // Owns the descriptor's effect and editor from now on; `staticSettings`
    // is borrowed and must outlive the object.
    CAudioPluginInternalsBase(const CAudioPluginDescriptor& descriptor, IStaticSettings* staticSettings);
    CAudioPluginInternalsBase(const CAudioPluginInternalsBase&) = delete;
    CAudioPluginInternalsBase& operator=(const CAudioPluginInternalsBase&) = delete;
    virtual ~CAudioPluginInternalsBase();

    // Once, after construction: one host object per input parameter
    // ("Bypass" first) and per output parameter; both notifiers may be null.
    void SetHostParams(IPluginGUIConnections::InputParams* inputs,
                       IPluginGUIConnections::OutputParams* outputs, Core::ICommand* changeNotifier,
                       Core::ICommand* outputNotifier);
    // A host whose input objects call PostParamChange after every value
    // they store lets render skip reading them in blocks where none was
    // posted; without it every block reads them all.
    void SetParamChangesPosted(bool posted) { m_hostPostsChanges = posted; }
    // From any thread, after the value is stored.
    void PostParamChange() { m_paramsPosted.store(true, std::memory_order_release); }
    void Initialize(double sampleRate, const DSP::CProcessSettings& settings);
    // Counts the initialisations, under the processing lock: a host
    // adapter keeps what it takes of the effect's configuration until the
    // count moves.
    uint32_t GetInitializationCount() const { return m_initializations; }
    void Stop();
    // Idempotent.
    void Close();

    void LockProcessing();
    void UnlockProcessing();
    // Render's entry: re-initialisation (Initialize, Stop) holds the
    // processing lock for real, render only tries it, so the audio thread
    // never waits. False: the block meets a re-initialisation and must be
    // answered without touching the effect.
    bool TryLockRender() { return m_processingLock.TryLock(); }
    void UnlockRender() { m_processingLock.Unlock(); }
    // Holds the output objects as their readers do: a render meanwhile
    // skips publishing them (and retries), it never waits.
    void LockOutputs() { m_outputsLock.Lock(); }
    void UnlockOutputs() { m_outputsLock.Unlock(); }

    // The input changes of one block, null when nothing changed. The caller
    // sets the bypass, then asks, processes the block with them and commits.
    // The first block after an initialisation gets null: what changed before
    // it is in force from its first sample, bypass included.
    // With `frames`, the changes cover that many frames, fewer than
    // `samplesCount` where a continuous parameter's ramp ends inside the
    // block: the caller processes those, commits, and asks again for the
    // rest. Without it such a ramp ends at the block's end.
    const DSP::IConstFilterPropertiesVariations* GetPropertyChanges(int samplesCount, int* frames = nullptr);
    void CommitPropertyChanges() { m_properties.Commit(); }
    // A host block through the bypass manager on the audio thread, `silent`
    // on its silent path: asks for the changes, processes under the
    // processing lock and commits, in pieces where a ramp ends inside the
    // block, so that a ramp lasts its own time whatever the block size and
    // the block's rest holds the target. A block that carries changes of
    // its own goes whole.
    void ProcessBlock(const DSP::CProcessBlock& block, bool silent);
    // Hands collected changes to the effect at once.
    void ApplyPropertyChanges();
    // The effect's latency for the host's main thread. Before the first
    // block after an initialisation, settings made since then are handed to
    // the effect first (render is not running yet), so that the answer
    // holds from the first sample.
    int GetLatency();
    // Run on the plug-in's own timer thread every output period, for work
    // the audio thread leaves to another thread; null for none.
    void SetDeferredWork(Core::ICommand* work) { m_deferredWork.store(work); }
    // From render, after a block: true when the effect's latency differs
    // from the last one reported, which `latency` then holds.
    bool TakeLatencyChange(int& latency)
    {
        // Looked at before it is taken: most blocks change nothing.
        if (!m_latencyMayHaveChanged.load(std::memory_order_relaxed))
        {
            latency = m_latency.load();
            return false;
        }
        return TakeLatency(latency);
    }

    DSP::IOutputDataSync* GetOutputDataSync();
    void AdvanceOutputDataSync(int samples);
    void BeginProcessing();
    void EndProcessing();
    // Publishes the effect's outputs into the output objects and marks what
    // changed; nothing is notified here unless `wait`, which only threads
    // other than the audio thread may ask for. Without waiting it takes no
    // lock (the audio thread's call): false when readers held the outputs,
    // and nothing was published.
    bool SyncOutputs(bool wait);
    // Fires the listeners of outputs published since the last call: private
    // output parameters, strings, curves, surfaces and custom values. Off
    // the audio thread: the output timer calls it every period, an attached
    // editor every 10 ms (the connections' outputs command).
    void NotifyOutputs();

    // Every host input parameter and input object at its description's
    // default; the preset name, path and index stay.
    void ApplyBuiltInDefaults();

    // The plug-in state: names, MIDI settings, inputs, the effect's internal
    // state, the model and the editor. Writing fails when a write fails;
    // reading always succeeds, a missing part going back to its default
    // (kept in an incremental stream).
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;
    // The host chunk's entry points: without the saveState option nothing is
    // written (and that succeeds).
    bool SaveState(Serialization::IWriteDataStream& stream) const;
    bool LoadState(const Serialization::IReadDataStream& stream);
    // A whole state document from a host chunk or a preset file, checked
    // first (root "Preset", a version this build reads) and taken only whole:
    // when a value in it is no number of its type the state read so far is
    // put back as it was. False with `error` naming the first problem.
    // A document that sets none of the parameters is refused. After a load
    // `log` (may be null) warns of each name the document holds that no
    // parameter has, and of the parameters it does not set (which take their
    // defaults) in one message.
    bool LoadStateDocument(Serialization::CXmlBaseDataObject& document, std::string& error,
                           Core::IMessageLog* log = nullptr);

    // The presets (factory presets first, then user presets).
    Presets& GetPresets() override;
    const FolderView& GetPresetsFolder() const override { return m_factoryFolder; }
    Presets& GetUserPresets() override { return m_userPresets; }
    const FolderView& GetUserPresetsFolder() const override { return m_userFolder; }
    void RefreshPresets() override;
    char* GetCurrentPresetName() const override;
    char* GetCurrentPresetFilePath() const override;
    void PreviousPreset() override;
    void NextPreset() override;
    Core::IEventProvider* GetEventProvider() override { return &m_presetsEvent; }
    bool SavePreset(const char* path) override;
    bool LoadPreset(const char* path) override;
    // Without a user presets folder: false, nothing written.
    bool SaveAsDefault() override;
    bool LoadDefault() override;
    // Without a user presets folder: nothing.
    void DeleteDefault() override;
    // The preset with this global number becomes current: name and bank.
    void SetCurrentPresetIndex(int index);
    // Applies the current preset, wrapping the index around the presets.
    void ApplyCurrentPreset();
    // A MIDI program change; negative values select nothing.
    void SelectProgram(int bank, int program);
    // MIDI on the host's audio thread. An incoming event may record a
    // program change (applied later by the program-change timer or the GUI
    // idle command) and moves the host's input parameters mapped to its
    // controller; true when it was a controller change reaching them, the
    // message then holding it.
    bool ProcessMIDIInput(const MIDI::IConstMIDIEvent& event, IMIDICCMessage& message);
    // Fills a controller change for this output parameter when it is MIDI
    // enabled and its value moved since the last one sent.
    bool GetMIDIOutput(int index, MIDI::IMIDIEvent& event);
    double MIDIValueToParamValue(int index, int midiValue) const;
    int ParamValueToMIDIValue(int index, double value) const;

    const IPreset* GetDefaultPreset() const { return m_defaultPreset; }
    int GetCurrentPresetIndex() const { return m_presetIndex; }
    int GetCurrentBank() const { return m_currentBank; }

    const DSP::IConstFilterProductInfo& GetProductInfo() const;
    void GetDefaultChannelCounts(int& inputs, int& outputs) const;
    AudioInitSettings GetAudioInitSettings() const;
    Core::IEventProvider& GetStateChangedEvent() { return m_stateChanged; }
    const CAudioPluginOptions& GetOptions() const { return m_options; }
    System::CMessageLoop& GetMessageLoop() { return m_messageLoop; }
    bool IsLoadingState() const { return m_loadingState; }

    const ParamsInfo& GetInputParamsInfo() const { return m_inputParamsInfo; }
    const ParamsInfo& GetOutputParamsInfo() const { return *m_outputParamsInfo; }
    DSP::CFilterBypassManager& GetBypassManager() { return m_bypassManager; }
    // Set by a host adapter whose render-side sync found the outputs busy.
    void SetOutputsRetry(bool retry) { m_outputsRetry = retry; }
    CMIDIController& GetMIDIController() { return m_midiController; }
    const IPluginGUIConnections& GetConnections() const { return m_connections; }
    DSP::IFilter* GetEffect() const { return m_effect; }
    // The editor the descriptor brought (owned), or null.
    IPluginGUI* GetEditor() const { return m_editor; }
    bool IsInitialized() const { return m_initialized; }
    bool IsClosed() const { return m_closed; }
    // Registered timers: input sync, output, program change (null when not).
    Core::ICommand* GetTimer(int index) const { return m_timers[index]; }

protected:
    void SetCurrentPreset(const char* name, const char* path, int index);

    // Timer and listener callbacks, on the message-loop thread or the
    // thread that changes the global settings.
    void SyncInputObjects();
    void OnOutputTimer();
    void OnProgramChangeTimer();
    void OnGUIIdle();
    void OnInputCCSettingsChanged();
    void OnOutputCCSettingsChanged();
    void OnOutputRefreshRateChanged();
    void PublishOutputs();

private:
    // The changes for a block of `samples`: parameters on a ramp move their
    // share of it; 0 samples puts every parameter at its target at once.
    // `frames` as for GetPropertyChanges.
    const DSP::IConstFilterPropertiesVariations* CollectPropertyChanges(int samples = 0, int* frames = nullptr);
    void NotifyStateChanged() { m_stateChanged.Notify(); }
    bool HasInputObjects() const;
    bool HasOutputObjects() const;
    void ForEachInputEvent(Core::ICommand* listener, bool add);
    void SyncOutputObjects();
    // TakeLatencyChange once settings may have moved the latency.
    bool TakeLatency(int& latency);
    void KeepOutputValues();
    void UpdateChannelValues(const DSP::CProcessSettings& settings);
    void InitializeCustomValues();
    void SetProperties(int capacity);
    bool WriteInputs(Serialization::IWriteDataStream& stream) const;
    void ReadInputs(const Serialization::IReadDataStream& stream, int version);
    void ReadMIDISettings(const Serialization::IReadDataStream& stream);
    // The warnings of a load: names no parameter has, then the parameters
    // not `present` in one message.
    void LogStateGaps(Core::IMessageLog& log, const std::vector<bool>& present,
                      const std::vector<std::string>& unknown) const;
    void BuildFactoryPresets();
    int GetFactoryCount() const;
    IPreset* PresetAt(int number) const;
    Core::CCharString DefaultPresetPath() const;

    DSP::IFilter* m_effect;
    IPluginGUI* m_editor;
    DSP::CFilterBypassManager m_bypassManager;
    CoreUtilities::TCollection<DataModel::Objects::CParamInfo, DataModel::Objects::IConstParamInfo>
        m_bypassParam;
    Containers::TConstVectorMux<DataModel::Objects::IConstParamInfo> m_inputParamsInfo;
    const ParamsInfo* m_outputParamsInfo;
    CGUIConnections m_connections;
    std::unique_ptr<IAudioPluginModel> m_model;
    std::unique_ptr<DSP::CFilterProductInfo> m_productInfo;
    CMIDIController m_midiController;
    Core::TValue<bool, System::CMTEventProvider> m_midiInputDefault{true};
    Core::TValue<bool, System::CMTEventProvider> m_midiOutputDefault{true};
    Core::TValue<int, System::CMTEventProvider> m_inputsCount{0};
    Core::TValue<int, System::CMTEventProvider> m_outputsCount{0};
    Core::TValue<int, System::CMTEventProvider> m_inputBusesCount{0};
    Core::TValue<int, System::CMTEventProvider> m_outputBusesCount{0};
    Core::TValue<double, System::CMTEventProvider> m_sampleRate{0.0};
    Core::TValue<double, System::CMTEventProvider> m_maxBlockSize{0.0};
    std::vector<int> m_lastMIDIValues;
    // Written on the audio thread, read by the program-change timer.
    std::atomic<int> m_currentBank{0};
    std::atomic<int> m_bankSelectMSB{-1};
    std::atomic<int> m_bankSelectLSB{-1};
    std::atomic<int> m_pendingProgram{-1};
    std::atomic<int> m_pendingProgramFlag{0};
    std::atomic<int> m_pendingBankFlag{0};
    Serialization::CIncrementalHistoryManager m_history;
    IStaticSettings* m_staticSettings;
    DSP::CFilterPropertiesVariations m_properties;
    std::atomic<bool> m_outputsRetry{false};
    Core::CCharString m_presetName;
    Core::CCharString m_presetPath;
    int m_presetIndex = -1;
    System::CCriticalSection m_inputObjectsLock;
    // Render only tries it, every block: an atomic lock costs it least.
    mutable System::CAtomicRecursiveLock m_processingLock;
    System::CPublishLock m_outputsLock;
    mutable System::CCriticalSection m_presetsLock;
    bool m_processingLockNeeded = false;
    uint32_t m_initializations = 0;
    System::CMTEventProvider m_presetsEvent;
    CMTInputCurves m_inputCurves;
    CMTInputStrings m_inputStrings;
    CMTInputSurfaces m_inputSurfaces;
    CMTInputCustomProperties m_inputCustomProperties;
    DataModel::Objects::CMTCaptureParams m_privateOutputs;
    // Per private output: stored since the last NotifyOutputs.
    std::unique_ptr<std::atomic<bool>[]> m_privateOutputsChanged;
    std::atomic<bool> m_outputsToNotify{false};
    Core::TCommand<CAudioPluginInternalsBase> m_notifyOutputsCommand{this, &CAudioPluginInternalsBase::NotifyOutputs};
    CMTOutputCurves m_outputCurves;
    CMTOutputStrings m_outputStrings;
    CMTOutputSurfaces m_outputSurfaces;
    CMTOutputCustomProperties m_outputCustomProperties;
    Core::TCommand<CAudioPluginInternalsBase> m_onInputCCSettings{
        this, &CAudioPluginInternalsBase::OnInputCCSettingsChanged};
    Core::TCommand<CAudioPluginInternalsBase> m_onOutputCCSettings{
        this, &CAudioPluginInternalsBase::OnOutputCCSettingsChanged};
    Core::TCommand<CAudioPluginInternalsBase> m_onRefreshRate{
        this, &CAudioPluginInternalsBase::OnOutputRefreshRateChanged};
    Core::ICommand* m_changeNotifier = nullptr;
    // Read by the output timer's thread.
    std::atomic<Core::ICommand*> m_outputNotifier{nullptr};
    std::atomic<Core::ICommand*> m_deferredWork{nullptr};
    DSP::COutputDataSync m_outputDataSync;
    CAudioPluginOptions m_options;
    System::CMessageLoop m_messageLoop;
    Core::ICommand* m_timers[3] = {nullptr, nullptr, nullptr};
    Core::TCommand<CAudioPluginInternalsBase> m_stateChangedForwarder{
        this, &CAudioPluginInternalsBase::NotifyStateChanged};
    Core::TCommand<CAudioPluginInternalsBase> m_guiIdleCommand{this, &CAudioPluginInternalsBase::OnGUIIdle};
    System::CMTEventProvider m_stateChanged;
    std::atomic<bool> m_processedBlock{false};
    System::CLockableBool m_processingActivity{true};
    int m_idleTicks = 0;
    bool m_closed = false;
    std::atomic<bool> m_loadingState{false};
    std::atomic<bool> m_initialized{false};
    IPluginGUIConnections::InputParams* m_hostInputs = nullptr;
    IPluginGUIConnections::OutputParams* m_hostOutputs = nullptr;
    bool m_propertiesSent = false;
    // Until the first block after an initialisation, changes are settings
    // made before playback: they take effect at once, without a ramp.
    std::atomic<bool> m_firstBlockPending{true};
    // A continuous parameter's change is spread over at least m_rampFrames
    // (10 ms), however short the host's blocks: per parameter the value it
    // goes to and the frames left until it gets there.
    int m_rampFrames = 1;
    // The pieces of a block in which a ramp ends; sized at Initialize.
    DSP::CBlockSlicer m_slicer;
    std::vector<double> m_rampTargets;
    std::vector<int> m_rampFramesLeft;
    bool m_rampsUnderWay = false;
    bool m_hostPostsChanges = false;
    std::atomic<bool> m_paramsPosted{true};
    std::atomic<int> m_latency{0};
    // Set whenever settings reach the effect, the only way its latency
    // changes; render asks the effect only then.
    std::atomic<bool> m_latencyMayHaveChanged{true};
    std::unique_ptr<Containers::IVector<IPreset>> m_factoryPresets;
    PresetsFolder m_factoryFolder{"Factory Presets"};
    PresetFiles m_userPresets;
    PresetsFolder m_userFolder{"User Presets"};
    std::vector<int> m_userGroupStarts;
    IPreset* m_defaultPreset = nullptr;
};

} // namespace Morvo::Audio::Plugin
