/*
 * Joins the plug-in object to the host kit's effect process. The constructor opens the plug-in and
 * wraps its parameters in adapters, CreateControls builds the kit's controls on those adapters,
 * and Initialize picks the channel layout, sizes the buffers and gives the controls their starting
 * values. Inputs and then outputs share one row of control numbers starting at 1, and the first
 * input is the bypass. CreateControls has to run before Initialize, which reads the control table
 * it fills and then empties it.
 */
#include "hosts/rtas/CRTASEffectProcess.h"

#include "core/threads/ModuleWindows.h"
#include "dsp/io/IOConfigurationFunctions.h"
#include "dsp/io/IProcessInfo.h"
#include "dsp/processing/IFilter.h"
#include "hosts/rtas/CRTASPluginControl.h"
#include "hosts/rtas/CRTASPluginViewHelper.h"
#include "hosts/rtas/HostIOConfiguration.h"
#include "hosts/rtas/RTASProduct.h"
#include "plugin/midi/CMIDICCMessage.h"
#include "plugin/object/IPluginGUI.h"
#include "rtaskit/CPluginControl_OnOff.h"
#include "rtaskit/StemFormats.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace MorvoExt::RTASPlugin
{

namespace
{

using Morvo::Audio::DSP::CProcessSettings;
using Morvo::Audio::DSP::IIOConfiguration;

constexpr RTASKit::FourCC kBypassId = RTASKit::MakeFourCC('b', 'y', 'p', 'a');
constexpr const char* kStateChunkName = "Ombrel Audio Plugin State";
// What the library passes for its own MIDI connection chunk.
constexpr int32_t kStateChunkValue = -152;
constexpr double kInitialSampleRate = 44100.0;
constexpr int kDefaultMaxBlockSize = 32;
constexpr int32_t kMIDIInputBufferBytes = 8192;
constexpr int32_t kAllChannels = 0xFFFF;

// Callers pass -1 for figures they don't state: the constructor has no layout yet, and
// SetSampleRate gives no new block size or channel counts.
CProcessSettings MakeSettings(bool resetProperties, int maxBlockSize, int variationsCapacity, int configuration,
                              int inputs, int outputs)
{
    CProcessSettings settings;
    settings.resetProperties = resetProperties;
    settings.maxBlockSize = maxBlockSize;
    settings.variationsCapacity = variationsCapacity;
    settings.ioConfigurationIndex = configuration;
    settings.inputsCount = inputs;
    settings.outputsCount = outputs;
    return settings;
}

int SumOfBuses(const Morvo::Containers::IConstVector<Morvo::Audio::DSP::IBusInfo>& buses, int count)
{
    // Adds the channels of the first count buses, or of all when there are fewer. Buses of 2, 1
    // and 2 channels with a count of 2 give 3.
    int channels = 0;
    for (int b = 0; b < std::min(count, buses.GetCount()); ++b)
        channels += buses.Get(b).GetChannelsCount();
    return channels;
}

std::atomic<int> liveProcesses{0};

} // namespace

CRTASEffectProcess::SInstanceCount::SInstanceCount()
{
    ++liveProcesses;
}

CRTASEffectProcess::SInstanceCount::~SInstanceCount()
{
    // The decrement and the test are one atomic step, so of several instances ending together just
    // one sees zero. If a new instance comes later, the count rises from zero and the release
    // happens again after it.
    if (--liveProcesses == 0)
        Morvo::System::ReleaseModuleWindows();
}

CRTASEffectProcess::CRTASEffectProcess()
    : m_plugin(MakeRTASPluginDescriptor()), m_chunkId(GetRTASProductHooks().getMakerCode())
{
    // The plug-in object takes its processing lock itself, after a lock of
    // its own: taking it around the call would invert that order.
    m_plugin.Initialize(kInitialSampleRate, MakeSettings(true, -1, 2, -1, -1, -1));
    // Relaxed order makes the number itself safe to read from another thread, but promises nothing
    // about the writes around it.
    m_renderSampleRate.store(kInitialSampleRate, std::memory_order_relaxed);

    DefineChunk(m_chunkId, kStateChunkName, kStateChunkValue);

    if (const Morvo::Audio::DSP::IFilter* effect = m_plugin.GetEffect()) {
        // The stream arrays are made once, before any layout is chosen, so they are sized by the
        // largest counts. Initialize uses the same input count for its sample buffer.
        GetLargestChannelCounts(effect->GetProcessInfo(), m_inputStreamCount, m_outputStreamCount);
        if (m_inputStreamCount > 0)
            m_inputStreams.reset(new Morvo::Audio::DSP::CAudioStream[size_t(m_inputStreamCount)]);
        if (m_outputStreamCount > 0)
            m_outputStreams.reset(new Morvo::Audio::DSP::CAudioStream[size_t(m_outputStreamCount)]);
    }

    auto& controller = m_plugin.GetMIDIController();
    const int inputCount = m_plugin.GetInputParamsInfo().GetCount();
    // With 10 inputs the inputs take the numbers 1 to 10 and the outputs start at 11.
    // SetControlValue undoes this mapping and must change along with it.
    FillRTASParamAdapters(m_inputs, m_plugin.GetInputParamsInfo(), this, &controller.GetInputSettings(), 1);
    FillRTASParamAdapters(m_outputs, m_plugin.GetOutputParamsInfo(), this, &controller.GetOutputSettings(),
                          inputCount + 1);
    // Each input has its poster before the posting is switched on below.
    for (int i = 0; i < m_inputs.GetCount(); ++i)
        m_inputs.GetItem(i).SetChangePoster(&m_plugin);
    m_plugin.SetParamChangesPosted(true);
    m_plugin.SetHostParams(&m_inputs, &m_outputs, nullptr, nullptr);
    m_plugin.SetDeferredWork(&m_flushParamEvents);

    m_midiOutputEvent.SetSize(3);
    // Render keeps the block's events in place: reserve them all now.
    m_blockMIDIEvents.SetCount(kBlockMIDIEventCount, false);
    m_blockMIDIEvents.SetCount(0, false);

    // A plug-in without an editor leaves m_viewHelper null.
    if (Morvo::Audio::Plugin::IPluginGUI* editor = m_plugin.GetEditor())
        m_viewHelper = std::make_unique<CRTASPluginViewHelper>(editor, this);
}

CRTASEffectProcess::~CRTASEffectProcess()
{
    // The helper holds the plug-in's editor, so it goes before the plug-in closes.
    m_viewHelper.reset();
    // The plug-in was given the address of a member of this object; it is taken back before
    // anything else is torn down.
    m_plugin.SetDeferredWork(nullptr);
    if (m_midiNodes) {
        // A node the kit may still reach is let go rather than deleted.
        if (TearDownMIDI() == RTK_OK) {
            m_midiIn.reset();
            m_midiOut.reset();
        } else {
            (void)m_midiIn.release();
            (void)m_midiOut.release();
        }
        m_transport.reset();
    }
    m_plugin.Close();
    m_inputView.reset();
    m_outputView.reset();
    m_inputStreams.reset();
    m_outputStreams.reset();
    m_pageTable.reset();
    // The event holds a plain pointer to the listener, so it is removed there before it is
    // deleted.
    if (m_stateListener)
        m_plugin.GetStateChangedEvent().RemoveListener(m_stateListener.get());
    m_stateListener.reset();
    // Drops the pointers only; the controls were handed to AddControl and are not deleted here.
    m_controlTable.clear();
    m_controlTable.shrink_to_fit();
}

void CRTASEffectProcess::CreateControls()
{
    if (!m_plugin.GetEffect())
        return;
    const Morvo::Audio::DSP::IProcessInfo& processInfo = m_plugin.GetEffect()->GetProcessInfo();
    const IIOConfiguration& configuration =
        GetHostIOConfiguration(processInfo, FindHostIOConfiguration(processInfo, GetNumInputs(), GetNumOutputs()));

    const auto& buses = configuration.GetOutputBuses();
    if (buses.GetCount() > 1) {
        const int mainChannels = buses.Get(0).GetChannelsCount();
        // Channels count from 1, and the auxiliary outputs follow the main ones. With 2 main
        // channels, a mono bus and a stereo bus, the mono bus starts at 3 and the stereo one at 4.
        int firstChannel = mainChannels + 1;
        for (int b = 1; b < buses.GetCount(); ++b) {
            const auto& bus = buses.Get(b);
            RTASKit::CAOSInfo info;
            // A bus as wide as the main output takes over its exact stem format; for another width
            // the format is derived from the channel count.
            info.stem = bus.GetChannelsCount() == mainChannels
                            ? GetOutputStemFormat()
                            : RTASKit::StemFormatOfChannels(bus.GetChannelsCount(), 0);
            info.firstChannel = firstChannel;
            if (const char* name = bus.GetName())
                std::strncpy(info.name, name, sizeof info.name - 1);
            info.value = 1;
            AddAuxOutputStem(info);
            firstChannel += bus.GetChannelsCount();
        }
    }

    const int inputCount = m_inputs.GetCount();
    const int outputCount = m_outputs.GetCount();
    // One slot for each parameter, inputs first. Slot 0 stays null because the bypass gets a kit
    // control instead, and Initialize skips null slots.
    m_controlTable.assign(size_t(inputCount + outputCount), nullptr);

    // "Bypass" has no control of its own: the master bypass stands for it.
    SetMasterBypassControl(
        AddControl(new RTASKit::CPluginControl_OnOff(kBypassId, "Bypass\nByp", false, true, nullptr, nullptr)));
    for (int i = 1; i < inputCount; ++i) {
        auto* control = new CRTASPluginControl(&m_inputs.GetItem(i), false);
        AddControl(control);
        m_controlTable[size_t(i)] = control;
    }
    for (int j = 0; j < outputCount; ++j) {
        auto* control = new CRTASPluginControl(&m_outputs.GetItem(j), true);
        AddControl(control);
        // Outputs are values the plug-in reports, so they are kept out of the chunk that stores
        // the controls.
        ExcludeFromControlsChunk(control->GetID());
        m_controlTable[size_t(inputCount + j)] = control;
    }

    // A failure here is not passed on: the controls stand and the process goes on without MIDI
    // nodes.
    if (InitMIDI() == RTK_OK)
        CreateMIDINodes();

    // The check keeps a repeated call from adding a second listener.
    if (!m_stateListener) {
        m_stateListener =
            std::make_unique<Morvo::Core::TCommand<CRTASEffectProcess>>(this, &CRTASEffectProcess::OnStateChanged);
        m_plugin.GetStateChangedEvent().AddListener(m_stateListener.get());
    }
}

void CRTASEffectProcess::CreateMIDINodes()
{
    // Set before the registrations, so the destructor tears MIDI down even when both of them fail.
    m_midiNodes = true;
    const std::string name = m_plugin.GetProductInfo().GetName();
    m_midiIn = std::make_unique<RTASKit::CEffectMIDIOtherBufferedNode>(GetMIDIProcess(), name.c_str(),
                                                                       kMIDIInputBufferBytes, m_midiPackets);
    // A node that can't register is dropped alone; the other node and the transport are still
    // tried.
    if (m_midiIn->Register(kAllChannels, 1) != RTK_OK)
        m_midiIn.reset();
    m_midiOut =
        std::make_unique<RTASKit::CEffectMIDIRTASBufferedOutputNode>(GetMIDIProcess(), (name + " Out").c_str());
    if (m_midiOut->Register(kAllChannels) != RTK_OK)
        m_midiOut.reset();
    m_transport = std::make_unique<RTASKit::CTransportAccessor>(GetMIDIProcess());
}

int32_t CRTASEffectProcess::PackControllerMessage(const Morvo::Audio::Plugin::IConstMIDICCMessage& message)
{
    // Channel 2, number 7, value 100 become 0x020764. The top byte stays 0, so a packed message is
    // never negative and -1 is free to mean that none is waiting.
    return (message.GetChannel() & 0xFF) << 16 | (message.GetNumber() & 0xFF) << 8 | (message.GetValue() & 0xFF);
}

void CRTASEffectProcess::UnpackControllerMessage(int32_t packed, Morvo::Audio::Plugin::IMIDICCMessage& message)
{
    message.SetChannel(packed >> 16 & 0xFF);
    message.SetNumber(packed >> 8 & 0xFF);
    message.SetValue(packed & 0xFF);
}

void CRTASEffectProcess::FlushParamEvents()
{
    // Takes the waiting message and leaves -1 in one step, so it is delivered once. There is a
    // single slot: of several messages stored between two flushes, only the last arrives.
    const int32_t packed = m_lastControllerMessage.exchange(-1, std::memory_order_acquire);
    if (packed >= 0) {
        Morvo::Audio::Plugin::CMIDICCMessage message;
        UnpackControllerMessage(packed, message);
        m_plugin.GetMIDIController().GetLastMessage().Set(message, true);
    }
    for (int i = 0; i < m_inputs.GetCount(); ++i)
        m_inputs.GetItem(i).FlushEvents();
    for (int j = 0; j < m_outputs.GetCount(); ++j)
        m_outputs.GetItem(j).FlushEvents();
}

void CRTASEffectProcess::OnStateChanged()
{
    IncrementStateChangeCount();
}

int32_t CRTASEffectProcess::Initialize()
{
    // The kit's part comes first, and its error ends the call before the plug-in is touched.
    const int32_t result = CEffectProcess::Initialize();
    if (result != RTK_OK)
        return result;
    if (!m_plugin.GetEffect())
        return RTK_ERR_STATE;
    const int32_t rate = GetSampleRate();
    const Morvo::Audio::DSP::IProcessInfo& processInfo = m_plugin.GetEffect()->GetProcessInfo();
    // Kept in a member because SetSampleRate passes the same index again.
    m_configurationIndex = FindHostIOConfiguration(processInfo, GetNumInputs(), GetNumOutputs());
    const IIOConfiguration& configuration = GetHostIOConfiguration(processInfo, m_configurationIndex);
    m_sideChain = Morvo::Audio::DSP::HasSideChainInput(configuration);

    const auto& outputBuses = configuration.GetOutputBuses();
    // All output buses count, or the plain outputs of the layout when it has no buses.
    const int outputs = outputBuses.GetCount() > 0 ? SumOfBuses(outputBuses, outputBuses.GetCount())
                                                   : configuration.GetOutputs().GetCount();
    const auto& inputBuses = configuration.GetInputBuses();
    // At most the first two input buses count: buses of 2 and 1 channels give 3. Without buses the
    // host's own input count is taken.
    const int inputs = inputBuses.GetCount() > 0 ? SumOfBuses(inputBuses, 2) : GetNumInputs();
    const int maxBlockSize = GetMaximumBlockSize() > 0 ? GetMaximumBlockSize() : kDefaultMaxBlockSize;
    m_plugin.Initialize(rate, MakeSettings(true, maxBlockSize, 1, m_configurationIndex, inputs, outputs));
    m_renderSampleRate.store(rate, std::memory_order_relaxed);
    // Render takes blocks up to the configured largest even without a stated maximum.
    const int32_t cleanStride = std::max(GetConfiguration().maxBlockSize, int32_t(maxBlockSize));
    // One channel more than the largest input count. With 2 inputs and a stride of 512 this is 3 x
    // 512 = 1536 floats. The lower limit of 1 keeps the size above zero.
    const size_t cleanSize = size_t(m_inputStreamCount + 1) * size_t(std::max(cleanStride, int32_t(1)));
    // The buffer only grows; a smaller need keeps the old one. The stride below is set in either
    // case, since it tells where each channel starts.
    if (cleanSize > m_cleanCapacity) {
        m_cleanInputs.reset(new float[cleanSize]);
        m_cleanCapacity = cleanSize;
    }
    m_cleanStride = std::max(cleanStride, int32_t(1));
    // The larger of the two counts, so neither the layout's channels nor the host's are left out.
    m_outputFillCount = std::max(outputs, int(GetNumOutputs()));

    const int inputCount = m_inputs.GetCount();
    for (size_t i = 0; i < m_controlTable.size(); ++i) {
        CRTASPluginControl* control = m_controlTable[i];
        if (!control)
            continue;
        const int index = int(i);
        // Reads the table in the order CreateControls filled it: slots below inputCount are
        // inputs, the rest outputs.
        const CRTASParamAdapter& adapter =
            index < inputCount ? m_inputs.GetItem(index) : m_outputs.GetItem(index - inputCount);
        control->SetFromParamValue(adapter.GetValue());
    }
    // The table has served its purpose once the starting values are set. A later Initialize finds
    // it empty and leaves the controls as they are.
    m_controlTable.clear();
    return RTK_OK;
}

void CRTASEffectProcess::SetSampleRate(double rate)
{
    const int32_t previous = GetSampleRate();
    CEffectProcess::SetSampleRate(rate);
    const int32_t current = GetSampleRate();
    // Compares what the kit reports before and after as whole numbers, so setting the same rate
    // again doesn't restart the plug-in.
    if (current == previous)
        return;
    // Passes false for resetProperties where Initialize passes true, and names the layout chosen
    // there.
    m_plugin.Initialize(current, MakeSettings(false, -1, 1, m_configurationIndex, -1, -1));
    m_renderSampleRate.store(current, std::memory_order_relaxed);
}

int32_t CRTASEffectProcess::ReservedQuery()
{
    return CEffectProcess::ReservedQuery();
}

int32_t CRTASEffectProcess::GetLatency(int32_t* samples)
{
    // The pointer may be null; the answer is RTK_OK either way.
    if (samples)
        *samples = m_plugin.GetLatency();
    return RTK_OK;
}

int32_t CRTASEffectProcess::SetControlValue(int32_t number, int32_t L)
{
    // Number 1 does two things: it switches the kit's bypass, on for values above 0, and then goes
    // on to the first input like any other number.
    if (number == 1)
        SetBypassed(L > 0);
    const int inputCount = m_inputs.GetCount();
    const int index = number - 1;
    // With 10 inputs and 3 outputs, number 11 is index 10 and reaches output 0. Numbers 0 and 14
    // match neither range and go to the base class alone.
    if (index >= 0 && index < inputCount)
        m_inputs.GetItem(index).SetHostValue(L);
    else if (index >= inputCount && index < inputCount + m_outputs.GetCount())
        m_outputs.GetItem(index - inputCount).SetHostValue(L);
    // Runs for every number, after the adapters have taken the value, and its result is the one
    // returned.
    return CEffectProcess::SetControlValue(number, L);
}

} // namespace MorvoExt::RTASPlugin
