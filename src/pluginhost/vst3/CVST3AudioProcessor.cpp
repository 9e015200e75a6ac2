/*
 * Runs a VST 3 plug-in's processor for the host: the constructor sets up buses, parameters and a
 * timer, Initialize configures and starts the processor, and Shutdown releases it. Parameter
 * values live in m_params; CollectParameterChanges compares them with m_lastSent and turns the
 * differences into points for the plug-in. When processing has been idle long enough, the timer
 * takes over and delivers those points in a process call without audio. The lock m_processingLock
 * guards this work, and the value it carries tells whether the processing side is still in charge.
 */
#include "pluginhost/vst3/CVST3AudioProcessor.h"

#include "core/threads/CAutoLock.h"
#include "core/threads/ITimerProvider.h"
#include "dsp/io/IOConfigurationFunctions.h"
#include "dsp/processing/CProcessSettings.h"
#include "pluginhost/vst3/CVST3HostParamAdapter.h"
#include "pluginhost/vst3/CVST3HostParamsAdapter.h"
#include "pluginhost/vst3/VST3ProcessContext.h"
#include "pluginhost/vst3/VST3SpeakerArrangements.h"
#include "pluginhost/vst3/host/EventList.h"
#include "pluginhost/vst3/host/ParameterChanges.h"

#include <algorithm>
#include <limits>

namespace Morvo::Audio::VST3Host
{

// Forwards each tick to the owner by plain reference, so it must not fire once the owner is gone;
// Shutdown removes it from the provider before deleting it.
class CVST3AudioProcessor::CParameterTimer : public Core::ICommand
{
public:
    explicit CParameterTimer(CVST3AudioProcessor& owner) : m_owner(owner) {}
    void Execute() override { m_owner.OnTimer(); }

private:
    CVST3AudioProcessor& m_owner;
};

// The two change lists take their size from m_params, so the class must declare m_params ahead of
// them: members are initialized in declaration order.
CVST3AudioProcessor::CVST3AudioProcessor(ABI::IAudioProcessor* processor, ABI::IComponent* component,
                                         ABI::IEditController* controller, System::ITimerProvider* timers)
    : m_params(std::make_unique<CVST3HostParamsAdapter>(controller)), m_processor(processor),
      m_component(component), m_controller(controller),
      m_inputEvents(TVST3Ptr<EventList>::Adopt(new EventList(kMaxMidiEvents))),
      m_outputEvents(TVST3Ptr<EventList>::Adopt(new EventList(kMaxMidiEvents))),
      m_inputChanges(TVST3Ptr<ParameterChanges>::Adopt(new ParameterChanges(m_params->GetParamCount()))),
      m_outputChanges(TVST3Ptr<ParameterChanges>::Adopt(new ParameterChanges(m_params->GetParamCount())))
{
    m_midiMapping = m_controller.Query<ABI::IMidiMapping>();
    // Without both interfaces an empty set of configurations stands in, so later code can use
    // m_configurations without a null test.
    if (m_component && m_processor)
        m_configurations = std::make_unique<CVST3BusConfigurations>(*m_component, *m_processor);
    else
        m_configurations = std::make_unique<CVST3BusConfigurations>();
    m_inputBuses.SetBusCount(m_configurations->GetAudioInputBuses());
    m_outputBuses.SetBusCount(m_configurations->GetAudioOutputBuses());
    FindSpecialParameters();
    m_lastSent.resize(static_cast<size_t>(m_params->GetParamCount()));
    // Starting from the current values means that an unforced collection sends only what has
    // changed since construction.
    for (size_t i = 0; i < m_lastSent.size(); ++i)
        m_lastSent[i] = m_params->GetValues()[i].load(std::memory_order_relaxed);
    m_timers = timers != nullptr ? timers : m_messageLoop.Get();
    m_timer = std::make_unique<CParameterTimer>(*this);
    // Ticks may come from here on; OnTimer ignores them until Initialize has set m_initialized.
    m_timers->AddTimer(kTimerPeriodMs, m_timer.get());
}

CVST3AudioProcessor::~CVST3AudioProcessor()
{
    Shutdown();
}

// Keeps the first parameter of each kind and stops once both are found. A parameter carrying both
// flags counts as bypass only.
void CVST3AudioProcessor::FindSpecialParameters()
{
    if (!m_controller)
        return;
    const int count = m_controller->getParameterCount();
    for (int i = 0; i < count && (m_bypassIndex < 0 || m_programChangeIndex < 0); ++i)
    {
        ABI::ParameterInfo info{};
        if (m_controller->getParameterInfo(i, info) != ABI::kResultOk)
            continue;
        if ((info.flags & ABI::ParameterInfo::kIsBypass) != 0)
        {
            if (m_bypassIndex < 0)
                m_bypassIndex = i;
        }
        else if ((info.flags & ABI::ParameterInfo::kIsProgramChange) != 0 && m_programChangeIndex < 0)
        {
            m_programChangeIndex = i;
        }
    }
}

const DSP::IProcessInfo& CVST3AudioProcessor::GetProcessInfo() const
{
    return m_configurations->GetProcessInfo();
}

const DSP::IIOConfiguration& CVST3AudioProcessor::GetIOConfiguration() const
{
    if (m_configuration != nullptr)
        return *m_configuration;
    return DSP::GetDefaultIOConfiguration(m_configurations->GetProcessInfo());
}

int CVST3AudioProcessor::GetTailLength() const
{
    if (!m_processor)
        return 0;
    // The plug-in answers in unsigned 32 bits. The cap turns an endless tail, 4294967295, into
    // 2147483647 instead of a negative length.
    return static_cast<int>(
        std::min<ABI::uint32>(m_processor->getTailSamples(), std::numeric_limits<int>::max()));
}

int CVST3AudioProcessor::GetLatency() const
{
    if (!m_processor)
        return 0;
    return static_cast<int>(
        std::min<ABI::uint32>(m_processor->getLatencySamples(), std::numeric_limits<int>::max()));
}

void CVST3AudioProcessor::Initialize(double sampleRate, const DSP::CProcessSettings& settings)
{
    // Set before waiting for the lock and again at the end, so that the next tick restarts the
    // idle count instead of adding to it.
    m_processed.store(true);
    Core::CAutoLock lock(&m_processingLock);
    m_processingLock.SetValue(true);
    if (m_component && m_processor)
    {
        // VST 3 wants setupProcessing and setBusArrangements called on an inactive component, so
        // processing stops first, then the component, and both come back in reverse order below.
        Stop();
        m_component->setActive(false);
        m_sampleRate = sampleRate;
        m_maxBlockSize = std::max(settings.maxBlockSize, 0);
        // A block size of zero or less is kept as 0 in m_maxBlockSize, while the plug-in and the
        // scratch buffers get kDefaultBlockSize.
        const int setupSize = m_maxBlockSize > 0 ? m_maxBlockSize : kDefaultBlockSize;
        ABI::ProcessSetup setup{ABI::kRealtime, ABI::kSample32, setupSize, sampleRate};
        m_processor->setupProcessing(setup);

        const int count = m_configurations->GetCount();
        int index = settings.ioConfigurationIndex;
        // An index outside the list is replaced by a search on the bus counts, and by 0 if that
        // finds nothing.
        if (index < 0 || index >= count)
        {
            index = DSP::FindIOConfiguration(GetProcessInfo(), -1, -1, m_configurations->GetAudioInputBuses(),
                                             m_configurations->GetAudioOutputBuses());
            if (index < 0 || index >= count)
                index = 0;
        }
        m_configurationIndex = index;
        m_configuration = &GetProcessInfo().GetIOConfigurations().Get(index);
        const CVST3BusConfigurations::Record& record = m_configurations->GetRecord(index);

        const int inputBuses = m_configurations->GetAudioInputBuses();
        const int outputBuses = m_configurations->GetAudioOutputBuses();
        // The record is const, so a copy supplies the writable array. Inputs come first: with 2
        // input buses, the outputs start at element 2.
        std::vector<ABI::SpeakerArrangement> arrangements = record.arrangements;
        m_processor->setBusArrangements(arrangements.data(), inputBuses, arrangements.data() + inputBuses,
                                        outputBuses);

        m_inputTotal = m_inputBuses.Activate(*m_component, ABI::kInput, record, 0, settings.inputsCount);
        m_outputTotal =
            m_outputBuses.Activate(*m_component, ABI::kOutput, record, inputBuses, settings.outputsCount);

        // Inputs and outputs share the scratch streams, so the larger total decides: 2 in and 6
        // out need 6.
        m_scratch.resize(static_cast<size_t>(std::max(m_inputTotal, m_outputTotal)));
        for (DSP::CDynamicAudioStream& stream : m_scratch)
            stream.samples.SetCount(setupSize, false);
        m_outputDirect.assign(static_cast<size_t>(m_outputTotal), false);
        m_delayLine.Configure(0, std::min(m_inputTotal, m_outputTotal));

        m_component->setActive(true);
        Start();
        // Latency can depend on the setup, so it is read only after activation.
        m_delayLine.Configure(GetLatency(), -1);
    }
    // Set even without a processor; OnTimer tests m_processor itself before flushing.
    m_initialized.store(true);
    m_processed.store(true);
}

bool CVST3AudioProcessor::Start()
{
    if (m_started || !m_processor)
        return false;
    // Records that the call was made, not that it succeeded: a plug-in that answers something
    // other than kResultOk still gets the matching setProcessing(false) from Stop.
    m_started = true;
    return m_processor->setProcessing(true) == ABI::kResultOk;
}

bool CVST3AudioProcessor::Stop()
{
    // Doing nothing when not started lets Initialize call this unconditionally, the first time
    // included.
    if (!m_started || !m_processor)
        return false;
    m_started = false;
    return m_processor->setProcessing(false) == ABI::kResultOk;
}

bool CVST3AudioProcessor::SetBypass(bool bypassed)
{
    if (m_bypassIndex >= 0 && m_controller)
    {
        // m_bypassIndex counts the controller's parameters, whereas the adapters cover only the
        // first GetCount() of them. With 10 adapters, a bypass at index 12 takes the other branch.
        if (m_bypassIndex < m_params->GetCount())
        {
            CVST3HostParamAdapter& item = m_params->GetAdapter(m_bypassIndex);
            const auto& info = item.GetInfo();
            item.SetValue(bypassed ? info.GetMax() : info.GetMin());
        }
        else
        {
            // No item past the last automatable parameter: straight to the
            // controller, and into the values so that the next block sends it.
            const double normalized = bypassed ? 1.0 : 0.0;
            m_controller->setParamNormalized(m_params->GetParamId(m_bypassIndex), normalized);
            if (m_bypassIndex < m_params->GetParamCount())
                m_params->GetValues()[m_bypassIndex].store(normalized, std::memory_order_relaxed);
        }
    }
    // For a plug-in without a bypass parameter this flag is the only record of the state.
    m_bypassed.store(bypassed);
    return bypassed;
}

bool CVST3AudioProcessor::IsBypassed() const
{
    // The controller's value wins over the stored flag, so a bypass switched by the plug-in itself
    // is seen too.
    if (m_bypassIndex >= 0 && m_controller)
        m_bypassed.store(m_controller->getParamNormalized(m_params->GetParamId(m_bypassIndex)) > 0.5);
    return m_bypassed.load();
}

Plugin::IAudioProcessor::Params& CVST3AudioProcessor::GetParams()
{
    return *m_params;
}

const Plugin::IAudioProcessor::ConstParams& CVST3AudioProcessor::GetConstParams() const
{
    return *m_params;
}

void CVST3AudioProcessor::SetParamValue(int index, double value)
{
    if (index >= 0 && index < m_params->GetCount())
        m_params->GetAdapter(index).SetFromHost(value);
}

void CVST3AudioProcessor::OnTimer()
{
    if (!m_initialized.load())
        return;
    // Reading and clearing in one step keeps a mark set by another thread at the same moment from
    // being lost.
    if (m_processed.exchange(false))
    {
        m_idleTicks.store(0);
    }
    else if (m_processingLock.GetValue())
    {
        const int idle = m_idleTicks.fetch_add(1) + 1;
        // With a period of 20 and a limit of 100, the fifth idle tick in a row would take over. If
        // the lock is busy, the count stands and the next tick tries again.
        if (idle * kTimerPeriodMs >= kIdleTakeOverMs && m_processingLock.TryLock())
        {
            m_idleTicks.store(0);
            m_processingLock.SetValue(false);
            m_processingLock.Unlock();
        }
    }
    else
    {
        m_idleTicks.store(0);
    }
    // A take-over above can flush in the same tick. The value is tested again under the lock,
    // because Initialize may have set it in between.
    if (!m_processingLock.GetValue() && m_processingLock.TryLock())
    {
        if (!m_processingLock.GetValue() && m_processor)
        {
            if (ABI::IParameterChanges* changes = CollectParameterChanges(false))
            {
                ABI::ProcessContext context{};
                context.state = ABI::ProcessContext::kSystemTimeValid;
                context.sampleRate = m_sampleRate;
                context.systemTime = SystemTimeNanoseconds();
                FlushParameterChanges(changes, context);
            }
        }
        m_processingLock.Unlock();
    }
}

ABI::IParameterChanges* CVST3AudioProcessor::CollectParameterChanges(bool force)
{
    m_inputChanges->Clear();
    m_hasInputPoints = false;
    const std::atomic<double>* values = m_params->GetValues();
    for (size_t i = 0; i < m_lastSent.size(); ++i)
    {
        // Loaded once, so the comparison, m_lastSent and the point agree even if another thread
        // writes meanwhile.
        const double value = values[i].load(std::memory_order_relaxed);
        if (!force && value == m_lastSent[i])
            continue;
        m_lastSent[i] = value;
        const ABI::ParamID id = m_params->GetParamId(static_cast<int>(i));
        if (id != CVST3HostParamsAdapter::kNoParamId)
            AddPoint(id, 0, value);
    }
    // Null tells OnTimer that there is nothing to send, and it then skips the process call.
    return m_hasInputPoints ? m_inputChanges.Get() : nullptr;
}

void CVST3AudioProcessor::AddPoint(ABI::ParamID id, ABI::int32 offset, double value)
{
    ABI::int32 index = 0;
    ABI::IParamValueQueue* queue = m_inputChanges->addParameterData(id, index);
    // The flag rises only when a point was really stored, so a refused point alone does not cause
    // a flush.
    if (queue != nullptr && queue->addPoint(offset, value, index) == ABI::kResultOk)
        m_hasInputPoints = true;
}

void CVST3AudioProcessor::FlushParameterChanges(ABI::IParameterChanges* changes, ABI::ProcessContext& context)
{
    ABI::ProcessData data{};
    data.processMode = ABI::kRealtime;
    data.symbolicSampleSize = ABI::kSample32;
    // Zero frames make this a parameter flush, VST 3's way of delivering changes without rendering
    // audio.
    data.numSamples = 0;
    data.numInputs = m_configurations->GetAudioInputBuses();
    data.numOutputs = m_configurations->GetAudioOutputBuses();
    data.inputs = m_inputBuses.FlushBuffers();
    data.outputs = m_outputBuses.FlushBuffers();
    data.inputParameterChanges = changes;
    data.inputEvents = m_inputEvents.Get();
    data.processContext = &context;
    m_processor->process(data);
    m_inputChanges->Clear();
    m_hasInputPoints = false;
}

// The timer goes first so that no tick meets half-released interfaces, and m_params is unbound
// while the controller is still held. Taking the lock then waits for any work done under it. The
// destructor calls this again after an explicit shutdown, and the m_timer test skips the removal
// that time.
void CVST3AudioProcessor::Shutdown()
{
    if (m_timer)
    {
        m_timers->RemoveTimer(m_timer.get(), false);
        m_timer.reset();
    }
    m_params->Unbind();
    {
        Core::CAutoLock lock(&m_processingLock);
        m_initialized.store(false);
        m_processor.Reset();
        m_component.Reset();
        m_midiMapping.Reset();
        m_controller.Reset();
    }
}

} // namespace Morvo::Audio::VST3Host
