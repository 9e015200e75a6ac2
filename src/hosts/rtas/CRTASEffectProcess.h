#pragma once

#include "core/containers/TDynamicVector.h"
#include "core/events/TCommand.h"
#include "core/midi/CMIDIEvent.h"
#include "core/strings/CCharString.h"
#include "core/threads/CCriticalSection.h"
#include "dsp/streams/CAudioStream.h"
#include "dsp/streams/CAudioStreams.h"
#include "hosts/rtas/CRTASParamsAdapter.h"
#include "plugin/midi/IMIDICCMessage.h"
#include "plugin/object/CAudioPluginInternals.h"
#include "rtaskit/CEffectMIDIOtherBufferedNode.h"
#include "rtaskit/CEffectMIDIRTASBufferedOutputNode.h"
#include "rtaskit/CEffectProcessMIDI.h"
#include "rtaskit/CEffectProcessRTAS.h"
#include "rtaskit/CTransportAccessor.h"

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace MorvoExt::RTASPlugin
{

class CRTASPluginControl;
class CRTASPluginViewHelper;

// One instance of the plug-in as the host sees it: the plug-in object built
// from the product hooks, its parameters as host controls ("Bypass" is the
// kit's master bypass, control 1; input parameter i is control i + 1, the
// outputs follow), and the plug-in state in a chunk of its own.
//
// Chunk, initialisation and rate calls come from the host's main thread;
// the chunk lock guards only the cached chunk text.
class CRTASEffectProcess : public RTASKit::CEffectProcessMIDI, public RTASKit::CEffectProcessRTAS
{
public:
    static constexpr int kMIDIPacketCount = 1024;
    static constexpr int kBlockMIDIEventCount = 2048;

    // Builds the plug-in object from the product hooks, initialised at
    // 44100 Hz, and registers the state chunk.
    CRTASEffectProcess();
    ~CRTASEffectProcess() override;

    int32_t Initialize() override;
    void CreateControls() override;
    void SetSampleRate(double rate) override;
    int32_t ReservedQuery() override;
    int32_t GetChunkSize(RTASKit::FourCC id, uint32_t* size) override;
    int32_t GetChunk(RTASKit::FourCC id, RTASKit::SChunkHeader* chunk) override;
    int32_t SetChunk(RTASKit::FourCC id, const RTASKit::SChunkHeader* chunk) override;
    int32_t CompareChunk(const RTASKit::SChunkHeader* chunk, bool* equal) override;
    int32_t GetLatency(int32_t* samples) override;
    int32_t SetControlValue(int32_t number, int32_t L) override;
    // 'PcTL': the controls in pages of eight, built on the first request.
    int32_t GetResource(RTASKit::FourCC type, const void** data, uint32_t* bytes) override;
    // One block on the host's audio thread: MIDI in, the effect through the
    // bypass manager, outputs published. Allocates nothing, never waits.
    void RenderAudio(float** inputs, float** outputs, int32_t n) override;
    // The editor view: without an editor the kit's answers stand.
    int32_t GetViewRect(RTASKit::SRect16* rect) override;
    void SetViewPort(RTASKit::Port port) override;
    RTASKit::CPlugInView* CreateCustomView() override;

    Morvo::Audio::Plugin::CAudioPluginInternals& GetPlugin() { return m_plugin; }
    // Null when the plug-in object has no editor.
    CRTASPluginViewHelper* GetViewHelper() const { return m_viewHelper.get(); }
    CRTASParamsAdapter& GetInputAdapters() { return m_inputs; }
    CConstRTASParamsAdapter& GetOutputAdapters() { return m_outputs; }
    RTASKit::FourCC GetChunkID() const { return m_chunkId; }
    // Process-info index of the current configuration, -1 for the default.
    int GetConfigurationIndex() const { return m_configurationIndex; }
    bool HasSideChain() const { return m_sideChain; }
    int GetOutputFillCount() const { return m_outputFillCount; }
    int GetInputStreamCount() const { return m_inputStreamCount; }
    int GetOutputStreamCount() const { return m_outputStreamCount; }
    const Morvo::Audio::DSP::CAudioStream& GetInputStream(int i) const { return m_inputStreams[size_t(i)]; }
    const Morvo::Audio::DSP::CAudioStream& GetOutputStream(int i) const { return m_outputStreams[size_t(i)]; }
    // The MIDI input of the block being rendered (emptied at its end).
    const Morvo::Containers::IConstVector<Morvo::Audio::MIDI::IConstMIDIEvent>& GetBlockMIDIEvents() const
    {
        return m_blockEventsView;
    }
    // A refresh whose outputs were busy waits for the next block.
    bool IsOutputsRetryPending() const { return m_outputsRetry; }
    RTASKit::CEffectMIDIOtherBufferedNode* GetMIDIInputNode() const { return m_midiIn.get(); }
    RTASKit::CEffectMIDIRTASBufferedOutputNode* GetMIDIOutputNode() const { return m_midiOut.get(); }
    RTASKit::CTransportAccessor* GetTransportAccessor() const { return m_transport.get(); }

private:
    // The plug-in state as compact XML; false when it cannot be written.
    bool WriteStateText(Morvo::Core::CCharString& text);
    void ReadMIDIInput(int32_t n);
    // The block's packets, once ReadMIDIInput found some.
    void ReadMIDIPackets(int32_t n);
    // What render takes of the effect's configuration, again after each
    // initialisation of the plug-in object (under the render lock).
    void TakeRenderLayout(Morvo::Audio::DSP::IFilter& effect);
    // Whether the stream tables point where this block's would: most hosts
    // hand the same buffers every block, and nothing else moves them.
    [[gnu::always_inline]] inline bool StreamsPointAt(const float* const* reads, int mainCount, bool sideChain,
                                                      float* const* outputs, int written, int32_t n) const;
    // Points the tables at the block's reads, zeros, outputs and scratch.
    void PointStreams(const float* const* reads, int mainCount, bool sideChain, float* const* outputs,
                      int written, int32_t n);
    // The host's buffer, or its copy in `row` of the clean inputs with every
    // non-finite sample made 0 (one NaN would stay in the filters for good)
    // and every other one held to ±1000 (+60 dBFS).
    const float* FiniteInput(const float* buffer, int row, int32_t n);
    // The same for a block's main inputs and, when `sideChain`, the side
    // chain after them, in place in `buffers` (null where no copy fits):
    // true when all of them are silent.
    [[gnu::always_inline]] inline bool FiniteInputs(const float** buffers, int mainCount, bool sideChain,
                                                    int32_t n);
    // FiniteInputs for a block with a sample beyond the limit: `count`
    // inputs, each copied where it must be.
    bool CleanInputs(const float** buffers, int mainCount, int count, int32_t n);
    void PushOutputs();
    void CreateMIDINodes();
    void OnStateChanged();
    // The parameter events render left to another thread.
    void FlushParamEvents();
    // A controller message as one non-negative number and back.
    static int32_t PackControllerMessage(const Morvo::Audio::Plugin::IConstMIDICCMessage& message);
    static void UnpackControllerMessage(int32_t packed, Morvo::Audio::Plugin::IMIDICCMessage& message);

    // Counts the module's live processes; the last one to go takes the
    // module's windows and window classes with it. First, so that it goes
    // after the plug-in object and its editor.
    struct SInstanceCount
    {
        SInstanceCount();
        ~SInstanceCount();
        SInstanceCount(const SInstanceCount&) = delete;
        SInstanceCount& operator=(const SInstanceCount&) = delete;
    };
    SInstanceCount m_instanceCount;
    Morvo::Audio::Plugin::CAudioPluginInternals m_plugin;
    // Gone before the plug-in object closes, which deletes the editor.
    std::unique_ptr<CRTASPluginViewHelper> m_viewHelper;
    CRTASParamsAdapter m_inputs;
    CConstRTASParamsAdapter m_outputs;
    RTASKit::FourCC m_chunkId;
    Morvo::System::CCriticalSection m_chunkLock;
    Morvo::Core::CCharString m_chunkText;
    // Sized for the largest configuration the effect lists, so a change of
    // configuration never outgrows them.
    std::unique_ptr<Morvo::Audio::DSP::CAudioStream[]> m_inputStreams;
    std::unique_ptr<Morvo::Audio::DSP::CAudioStream[]> m_outputStreams;
    int m_inputStreamCount = 0;
    int m_outputStreamCount = 0;
    struct SRenderLayout
    {
        const Morvo::Audio::DSP::IFilter* effect = nullptr;
        uint32_t initialization = 0;
        // Streams of the configuration, bounded by the tables.
        int inCount = 0;
        int outCount = 0;
        int sideChainChannels = 0;
        // A configuration without outputs passes the host's inputs through.
        bool passThrough = false;
        Morvo::Audio::DSP::IOutputDataSync* sync = nullptr;
        // The plug-in object's own sync, advanced by render.
        bool ownSync = false;
    };
    SRenderLayout m_layout;
    // Where the stream tables were last pointed; 0 frames for nowhere.
    struct SStreamsPointed
    {
        int32_t frames = 0;
        int mainCount = 0;
        bool sideChain = false;
        int written = 0;
        const float* reads[RTK_MAX_CHANNELS + 1] = {};
        float* outputs[RTK_MAX_CHANNELS] = {};
    };
    SStreamsPointed m_pointed;
    // Views over the stream tables, as many as the layout reads.
    std::optional<Morvo::Audio::DSP::CAudioStreams> m_inputView;
    std::optional<Morvo::Audio::DSP::CAudioStreams> m_outputView;
    float m_zeroSample = 0.0f;
    float m_scratchSample = 0.0f;
    // One row of the largest block per input stream and one for the side
    // chain, sized when the process is initialised.
    std::unique_ptr<float[]> m_cleanInputs;
    size_t m_cleanCapacity = 0;
    int32_t m_cleanStride = 0;
    std::unique_ptr<RTASKit::CEffectMIDIOtherBufferedNode> m_midiIn;
    std::unique_ptr<RTASKit::CEffectMIDIRTASBufferedOutputNode> m_midiOut;
    std::unique_ptr<RTASKit::CTransportAccessor> m_transport;
    bool m_midiNodes = false;
    RTASKit::SMIDIPacket m_midiPackets[kMIDIPacketCount] = {};
    Morvo::Audio::MIDI::CMIDIEvent m_midiOutputEvent;
    Morvo::Audio::MIDI::CMIDIEvent m_midiInputEvent;
    Morvo::Core::TDynamicVector<Morvo::Audio::MIDI::CMIDIEvent> m_blockMIDIEvents;
    // The block events as the process block hands them on.
    class CBlockEvents : public Morvo::Containers::IConstVector<Morvo::Audio::MIDI::IConstMIDIEvent>
    {
    public:
        explicit CBlockEvents(const Morvo::Core::TDynamicVector<Morvo::Audio::MIDI::CMIDIEvent>& events)
            : m_events(events)
        {
        }
        int GetCount() const override { return m_events.GetCount(); }
        const Morvo::Audio::MIDI::IConstMIDIEvent& Get(int index) const override { return m_events[index]; }

    private:
        const Morvo::Core::TDynamicVector<Morvo::Audio::MIDI::CMIDIEvent>& m_events;
    };
    CBlockEvents m_blockEventsView{m_blockMIDIEvents};
    // The last controller message render saw, packed, for FlushParamEvents;
    // -1 when none is waiting.
    std::atomic<int32_t> m_lastControllerMessage{-1};
    bool m_outputsRetry = false;
    // The rate the plug-in object was last initialised with, for render.
    std::atomic<double> m_renderSampleRate{0.0};
    int m_outputFillCount = 0;
    bool m_sideChain = false;
    int m_configurationIndex = -1;
    // Index = parameter index; only between the control hook and the end of
    // initialisation.
    std::vector<CRTASPluginControl*> m_controlTable;
    std::unique_ptr<uint16_t[]> m_pageTable;
    uint32_t m_pageTableBytes = 0;
    std::unique_ptr<Morvo::Core::TCommand<CRTASEffectProcess>> m_stateListener;
    Morvo::Core::TCommand<CRTASEffectProcess> m_flushParamEvents{this, &CRTASEffectProcess::FlushParamEvents};
};

} // namespace MorvoExt::RTASPlugin
