#pragma once

#include "pluginhost/vst3/abi/IAudioProcessor.h"
#include "pluginhost/vst3/abi/IEditController.h"
#include "pluginhost/vst3/abi/IEventList.h"
#include "pluginhost/vst3/abi/IPlugView.h"
#include "pluginhost/vst3/abi/IPluginFactory.h"
#include "pluginhost/vst3/abi/IUnitInfo.h"

#include <atomic>
#include <optional>
#include <string>
#include <vector>

// The test module's configuration and records, reached by the tests through
// the module's "TestModuleHooks" export. A controller copies the parameter
// configuration when it is created; the triggers act on the controller and
// the view created last.
namespace Morvo::Audio::VST3Host::TestModule
{

inline constexpr ABI::TUID kControllerClassId = ABI::MakeTUID(0x7E570000, 0x00000000, 0x00000000, 0x0000C001);
inline constexpr ABI::TUID kComponentClassId = ABI::MakeTUID(0x7E570000, 0x00000000, 0x00000000, 0x0000C002);
inline constexpr const char* kHooksProcName = "TestModuleHooks";

struct TestParameter
{
    ABI::ParamID id = 0;
    const char16_t* title = u"";
    const char16_t* units = u"";
    ABI::int32 stepCount = 0;
    double defaultNormalized = 0.0;
    ABI::int32 flags = ABI::ParameterInfo::kCanAutomate;
    // Plain values run linearly from min at 0 to max at 1.
    double min = 0.0;
    double max = 1.0;
    // getParameterInfo answers kResultFalse.
    bool failInfo = false;
    // The title fills all 128 units without a terminator.
    bool unterminatedTitle = false;
    // getParamStringByValue answers kResultFalse; else "%.1f" of the plain
    // value, or 128 'x' without a terminator.
    bool noText = false;
    bool unterminatedText = false;
};

struct TestBus
{
    int channels = 2;
    bool defaultActive = true;
    std::u16string name = u"Main";
};

struct TestMidiAssignment
{
    ABI::int32 bus = 0;
    ABI::int16 channel = 0;
    ABI::int16 controller = 0;
    ABI::ParamID id = 0;
};

// What a component created next is made of. Shared with the tests across
// the module boundary: both sides are built by the same compiler.
struct ComponentSetup
{
    std::vector<TestBus> inputs{TestBus{}};
    std::vector<TestBus> outputs{TestBus{}};
    int eventInputs = 0;
    int eventOutputs = 0;
    // setBusArrangements accepts exactly these (input busses, then output
    // busses), or anything with acceptAll; otherwise it refuses.
    std::vector<std::vector<ABI::SpeakerArrangement>> accepted;
    bool acceptAll = false;
    ABI::uint32 latency = 0;
    // When set, the latency is read from here at every query instead, so
    // that a test can change it while the component runs.
    const ABI::uint32* liveLatency = nullptr;
    ABI::uint32 tail = 0;
    // Output channel c = gain x input channel c (0 without one), channels
    // counted over all busses.
    float gain = 1.0f;
    // Sent by every call with samples.
    std::vector<ABI::Event> outputEvents;
    // Every call is kept in the record (allocates).
    bool recordCalls = true;
    // The controller answers IMidiMapping with these.
    bool offerMidiMapping = true;
    std::vector<TestMidiAssignment> midiAssignments;
};

enum class TestClassKind
{
    Component,
    Controller,
    // A component that is also its own edit controller.
    SelfController,
    // Listed, but createInstance refuses it.
    None,
};

struct TestClass
{
    ABI::TUID cid{};
    std::string category = ABI::kAudioModuleClass;
    std::string name;
    std::string subCategories;
    std::string version;
    TestClassKind kind = TestClassKind::Component;
    // getClassInfo and getClassInfo2 answer kResultFalse.
    bool infoFails = false;
    // Every text fills its whole field without a terminator.
    bool unterminated = false;
};

// What the factory offers and how the module and its objects behave; read
// when the factory or an object is made, so set it before loading.
struct FactorySetup
{
    // By default a controller class and a component class naming it.
    std::vector<TestClass> classes;
    bool offerFactory2 = true;
    // "GetPluginFactory" answers null.
    bool nullFactory = false;
    bool initDllResult = true;
    std::string vendor = "Test Vendor";
    // What components answer to getControllerClassId; none: kResultFalse.
    std::optional<ABI::TUID> controllerClassId;
    bool componentInitializeFails = false;
    // Components answer IAudioProcessor.
    bool componentOffersProcessor = true;
    // Written by getState; the component's getState may fail.
    std::string componentState = "component-state";
    bool componentGetStateFails = false;
    std::string controllerState = "controller-state";
    // Programs of the root unit's program list; below 0 the controller has
    // no IUnitInfo.
    int programCount = -1;
    ABI::ProgramListID programListId = 7;
};

// What the module saw, since the last Reset.
struct ModuleCounters
{
    int initDll = 0;
    int exitDll = 0;
    int components = 0;
    int controllers = 0;
    // initialize and terminate on components and controllers together.
    int initialize = 0;
    int terminate = 0;
    // In order: connections ("component->controller", "controller->self",
    // ...), disconnections (the same prefixed "-"), "component.terminate",
    // "controller.terminate" and "ExitDll".
    std::vector<std::string> events;
    // The bytes handed to setState of the component and of the controller,
    // and to the controller's setComponentState.
    std::string componentStateSet;
    std::string controllerStateSet;
    std::string componentStateToController;
};

struct TestPoint
{
    ABI::ParamID id;
    ABI::int32 offset;
    double value;
};

struct ProcessCall
{
    int samples = 0;
    bool hadParameterChanges = false;
    std::vector<TestPoint> points;
    std::vector<ABI::Event> events;
    ABI::ProcessContext context{};
};

// What components did, written by the component under the host's locks.
struct ComponentRecord
{
    std::vector<ProcessCall> calls;
    std::atomic<int> processCalls{0};
    // Set when process was entered while running on another call.
    std::atomic<bool> overlapped{false};
    int arrangementCalls = 0;
    std::vector<ABI::SpeakerArrangement> lastArrangements;
    ABI::ProcessSetup setup{};
    bool processing = false;
    bool active = false;
    std::vector<bool> activeInputs;
    std::vector<bool> activeOutputs;

    void Clear()
    {
        calls.clear();
        processCalls = 0;
        overlapped = false;
        arrangementCalls = 0;
        lastArrangements.clear();
        setup = {};
        processing = active = false;
        activeInputs.clear();
        activeOutputs.clear();
    }
};

class ITestModuleHooks
{
public:
    // Back to no parameters, the default factory, an accepting view of (0, 0)-(0, 0), a default
    // component setup, empty logs and records.
    virtual void Reset() = 0;
    virtual void AddParameter(const TestParameter& parameter) = 0;
    // What getParameterCount answers instead of the number added.
    virtual void SetParameterCount(int count) = 0;
    // setParamNormalized reports the value back through performEdit.
    virtual void SetEchoPerformEdit(bool echo) = 0;

    // Every call on controllers and views, by operation name; views' calls
    // are prefixed "view.".
    virtual void ClearCalls() = 0;
    virtual int GetCallCount() const = 0;
    virtual int CountCalls(const char* operation) const = 0;

    // Through the handler of the last controller; kResultFalse without one.
    virtual ABI::tresult BeginEdit(ABI::ParamID id) = 0;
    virtual ABI::tresult PerformEdit(ABI::ParamID id, double normalizedValue) = 0;
    virtual ABI::tresult EndEdit(ABI::ParamID id) = 0;

    virtual void SetViewRect(const ABI::ViewRect& rect) = 0;
    virtual void SetGetSizeFails(bool fails) = 0;
    // Through the frame of the last view; kResultFalse without one.
    virtual ABI::tresult ResizeView(const ABI::ViewRect& rect) = 0;
    virtual void* GetAttachedParent() const = 0;
    virtual ABI::IPlugFrame* GetFrame() const = 0;

    // Module objects alive: factories, components, controllers, views.
    virtual int GetLiveObjects() const = 0;

    virtual ComponentSetup& Component() = 0;
    virtual ComponentRecord& Record() = 0;
    virtual FactorySetup& Factory() = 0;
    virtual ModuleCounters& Counters() = 0;

protected:
    ~ITestModuleHooks() = default;
};

using HooksProc = ITestModuleHooks* (*)();

} // namespace Morvo::Audio::VST3Host::TestModule
