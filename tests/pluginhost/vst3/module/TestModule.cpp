// A VST 3 module for the host's tests: exports, factory and the hooks
// through which the tests configure and watch it.
#include "TestComponent.h"
#include "TestController.h"
#include "TestModuleHooks.h"
#include "TestModuleState.h"
#include "TestView.h"
#include "pluginhost/vst3/TVST3Object.h"
#include "pluginhost/vst3/abi/IPluginFactory.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace Morvo::Audio::VST3Host::TestModule
{

// Built on first use, which may come from an exported function or from a LiveObject constructor.
// DefaultFactorySetup runs while this static is being initialised, so it must not call State()
// itself.
TestModuleState& State()
{
    static TestModuleState state;
    return state;
}

// The component keeps the category and kind that TestClass starts with, an audio module class of
// kind Component. Since the controller is listed first, the audio class is at index 1, and a host
// has to find it by category and not by position.
FactorySetup DefaultFactorySetup()
{
    FactorySetup setup;
    TestClass controller;
    controller.cid = kControllerClassId;
    controller.category = ABI::kComponentControllerClass;
    controller.name = "Test Controller";
    controller.kind = TestClassKind::Controller;
    TestClass component;
    component.cid = kComponentClassId;
    component.name = "Test Component";
    component.subCategories = "Fx|Distortion";
    component.version = "1.2.3";
    setup.classes = {controller, component};
    setup.controllerClassId = kControllerClassId;
    return setup;
}

// A short read doesn't end the loop; a count of zero or a result other than kResultOk does. A
// stream of 150 bytes arrives as 64, 64 and 22, and the next read reports 0. After a failure the
// bytes gathered so far are returned, and a null stream gives an empty string.
std::string ReadAllBytes(ABI::IBStream* stream)
{
    std::string bytes;
    char buffer[64];
    ABI::int32 read = 0;
    while (stream != nullptr && stream->read(buffer, sizeof buffer, &read) == ABI::kResultOk && read > 0)
        bytes.append(buffer, static_cast<size_t>(read));
    return bytes;
}

// Makes a single attempt: a write that stores fewer bytes than asked counts as a failure and isn't
// continued. A null stream gives false.
bool WriteAllBytes(ABI::IBStream* stream, const std::string& bytes)
{
    ABI::int32 written = 0;
    return stream != nullptr &&
           stream->write(bytes.data(), static_cast<ABI::int32>(bytes.size()), &written) == ABI::kResultOk &&
           written == static_cast<ABI::int32>(bytes.size());
}

// The comparison with self comes first, so a component connected to itself is called "self" and
// not "component". A peer that is neither self nor one of the last created objects, such as a
// host's proxy, becomes "other".
const char* PeerName(const void* self, ABI::IConnectionPoint* other)
{
    // Compares plain addresses, so callers must pass their IConnectionPoint base as self. With
    // several interface bases the object's own address can differ from it.
    if (other == self)
        return "self";
    // The cast moves the pointer to the IConnectionPoint base, to match what a host passes. The
    // null test matters too: without it a null peer would equal a null lastController and be named
    // "controller".
    if (State().lastController != nullptr &&
        other == static_cast<ABI::IConnectionPoint*>(State().lastController))
        return "controller";
    if (State().lastComponent != nullptr &&
        other == static_cast<ABI::IConnectionPoint*>(State().lastComponent))
        return "component";
    return "other";
}

namespace
{

// N comes from the array itself, so the field's size can't be passed wrongly. Normally the field
// is zeroed and at most N - 1 characters are copied, which keeps a terminator: "Distortion" in a
// field of 8 becomes "Distort" and a zero. With unterminated set, the text is ignored and all N
// characters are 'x'.
template <size_t N>
void CopyName(char (&target)[N], const std::string& text, bool unterminated)
{
    std::memset(target, unterminated ? 'x' : 0, N);
    if (!unterminated)
        std::memcpy(target, text.data(), std::min(text.size(), N - 1));
}

// Holds no setup of its own. Its methods read State().factory when called, so a change made
// through the hooks also reaches a factory that already exists.
class TestFactory : public TVST3Object<ABI::IPluginFactory2>, private LiveObject
{
public:
    ABI::tresult getFactoryInfo(ABI::PFactoryInfo* info) override
    {
        if (info == nullptr)
            return ABI::kInvalidArgument;
        *info = {};
        CopyName(info->vendor, State().factory.vendor, false);
        return ABI::kResultOk;
    }

    ABI::int32 countClasses() override { return static_cast<ABI::int32>(State().factory.classes.size()); }

    ABI::tresult getClassInfo(ABI::int32 index, ABI::PClassInfo* info) override
    {
        const TestClass* entry = Find(index);
        if (entry == nullptr || info == nullptr)
            return ABI::kInvalidArgument;
        // The entry is still counted by countClasses and can still be created; just its
        // description is refused, with info left as it was.
        if (entry->infoFails)
            return ABI::kResultFalse;
        *info = {};
        info->cid = entry->cid;
        // Terminated even for an unterminated entry, so the class can still be recognised by its
        // category while its other texts overflow.
        CopyName(info->category, entry->category, false);
        CopyName(info->name, entry->name, entry->unterminated);
        return ABI::kResultOk;
    }

    ABI::tresult getClassInfo2(ABI::int32 index, ABI::PClassInfo2* info) override
    {
        const TestClass* entry = Find(index);
        if (entry == nullptr || info == nullptr)
            return ABI::kInvalidArgument;
        if (entry->infoFails)
            return ABI::kResultFalse;
        *info = {};
        info->cid = entry->cid;
        CopyName(info->category, entry->category, false);
        CopyName(info->name, entry->name, entry->unterminated);
        CopyName(info->subCategories, entry->subCategories, entry->unterminated);
        CopyName(info->vendor, State().factory.vendor, entry->unterminated);
        CopyName(info->version, entry->version, entry->unterminated);
        return ABI::kResultOk;
    }

    // Looks the class up by id, creates the object its kind asks for, then lets that object decide
    // whether it has the wanted interface. The out pointer is nulled first, so the refusals below
    // leave null behind.
    ABI::tresult createInstance(const ABI::TUID& classId, const ABI::TUID& interfaceId,
                                void** object) override
    {
        if (object == nullptr)
            return ABI::kInvalidArgument;
        *object = nullptr;
        const auto& classes = State().factory.classes;
        // With duplicate ids the first entry wins. infoFails plays no part here.
        const auto found = std::find_if(classes.begin(), classes.end(),
                                        [&](const TestClass& entry) { return entry.cid == classId; });
        if (found == classes.end())
            return ABI::kResultFalse;
        ABI::FUnknown* instance = nullptr;
        switch (found->kind)
        {
        case TestClassKind::Controller:
            // The object has several interface bases, each with its own FUnknown, so the cast
            // picks one of them; a direct conversion would be ambiguous.
            instance = static_cast<ABI::IEditController*>(new TestController);
            break;
        case TestClassKind::Component:
        case TestClassKind::SelfController:
            instance = static_cast<ABI::IComponent*>(
                new TestComponent(found->kind == TestClassKind::SelfController));
            break;
        case TestClassKind::None:
            return ABI::kResultFalse;
        }
        // The query takes the caller's reference before the creation reference is dropped; the
        // other way round the object would be gone before it could be asked. If the interface is
        // refused, the release destroys the object.
        const ABI::tresult result = instance->queryInterface(interfaceId, object);
        instance->release();
        return result;
    }

    ABI::tresult queryInterface(const ABI::TUID& interfaceId, void** object) override
    {
        // Hides IPluginFactory2 to make the host fall back to the older interface. A null object
        // pointer is left to the base class.
        if (interfaceId == ABI::IPluginFactory2::iid && !State().factory.offerFactory2 && object != nullptr)
        {
            *object = nullptr;
            return ABI::kNoInterface;
        }
        return TVST3Object::queryInterface(interfaceId, object);
    }

protected:
    ~TestFactory() override = default;

private:
    // Gives null for an index outside the list: with the default setup 0 and 1 are found, -1 and 2
    // are not. The pointer leads into the vector and is lost when the class list changes.
    static const TestClass* Find(ABI::int32 index)
    {
        const auto& classes = State().factory.classes;
        return index >= 0 && index < static_cast<ABI::int32>(classes.size())
                   ? &classes[static_cast<size_t>(index)]
                   : nullptr;
    }
};

class Hooks : public ITestModuleHooks
{
public:
    // The last controller, component and view and the live object count are left alone, because
    // they describe objects that may still exist. Zeroing the count would drive it below 0 when
    // those objects die.
    void Reset() override
    {
        TestModuleState& state = State();
        state.parameters.clear();
        state.parameterCount.reset();
        state.echoPerformEdit = false;
        state.viewRect = {};
        state.getSizeFails = false;
        state.calls.clear();
        state.component = ComponentSetup();
        // Cleared in place, since its atomics rule out assigning a fresh record.
        state.record.Clear();
        state.factory = DefaultFactorySetup();
        state.counters = ModuleCounters();
    }

    // Copies both texts into owned strings, so the caller's may go away afterwards. They must not
    // be null, as the strings are built straight from the pointers.
    void AddParameter(const TestParameter& parameter) override
    {
        ParameterSetup setup{parameter, parameter.title, parameter.units};
        setup.parameter.title = nullptr;
        setup.parameter.units = nullptr;
        State().parameters.push_back(std::move(setup));
    }

    void SetParameterCount(int count) override { State().parameterCount = count; }
    void SetEchoPerformEdit(bool echo) override { State().echoPerformEdit = echo; }

    void ClearCalls() override { State().calls.clear(); }
    int GetCallCount() const override { return static_cast<int>(State().calls.size()); }
    // Matches whole names: "getSize" doesn't count "view.getSize".
    int CountCalls(const char* operation) const override
    {
        return static_cast<int>(
            std::count(State().calls.begin(), State().calls.end(), std::string(operation)));
    }

    // Returns the host's own answer, so kResultFalse can mean a missing handler or a refusal by
    // the host. PerformEdit and EndEdit work the same way.
    ABI::tresult BeginEdit(ABI::ParamID id) override
    {
        ABI::IComponentHandler* handler = Handler();
        return handler != nullptr ? handler->beginEdit(id) : ABI::kResultFalse;
    }
    ABI::tresult PerformEdit(ABI::ParamID id, double normalizedValue) override
    {
        ABI::IComponentHandler* handler = Handler();
        return handler != nullptr ? handler->performEdit(id, normalizedValue) : ABI::kResultFalse;
    }
    ABI::tresult EndEdit(ABI::ParamID id) override
    {
        ABI::IComponentHandler* handler = Handler();
        return handler != nullptr ? handler->endEdit(id) : ABI::kResultFalse;
    }

    void SetViewRect(const ABI::ViewRect& rect) override { State().viewRect = rect; }
    void SetGetSizeFails(bool fails) override { State().getSizeFails = fails; }
    ABI::tresult ResizeView(const ABI::ViewRect& rect) override
    {
        return State().lastView != nullptr ? State().lastView->RequestResize(rect) : ABI::kResultFalse;
    }
    // Null both without a view and for a view that isn't attached.
    void* GetAttachedParent() const override
    {
        return State().lastView != nullptr ? State().lastView->GetParent() : nullptr;
    }
    ABI::IPlugFrame* GetFrame() const override
    {
        return State().lastView != nullptr ? State().lastView->GetFrame() : nullptr;
    }

    int GetLiveObjects() const override { return State().liveObjects.load(); }

    // These four return references into the shared state, so writes take effect at once. Reset
    // overwrites the contents but leaves the references valid.
    ComponentSetup& Component() override { return State().component; }
    ComponentRecord& Record() override { return State().record; }
    FactorySetup& Factory() override { return State().factory; }
    ModuleCounters& Counters() override { return State().counters; }

private:
    static ABI::IComponentHandler* Handler()
    {
        return State().lastController != nullptr ? State().lastController->GetHandler() : nullptr;
    }
};

} // namespace

} // namespace Morvo::Audio::VST3Host::TestModule

using namespace Morvo::Audio::VST3Host;

// Each call makes a new factory, whose first reference belongs to the caller. Factories share one
// State(), so they offer the same classes.
extern "C" __attribute__((visibility("default"))) ABI::IPluginFactory* GetPluginFactory()
{
    if (TestModule::State().factory.nullFactory)
        return nullptr;
    return new TestModule::TestFactory;
}

// Counted even when the configured result is false, so a test can tell a refused start from one
// that was never tried.
extern "C" __attribute__((visibility("default"))) bool InitDll()
{
    ++TestModule::State().counters.initDll;
    return TestModule::State().factory.initDllResult;
}

// The event goes into the same list as the terminate calls, which shows whether objects were
// terminated before the module was left.
extern "C" __attribute__((visibility("default"))) bool ExitDll()
{
    ++TestModule::State().counters.exitDll;
    TestModule::State().counters.events.emplace_back("ExitDll");
    return true;
}

// The exported name must stay equal to kHooksProcName, by which the tests look it up. The object
// belongs to the module and is not to be deleted.
extern "C" __attribute__((visibility("default"))) TestModule::ITestModuleHooks* TestModuleHooks()
{
    static TestModule::Hooks hooks;
    return &hooks;
}
