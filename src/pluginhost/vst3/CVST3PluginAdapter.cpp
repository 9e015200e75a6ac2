/*
 * Runs one hosted VST 3 plug-in from construction to tear-down and moves its state in and out of
 * data streams. Construction connects the two plug-in parts, shows the component's state to the
 * controller, creates the processor, and then sets up the handler, the editor and the presets,
 * which build on those earlier steps. Saving writes a bypass flag, the component's state and,
 * where there is one, the controller's; loading applies them in that same order. The destructor's
 * order matters as much, because plug-in objects must be released while their module is still
 * loaded.
 */
#include "pluginhost/vst3/CVST3PluginAdapter.h"

#include "core/serialization/IReadDataStream.h"
#include "core/serialization/IWriteDataStream.h"
#include "pluginhost/vst3/CVST3AudioProcessor.h"
#include "pluginhost/vst3/CVST3ComponentHandler.h"
#include "pluginhost/vst3/CVST3EditorAdapter.h"
#include "pluginhost/vst3/CVST3HostApplication.h"
#include "pluginhost/vst3/CVST3Module.h"
#include "pluginhost/vst3/abi/IPlugView.h"
#include "pluginhost/vst3/abi/IUnitInfo.h"
#include "pluginhost/vst3/host/MemoryStream.h"
#include "pluginhost/vst3/host/Utf16Text.h"

namespace Morvo::Audio::VST3Host
{

namespace
{

// The state the plug-in part writes into a new stream; empty when it fails.
template <class Part>
TVST3Ptr<MemoryStream> TakeState(Part& part)
{
    auto stream = TVST3Ptr<MemoryStream>::Adopt(new MemoryStream);
    // The part leaves the position behind the bytes it wrote, so whoever reads the stream next has
    // to call Rewind first.
    if (part.getState(stream.Get()) != ABI::kResultOk)
        return {};
    return stream;
}

bool Rewind(ABI::IBStream& stream)
{
    // Starting from -1 means that a seek which reports success without setting the position counts
    // as a failure.
    ABI::int64 position = -1;
    return stream.seek(0, ABI::IBStream::kSeekSet, &position) == ABI::kResultOk && position == 0;
}

constexpr const char* kEditorViewName = "editor";

// False, writing nothing, for a state too large to keep.
bool WriteChunk(Serialization::IWriteDataStream& stream, const char* key, const MemoryStream& state)
{
    // The limit is 64 << 20 = 67,108,864 bytes, and a state of exactly that size is still written.
    if (state.GetSize() > CVST3PluginAdapter::kMaxChunkSize)
        return false;
    return stream.WriteData(key, state.GetData(), state.GetSize());
}

} // namespace

CVST3PluginAdapter::CVST3PluginAdapter(std::unique_ptr<CVST3Module> module, ABI::IComponent* component,
                                       ABI::IAudioProcessor* processor, ABI::IEditController* controller,
                                       bool selfController, CVST3HostApplication* host,
                                       const DSP::CFilterProductInfo& info)
    : m_info(info), m_module(std::move(module)), m_component(component), m_controller(controller),
      m_selfController(selfController && controller != nullptr), m_host(host)
{
    // The controller gets the component's state before the processor adapter is built around both
    // parts.
    if (m_controller)
    {
        Connect();
        HandComponentState();
    }
    m_processor = std::make_unique<CVST3AudioProcessor>(processor, component, controller);
    if (m_controller)
    {
        // This needs m_processor for the handler's parameter adapter, and BuildPresets needs the
        // handler made here, since presets keep its plain pointer.
        SetUpController();
        BuildPresets();
    }
}

CVST3PluginAdapter::~CVST3PluginAdapter()
{
    // Connect sets both points or neither, so a pair that was never connected is skipped here.
    if (m_controllerPoint && m_componentPoint)
    {
        m_controllerPoint->disconnect(m_componentPoint.Get());
        m_componentPoint->disconnect(m_controllerPoint.Get());
    }
    m_controllerPoint.Reset();
    m_componentPoint.Reset();
    // Processing stops before either part is terminated. The object itself stays until after the
    // handler, which was given its parameter adapter, has been detached.
    m_processor->Shutdown();
    if (m_editor)
        m_editor->Detach();
    if (m_handler)
        m_handler->Detach();
    if (m_controller)
    {
        if (!m_selfController)
            m_controller->terminate();
        m_controller.Reset();
    }
    m_component->terminate();
    m_component.Reset();
    // Releasing a component or controller runs code inside the module, so their references are
    // dropped before this; the objects reset below are the host's own.
    m_module->Unload();
    m_handler.Reset();
    m_editor.Reset();
    m_processor.reset();
    m_host.Reset();
}

void CVST3PluginAdapter::Connect()
{
    // A component that is its own controller has nothing to talk to.
    if (m_selfController)
        return;
    auto controllerPoint = m_controller.Query<ABI::IConnectionPoint>();
    auto componentPoint = m_component.Query<ABI::IConnectionPoint>();
    // With only one side offering the interface nothing is connected, and the empty members tell
    // the destructor so.
    if (!controllerPoint || !componentPoint)
        return;
    controllerPoint->connect(componentPoint.Get());
    componentPoint->connect(controllerPoint.Get());
    m_controllerPoint = controllerPoint;
    m_componentPoint = componentPoint;
}

void CVST3PluginAdapter::HandComponentState()
{
    TVST3Ptr<MemoryStream> state = TakeState(*m_component);
    // A component that gives no state, or a stream that cannot be rewound, leaves the controller
    // as it is; construction carries on.
    if (state && Rewind(*state))
        m_controller->setComponentState(state.Get());
}

void CVST3PluginAdapter::SetUpController()
{
    m_handler =
        TVST3Ptr<CVST3ComponentHandler>::Adopt(new CVST3ComponentHandler(&m_processor->GetParamsAdapter()));
    m_controller->setComponentHandler(m_handler.Get());
    if (auto controller2 = m_controller.Query<ABI::IEditController2>())
        controller2->setKnobMode(kLinearKnobMode);
    // The view comes with a reference that is now ours, hence Adopt. Without a view, or without
    // support for HWND windows, m_editor stays empty and GetEditor returns null.
    auto view = TVST3Ptr<ABI::IPlugView>::Adopt(m_controller->createView(kEditorViewName));
    if (view && view->isPlatformTypeSupported(ABI::kPlatformTypeHWND) == ABI::kResultTrue)
        m_editor = TVST3Ptr<CVST3EditorAdapter>::Adopt(new CVST3EditorAdapter(view.Get()));
}

// Follows a chain: the root unit's program-change parameter, the root unit's program list id, that
// list's length, then one preset for each program. A break anywhere in the chain leaves the preset
// list empty.
void CVST3PluginAdapter::BuildPresets()
{
    ABI::ParameterInfo parameter{};
    bool found = false;
    const ABI::int32 count = m_controller->getParameterCount();
    for (ABI::int32 i = 0; i < count && !found; ++i)
    {
        ABI::ParameterInfo info{};
        if (m_controller->getParameterInfo(i, info) == ABI::kResultOk &&
            (info.flags & ABI::ParameterInfo::kIsProgramChange) != 0 && info.unitId == ABI::kRootUnitId)
        {
            parameter = info;
            found = true;
        }
    }
    if (!found)
        return;
    auto units = m_controller.Query<ABI::IUnitInfo>();
    if (!units)
        return;
    ABI::ProgramListID listId = ABI::kNoProgramListId;
    bool rootFound = false;
    const ABI::int32 unitCount = units->getUnitCount();
    for (ABI::int32 i = 0; i < unitCount && !rootFound; ++i)
    {
        ABI::UnitInfo unit{};
        if (units->getUnitInfo(i, unit) == ABI::kResultOk && unit.id == ABI::kRootUnitId)
        {
            listId = unit.programListId;
            rootFound = true;
        }
    }
    if (!rootFound || listId == ABI::kNoProgramListId)
        return;
    // -1 means the list is not found yet. A negative count from the plug-in becomes 0, which ends
    // the search too; in both cases no preset is made.
    ABI::int32 programs = -1;
    const ABI::int32 listCount = units->getProgramListCount();
    for (ABI::int32 i = 0; i < listCount && programs < 0; ++i)
    {
        ABI::ProgramListInfo list{};
        if (units->getProgramListInfo(i, list) == ABI::kResultOk && list.id == listId)
            programs = list.programCount < 0 ? 0 : list.programCount;
    }
    m_presets.items.reserve(static_cast<size_t>(programs > 0 ? programs : 0));
    for (ABI::int32 m = 0; m < programs; ++m)
    {
        ABI::String128 name{};
        Core::CCharString text;
        // A program whose name cannot be read still gets a preset, with an empty name, so preset
        // indexes stay equal to program indexes.
        if (units->getProgramName(listId, m, name) == ABI::kResultOk)
            Utf16ToUtf8(name, ABI::kString128Units, text);
        // Spreads the programs evenly over the normalised range 0 to 1: five programs give 0,
        // 0.25, 0.5, 0.75 and 1. A single program gets 0, which avoids dividing by zero.
        const double value = programs > 1 ? static_cast<double>(m) / (programs - 1) : static_cast<double>(m);
        m_presets.items.emplace_back(parameter.id, value, m_controller.Get(), m_handler.Get(),
                                     text.GetString());
    }
}

Plugin::IAudioProcessor* CVST3PluginAdapter::GetProcessor()
{
    return m_processor.get();
}

Plugin::IPluginEditor* CVST3PluginAdapter::GetEditor()
{
    return m_editor.Get();
}

bool CVST3PluginAdapter::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    bool ok = stream.WriteInt("version", kStateVersion);
    // Here and below `ok` stands on the right of &&, so a failed write does not stop the later
    // ones from being tried.
    ok = stream.WriteBool("bypassed", m_processor->IsBypassed()) && ok;
    if (TVST3Ptr<MemoryStream> state = TakeState(*m_component))
        ok = WriteChunk(stream, "chunk", *state) && ok;
    else
        ok = false;
    if (m_controller)
    {
        // A controller that gives no state is not an error, unlike a component; one whose state is
        // too large or cannot be written is.
        if (TVST3Ptr<MemoryStream> state = TakeState(*m_controller))
            ok = WriteChunk(stream, "controllerChunk", *state) && ok;
    }
    return ok;
}

bool CVST3PluginAdapter::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    int version = 0;
    bool ok = stream.ReadInt("version", version);
    bool bypassed = false;
    if (stream.ReadBool("bypassed", bypassed))
        m_processor->SetBypass(bypassed);
    else
        ok = false;
    char* bytes = nullptr;
    int size = 0;
    if (stream.ReadNewData("chunk", bytes, size))
    {
        // Owns the array handed over by ReadNewData, so it is freed on every path. An empty chunk
        // counts as read but leaves the component unchanged.
        std::unique_ptr<char[]> owned(bytes);
        if (bytes != nullptr && size > 0)
        {
            auto state = TVST3Ptr<MemoryStream>::Adopt(new MemoryStream(bytes, size));
            m_component->setState(state.Get());
            // The component has just read from this stream, so it is rewound for the controller to
            // see the same bytes from the start.
            if (m_controller && Rewind(*state))
                m_controller->setComponentState(state.Get());
        }
    }
    else
        ok = false;
    if (m_controller)
    {
        char* controllerBytes = nullptr;
        int controllerSize = 0;
        // A missing key leaves `ok` alone, because SerializeTo may leave it out. The controller's
        // own state comes last, on top of what it took from the component's.
        if (stream.ReadNewData("controllerChunk", controllerBytes, controllerSize))
        {
            std::unique_ptr<char[]> owned(controllerBytes);
            if (controllerBytes != nullptr && controllerSize > 0)
            {
                auto state = TVST3Ptr<MemoryStream>::Adopt(new MemoryStream(controllerBytes, controllerSize));
                m_controller->setState(state.Get());
            }
        }
    }
    // An incremental stream may leave out keys, so missing ones are no failure there.
    return ok || stream.IsIncremental();
}

} // namespace Morvo::Audio::VST3Host
