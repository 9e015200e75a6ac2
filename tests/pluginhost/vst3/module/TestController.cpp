/*
 * Acts as a scriptable edit controller: it serves the parameters configured in the module state,
 * converts between plain, normalized and text values, and logs many of the calls it receives so
 * that tests can check what the host asked. Current values sit in a list parallel to the
 * parameters, and Find supplies the index for both. Program lists, MIDI assignments and the choice
 * of offered interfaces are read from the module state at each call. Edits go back to the host
 * only if echoing is on and a handler is set.
 */
#include "TestController.h"

#include "TestView.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace Morvo::Audio::VST3Host::TestModule
{

namespace
{

void CopyText(const std::u16string& text, ABI::String128 target, bool unterminated)
{
    // The unterminated case fills the whole array with x, ignores the text and leaves no zero, so
    // a reader must stop at the array's size. Otherwise the array is zeroed first and at most all
    // units but one are copied, which keeps a terminator.
    std::fill_n(target, ABI::kString128Units, unterminated ? u'x' : u'\0');
    if (!unterminated)
        std::copy_n(text.data(), std::min<size_t>(text.size(), ABI::kString128Units - 1), target);
}

} // namespace

TestController::TestController() : m_parameters(State().parameters)
{
    // Values are stored in parameter order, so an index from Find fits both lists.
    for (const ParameterSetup& setup : m_parameters)
        m_values.push_back(setup.parameter.defaultNormalized);
    State().lastController = this;
    ++State().counters.controllers;
}

TestController::~TestController()
{
    // Leaves the slot alone if a newer controller has already taken it.
    if (State().lastController == this)
        State().lastController = nullptr;
}

ABI::tresult TestController::initialize(FUnknown*)
{
    State().Log("initialize");
    ++State().counters.initialize;
    return ABI::kResultOk;
}

ABI::tresult TestController::terminate()
{
    State().Log("terminate");
    ++State().counters.terminate;
    State().counters.events.emplace_back("controller.terminate");
    // Lets go of the host's handler here, not in the destructor; later value changes are no longer
    // echoed.
    m_handler.Reset();
    return ABI::kResultOk;
}

ABI::tresult TestController::setComponentState(ABI::IBStream* state)
{
    State().Log("setComponentState");
    // The component's state goes to its own field, apart from the controller state that setState
    // stores, so a test can tell which bytes arrived by which call.
    State().counters.componentStateToController = ReadAllBytes(state);
    return ABI::kResultOk;
}

ABI::tresult TestController::setState(ABI::IBStream* state)
{
    State().Log("setState");
    State().counters.controllerStateSet = ReadAllBytes(state);
    return ABI::kResultOk;
}

ABI::tresult TestController::getState(ABI::IBStream* state)
{
    State().Log("getState");
    return WriteAllBytes(state, State().factory.controllerState) ? ABI::kResultOk : ABI::kResultFalse;
}

ABI::tresult TestController::getUnitInfo(ABI::int32 unitIndex, ABI::UnitInfo& info)
{
    if (unitIndex != 0)
        return ABI::kInvalidArgument;
    info = {};
    info.id = ABI::kRootUnitId;
    info.parentUnitId = -1;
    // The same id is returned by getProgramListInfo, which is how a host gets from the root unit
    // to its programs.
    info.programListId = State().factory.programListId;
    return ABI::kResultOk;
}

ABI::tresult TestController::getProgramListInfo(ABI::int32 listIndex, ABI::ProgramListInfo& info)
{
    if (listIndex != 0)
        return ABI::kInvalidArgument;
    info = {};
    info.id = State().factory.programListId;
    info.programCount = State().factory.programCount;
    return ABI::kResultOk;
}

ABI::tresult TestController::getProgramName(ABI::ProgramListID listId, ABI::int32 programIndex,
                                            ABI::String128 name)
{
    // Valid indexes run from 0 to programCount - 1; with a count of 3, index 2 gives Program 2 and
    // index 3 is refused.
    if (listId != State().factory.programListId || programIndex < 0 ||
        programIndex >= State().factory.programCount)
        return ABI::kInvalidArgument;
    const std::string text = "Program " + std::to_string(programIndex);
    // Widening char by char is enough because the text is plain ASCII.
    CopyText(std::u16string(text.begin(), text.end()), name, false);
    return ABI::kResultOk;
}

ABI::tresult TestController::connect(ABI::IConnectionPoint* other)
{
    State().counters.events.push_back(std::string("controller->") + PeerName(this, other));
    return ABI::kResultOk;
}

ABI::tresult TestController::disconnect(ABI::IConnectionPoint* other)
{
    State().counters.events.push_back(std::string("-controller->") + PeerName(this, other));
    return ABI::kResultOk;
}

ABI::int32 TestController::getParameterCount()
{
    State().Log("getParameterCount");
    // The override may differ from the real number. Set to 3 over a single parameter, it makes the
    // host ask for indexes 1 and 2, which getParameterInfo refuses.
    return State().parameterCount.value_or(static_cast<int>(m_parameters.size()));
}

ABI::tresult TestController::getParameterInfo(ABI::int32 index, ABI::ParameterInfo& info)
{
    State().Log("getParameterInfo");
    if (index < 0 || index >= static_cast<int>(m_parameters.size()))
        return ABI::kInvalidArgument;
    const ParameterSetup& setup = m_parameters[static_cast<size_t>(index)];
    // Fails one parameter while its neighbours still answer, although the count includes it.
    if (setup.parameter.failInfo)
        return ABI::kResultFalse;
    info.id = setup.parameter.id;
    // Only the title can be left without a terminator; the short title and units always have one.
    CopyText(setup.title, info.title, setup.parameter.unterminatedTitle);
    CopyText(setup.title, info.shortTitle, false);
    CopyText(setup.units, info.units, false);
    info.stepCount = setup.parameter.stepCount;
    info.defaultNormalizedValue = setup.parameter.defaultNormalized;
    info.unitId = 0;
    info.flags = setup.parameter.flags;
    return ABI::kResultOk;
}

ABI::tresult TestController::getParamStringByValue(ABI::ParamID id, ABI::ParamValue normalizedValue,
                                                   ABI::String128 text)
{
    State().Log("getParamStringByValue");
    const ParameterSetup* setup = Find(id);
    if (setup == nullptr || setup->parameter.noText)
        return ABI::kResultFalse;
    // The value is mapped onto the parameter's range and printed with one decimal: 0.5 in a range
    // of 20 to 120 gives 70.0.
    char plain[64];
    std::snprintf(plain, sizeof plain, "%.1f",
                  setup->parameter.min + normalizedValue * (setup->parameter.max - setup->parameter.min));
    CopyText(std::u16string(plain, plain + std::strlen(plain)), text, setup->parameter.unterminatedText);
    return ABI::kResultOk;
}

ABI::tresult TestController::getParamValueByString(ABI::ParamID id, const ABI::TChar* text,
                                                   ABI::ParamValue& normalizedValue)
{
    State().Log("getParamValueByString");
    if (Find(id) == nullptr || text == nullptr)
        return ABI::kResultFalse;
    std::string narrow;
    // Reads at most 64 units. Non-ASCII units become a question mark, which cannot be part of a
    // number and so makes the parse below fail.
    for (const ABI::TChar* c = text; *c != 0 && narrow.size() < 64; ++c)
        narrow.push_back(*c < 0x80 ? static_cast<char>(*c) : '?');
    char* end = nullptr;
    const double plain = std::strtod(narrow.c_str(), &end);
    // The whole text must be a number: an empty string stops at its start and 12 dB stops at the
    // space, and both are refused.
    if (end == narrow.c_str() || *end != 0)
        return ABI::kResultFalse;
    // This also adds a plainParamToNormalized entry to the log, after the one for this call.
    normalizedValue = plainParamToNormalized(id, plain);
    return ABI::kResultOk;
}

ABI::ParamValue TestController::normalizedParamToPlain(ABI::ParamID id, ABI::ParamValue normalizedValue)
{
    State().Log("normalizedParamToPlain");
    const ParameterSetup* setup = Find(id);
    // Not clamped, so 1.5 in a range of 20 to 120 gives 170. An unknown id gives 0.
    return setup == nullptr
               ? 0.0
               : setup->parameter.min + normalizedValue * (setup->parameter.max - setup->parameter.min);
}

ABI::ParamValue TestController::plainParamToNormalized(ABI::ParamID id, ABI::ParamValue plainValue)
{
    State().Log("plainParamToNormalized");
    const ParameterSetup* setup = Find(id);
    // An empty range would divide by zero, so it gives 0 like an unknown id.
    if (setup == nullptr || setup->parameter.max == setup->parameter.min)
        return 0.0;
    // Values outside the range are pulled to its ends: in 20 to 120, 70 gives 0.5 and 150 gives 1.
    return std::clamp((plainValue - setup->parameter.min) / (setup->parameter.max - setup->parameter.min),
                      0.0, 1.0);
}

ABI::ParamValue TestController::getParamNormalized(ABI::ParamID id)
{
    State().Log("getParamNormalized");
    int index = 0;
    return Find(id, &index) != nullptr ? m_values[static_cast<size_t>(index)] : 0.0;
}

ABI::tresult TestController::setParamNormalized(ABI::ParamID id, ABI::ParamValue value)
{
    State().Log("setParamNormalized");
    int index = 0;
    if (Find(id, &index) == nullptr)
        return ABI::kResultFalse;
    // Stored before the echo, so a handler that reads the parameter back during performEdit sees
    // the new value. The value is kept as given, without clamping.
    m_values[static_cast<size_t>(index)] = value;
    // The echo runs inside this call, so the host's handler is entered before setParamNormalized
    // returns.
    if (State().echoPerformEdit && m_handler)
        m_handler->performEdit(id, value);
    return ABI::kResultOk;
}

ABI::tresult TestController::setComponentHandler(ABI::IComponentHandler* handler)
{
    State().Log("setComponentHandler");
    // Replaces any handler set before; echoed edits go to the latest one.
    m_handler = TVST3Ptr<ABI::IComponentHandler>(handler);
    return ABI::kResultOk;
}

ABI::IPlugView* TestController::createView(ABI::FIDString name)
{
    State().Log("createView");
    // The null test has to come before strcmp. Any name but editor gets no view.
    if (name == nullptr || std::strcmp(name, "editor") != 0)
        return nullptr;
    // The caller receives the new view's first reference and must release it.
    return new TestView;
}

ABI::tresult TestController::setKnobMode(ABI::int32)
{
    State().Log("setKnobMode");
    return ABI::kResultOk;
}

ABI::tresult TestController::queryInterface(const ABI::TUID& interfaceId, void** object)
{
    // Hides the MIDI mapping unless it is offered, and the unit interface when programCount is
    // negative. A count of 0 still offers units, with an empty program list.
    if (object != nullptr &&
        ((interfaceId == ABI::IMidiMapping::iid && !State().component.offerMidiMapping) ||
         (interfaceId == ABI::IUnitInfo::iid && State().factory.programCount < 0)))
    {
        *object = nullptr;
        return ABI::kNoInterface;
    }
    return TVST3Object::queryInterface(interfaceId, object);
}

ABI::tresult TestController::getMidiControllerAssignment(ABI::int32 busIndex, ABI::int16 channel,
                                                         ABI::int16 controller, ABI::ParamID& id)
{
    // The first assignment matching bus, channel and controller wins. Without a match the id is
    // left as the caller passed it.
    for (const TestMidiAssignment& assignment : State().component.midiAssignments)
    {
        if (assignment.bus == busIndex && assignment.channel == channel &&
            assignment.controller == controller)
        {
            id = assignment.id;
            return ABI::kResultOk;
        }
    }
    return ABI::kResultFalse;
}

const ParameterSetup* TestController::Find(ABI::ParamID id, int* index) const
{
    // With duplicate ids the first entry wins, so a later one is still listed by getParameterInfo
    // but its value cannot be reached by id. The index is written only on a hit, which is why
    // callers test the returned pointer before using it.
    for (size_t i = 0; i < m_parameters.size(); ++i)
    {
        if (m_parameters[i].parameter.id == id)
        {
            if (index != nullptr)
                *index = static_cast<int>(i);
            return &m_parameters[i];
        }
    }
    return nullptr;
}

} // namespace Morvo::Audio::VST3Host::TestModule
