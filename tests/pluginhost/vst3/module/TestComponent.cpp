/*
 * Acts as a scriptable plug-in component: buses, gain, events and failures come from the module
 * state, and what the host asks is written back there for tests to inspect. The constructor copies
 * the component setup and derives one speaker arrangement per audio bus, and later bus queries
 * answer from those arrangements. A process call renders audio, emits the configured events and
 * then, if asked, records its input. The record belongs to the module and not to the instance, so
 * a newer component writes over the same one.
 */
#include "TestComponent.h"

#include "pluginhost/vst3/abi/IParameterChanges.h"

#include <algorithm>
#include <bit>

namespace Morvo::Audio::VST3Host::TestModule
{

namespace
{

ABI::SpeakerArrangement InitialArrangement(int channels)
{
    // One channel gets its own single bit instead of the lowest one that the formula below would
    // give. Other counts fill bits from the bottom: 2 gives 0x3 and 6 gives 0x3F. The shift is
    // capped at 63 to stay within the 64-bit mask, and zero or fewer channels give an empty mask.
    if (channels == 1)
        return 0x80000;
    return channels <= 0 ? 0 : (ABI::SpeakerArrangement{1} << std::min(channels, 63)) - 1;
}

} // namespace

TestComponent::TestComponent(bool selfController)
    : m_setup(State().component), m_selfController(selfController)
{
    ++State().counters.components;
    State().lastComponent = this;
    for (const TestBus& bus : m_setup.inputs)
        m_arrangements[ABI::kInput].push_back(InitialArrangement(bus.channels));
    for (const TestBus& bus : m_setup.outputs)
        m_arrangements[ABI::kOutput].push_back(InitialArrangement(bus.channels));
    // Every flag starts false, even for buses that are active by default, so a true flag proves
    // that the host called activateBus.
    State().record.activeInputs.assign(m_setup.inputs.size(), false);
    State().record.activeOutputs.assign(m_setup.outputs.size(), false);
}

TestComponent::~TestComponent()
{
    // A newer component may have taken the slot already, and its pointer must survive the end of
    // this one.
    if (State().lastComponent == this)
        State().lastComponent = nullptr;
}

ABI::tresult TestComponent::initialize(FUnknown*)
{
    // Counted even when the call is set to fail. The controller raises the same counter, so
    // initializing one of each gives 2.
    ++State().counters.initialize;
    return State().factory.componentInitializeFails ? ABI::kResultFalse : ABI::kResultOk;
}

ABI::tresult TestComponent::terminate()
{
    ++State().counters.terminate;
    // Connections and terminations of component and controller go into one list, which lets a test
    // check their order.
    State().counters.events.emplace_back("component.terminate");
    return ABI::kResultOk;
}

ABI::tresult TestComponent::getControllerClassId(ABI::TUID& classId)
{
    if (!State().factory.controllerClassId)
        return ABI::kResultFalse;
    classId = *State().factory.controllerClassId;
    return ABI::kResultOk;
}

ABI::tresult TestComponent::setComponentState(ABI::IBStream* state)
{
    // The separate controller writes the same field, so a test reads it the same way whichever
    // object plays the controller.
    State().counters.componentStateToController = ReadAllBytes(state);
    return ABI::kResultOk;
}

ABI::tresult TestComponent::connect(ABI::IConnectionPoint* other)
{
    State().counters.events.push_back(std::string("component->") + PeerName(this, other));
    return ABI::kResultOk;
}

ABI::tresult TestComponent::disconnect(ABI::IConnectionPoint* other)
{
    // A leading minus marks a disconnect, to tell it from the matching connect entry.
    State().counters.events.push_back(std::string("-component->") + PeerName(this, other));
    return ABI::kResultOk;
}

ABI::tresult TestComponent::queryInterface(const ABI::TUID& interfaceId, void** object)
{
    // The base class lists all the interfaces, so those the test wants hidden are refused here
    // before it can answer. The output is cleared on refusal, and a null object pointer is left to
    // the base class.
    if (object != nullptr &&
        ((interfaceId == ABI::IEditController::iid && !m_selfController) ||
         (interfaceId == ABI::IAudioProcessor::iid && !State().factory.componentOffersProcessor)))
    {
        *object = nullptr;
        return ABI::kNoInterface;
    }
    return TVST3Object::queryInterface(interfaceId, object);
}

ABI::int32 TestComponent::getBusCount(ABI::int32 mediaType, ABI::int32 direction)
{
    if (mediaType == ABI::kEvent)
        return direction == ABI::kInput ? m_setup.eventInputs : m_setup.eventOutputs;
    // Any media type other than event counts as audio, and any direction other than input counts
    // as output.
    return static_cast<ABI::int32>(direction == ABI::kInput ? m_setup.inputs.size() : m_setup.outputs.size());
}

ABI::tresult TestComponent::getBusInfo(ABI::int32 mediaType, ABI::int32 direction, ABI::int32 index,
                                       ABI::BusInfo& info)
{
    // The direction needs its own test because getBusCount treats unknown values as output, while
    // m_arrangements below is indexed by it.
    if (index < 0 || index >= getBusCount(mediaType, direction) ||
        (direction != ABI::kInput && direction != ABI::kOutput))
        return ABI::kInvalidArgument;
    info = {};
    info.mediaType = mediaType;
    info.direction = direction;
    if (mediaType == ABI::kEvent)
    {
        info.channelCount = 16;
        info.flags = ABI::BusInfo::kDefaultActive;
        return ABI::kResultOk;
    }
    const TestBus& bus =
        (direction == ABI::kInput ? m_setup.inputs : m_setup.outputs)[static_cast<size_t>(index)];
    // Counted from the current arrangement rather than the setup, so it follows a successful
    // setBusArrangements: a bus switched to 0x3 reports 2 channels.
    info.channelCount = std::popcount(m_arrangements[direction][static_cast<size_t>(index)]);
    // Copying at most one unit less than the array holds leaves the last unit zero from the
    // clearing above, so long names are cut but still terminated.
    std::copy_n(bus.name.data(), std::min<size_t>(bus.name.size(), ABI::kString128Units - 1), info.name);
    info.flags = bus.defaultActive ? ABI::uint32{ABI::BusInfo::kDefaultActive} : 0u;
    return ABI::kResultOk;
}

ABI::tresult TestComponent::activateBus(ABI::int32 mediaType, ABI::int32 direction, ABI::int32 index,
                                        bool state)
{
    std::vector<bool>& flags =
        direction == ABI::kInput ? State().record.activeInputs : State().record.activeOutputs;
    // Event buses are refused here although getBusInfo lists them, so the flags cover audio buses
    // alone.
    if (mediaType != ABI::kAudio || index < 0 || index >= static_cast<int>(flags.size()))
        return ABI::kInvalidArgument;
    flags[static_cast<size_t>(index)] = state;
    return ABI::kResultOk;
}

ABI::tresult TestComponent::setActive(bool state)
{
    State().record.active = state;
    return ABI::kResultOk;
}

ABI::tresult TestComponent::setState(ABI::IBStream* state)
{
    State().counters.componentStateSet = ReadAllBytes(state);
    return ABI::kResultOk;
}

ABI::tresult TestComponent::getState(ABI::IBStream* state)
{
    // Fails before anything is written, so the host's stream stays untouched.
    if (State().factory.componentGetStateFails)
        return ABI::kResultFalse;
    return WriteAllBytes(state, State().factory.componentState) ? ABI::kResultOk : ABI::kResultFalse;
}

ABI::tresult TestComponent::setBusArrangements(ABI::SpeakerArrangement* inputs, ABI::int32 numInputs,
                                               ABI::SpeakerArrangement* outputs, ABI::int32 numOutputs)
{
    ComponentRecord& record = State().record;
    // Counts refused requests too, while lastArrangements changes only when both bus counts match.
    ++record.arrangementCalls;
    if (numInputs != static_cast<int>(m_arrangements[ABI::kInput].size()) ||
        numOutputs != static_cast<int>(m_arrangements[ABI::kOutput].size()))
        return ABI::kInvalidArgument;
    // Inputs and outputs are joined into one list, and an accepted entry must match it whole.
    // Stereo in and mono out is asked as 0x3, 0x80000.
    std::vector<ABI::SpeakerArrangement> asked(inputs, inputs + numInputs);
    asked.insert(asked.end(), outputs, outputs + numOutputs);
    record.lastArrangements = asked;
    if (!m_setup.acceptAll &&
        std::find(m_setup.accepted.begin(), m_setup.accepted.end(), asked) == m_setup.accepted.end())
        return ABI::kResultFalse;
    // Reached only on acceptance, so after a refusal getBusArrangement still reports the earlier
    // layout, from which a host can go on negotiating.
    m_arrangements[ABI::kInput].assign(inputs, inputs + numInputs);
    m_arrangements[ABI::kOutput].assign(outputs, outputs + numOutputs);
    return ABI::kResultOk;
}

ABI::tresult TestComponent::getBusArrangement(ABI::int32 direction, ABI::int32 index,
                                              ABI::SpeakerArrangement& arrangement)
{
    if ((direction != ABI::kInput && direction != ABI::kOutput) || index < 0 ||
        index >= static_cast<int>(m_arrangements[direction].size()))
        return ABI::kInvalidArgument;
    arrangement = m_arrangements[direction][static_cast<size_t>(index)];
    return ABI::kResultOk;
}

ABI::tresult TestComponent::setupProcessing(ABI::ProcessSetup& setup)
{
    State().record.setup = setup;
    return ABI::kResultOk;
}

ABI::tresult TestComponent::setProcessing(bool state)
{
    State().record.processing = state;
    return ABI::kResultOk;
}

ABI::tresult TestComponent::process(ABI::ProcessData& data)
{
    ComponentRecord& record = State().record;
    // Shared by all instances: fetch_add returns the count before this call, so anything but 0
    // means that another process call, on this or another component, is still running.
    static std::atomic<int> running{0};
    if (running.fetch_add(1) != 0)
        record.overlapped = true;
    ++record.processCalls;
    Render(data);
    // A block of zero samples still counts as a call and is recorded, but sends no events.
    // Otherwise the whole configured list goes out again with each block.
    if (data.numSamples > 0 && data.outputEvents != nullptr)
        for (ABI::Event event : m_setup.outputEvents)
            data.outputEvents->addEvent(event);
    if (m_setup.recordCalls)
        Record(data);
    running.fetch_sub(1);
    return ABI::kResultOk;
}

void TestComponent::Render(ABI::ProcessData& data)
{
    constexpr int kMaxChannels = 64;
    const float* inputs[kMaxChannels] = {};
    int inputCount = 0;
    // Channels of all input buses are laid end to end, so buses of 2 and 1 channels become inputs
    // 0, 1 and 2. Those past the 64th are ignored.
    for (int b = 0; b < data.numInputs; ++b)
        for (int ch = 0; ch < data.inputs[b].numChannels && inputCount < kMaxChannels; ++ch)
            inputs[inputCount++] = data.inputs[b].channelBuffers32[ch];
    int c = 0;
    for (int b = 0; b < data.numOutputs; ++b)
    {
        // The running index c crosses bus borders and advances even past a null output buffer, so
        // a skipped channel does not shift the ones after it.
        for (int ch = 0; ch < data.outputs[b].numChannels; ++ch, ++c)
        {
            float* out = data.outputs[b].channelBuffers32[ch];
            if (out == nullptr)
                continue;
            // Outputs without a matching input, or whose input buffer is null, are filled with
            // silence.
            const float* in = c < inputCount ? inputs[c] : nullptr;
            for (int i = 0; i < data.numSamples; ++i)
                out[i] = in != nullptr ? in[i] * m_setup.gain : 0.0f;
        }
    }
}

void TestComponent::Record(ABI::ProcessData& data)
{
    ProcessCall call;
    call.samples = data.numSamples;
    // Tells a missing change list from an empty one, since both leave points empty.
    call.hadParameterChanges = data.inputParameterChanges != nullptr;
    if (data.inputParameterChanges != nullptr)
    {
        for (ABI::int32 q = 0; q < data.inputParameterChanges->getParameterCount(); ++q)
        {
            ABI::IParamValueQueue* queue = data.inputParameterChanges->getParameterData(q);
            for (ABI::int32 i = 0; queue != nullptr && i < queue->getPointCount(); ++i)
            {
                // Queues are flattened into one list with the id on each point: two points for id
                // 5 and one for id 7 give three entries, in queue order.
                TestPoint point{queue->getParameterId(), 0, 0.0};
                queue->getPoint(i, point.offset, point.value);
                call.points.push_back(point);
            }
        }
    }
    if (data.inputEvents != nullptr)
    {
        for (ABI::int32 i = 0; i < data.inputEvents->getEventCount(); ++i)
        {
            // Events and context are copied by value because the host's process data is valid only
            // during the call.
            ABI::Event event{};
            data.inputEvents->getEvent(i, event);
            call.events.push_back(event);
        }
    }
    if (data.processContext != nullptr)
        call.context = *data.processContext;
    State().record.calls.push_back(std::move(call));
}

} // namespace Morvo::Audio::VST3Host::TestModule
