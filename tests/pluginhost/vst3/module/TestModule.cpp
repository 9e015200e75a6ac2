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

TestModuleState& State()
{
    static TestModuleState state;
    return state;
}

namespace
{

template <size_t N>
void CopyName(char (&target)[N], const char* text)
{
    std::memset(target, 0, N);
    std::strncpy(target, text, N - 1);
}

class TestFactory : public TVST3Object<ABI::IPluginFactory2>, private LiveObject
{
public:
    ABI::tresult getFactoryInfo(ABI::PFactoryInfo* info) override
    {
        if (info == nullptr)
            return ABI::kInvalidArgument;
        *info = {};
        CopyName(info->vendor, "Test Vendor");
        return ABI::kResultOk;
    }

    ABI::int32 countClasses() override { return 2; }

    ABI::tresult getClassInfo(ABI::int32 index, ABI::PClassInfo* info) override
    {
        if (index < 0 || index > 1 || info == nullptr)
            return ABI::kInvalidArgument;
        *info = {};
        info->cid = index == 0 ? kControllerClassId : kComponentClassId;
        CopyName(info->category, index == 0 ? ABI::kComponentControllerClass : ABI::kAudioModuleClass);
        CopyName(info->name, index == 0 ? "Test Controller" : "Test Component");
        return ABI::kResultOk;
    }

    ABI::tresult getClassInfo2(ABI::int32 index, ABI::PClassInfo2* info) override
    {
        if (index < 0 || index > 1 || info == nullptr)
            return ABI::kInvalidArgument;
        *info = {};
        info->cid = index == 0 ? kControllerClassId : kComponentClassId;
        CopyName(info->category, index == 0 ? ABI::kComponentControllerClass : ABI::kAudioModuleClass);
        CopyName(info->name, index == 0 ? "Test Controller" : "Test Component");
        CopyName(info->vendor, "Test Vendor");
        return ABI::kResultOk;
    }

    ABI::tresult createInstance(const ABI::TUID& classId, const ABI::TUID& interfaceId,
                                void** object) override
    {
        if (object == nullptr)
            return ABI::kInvalidArgument;
        *object = nullptr;
        ABI::FUnknown* instance = nullptr;
        if (classId == kControllerClassId)
            instance = static_cast<ABI::IEditController*>(new TestController);
        else if (classId == kComponentClassId)
            instance = static_cast<ABI::IComponent*>(new TestComponent);
        else
            return ABI::kResultFalse;
        const ABI::tresult result = instance->queryInterface(interfaceId, object);
        instance->release();
        return result;
    }

protected:
    ~TestFactory() override = default;
};

class Hooks : public ITestModuleHooks
{
public:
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
        state.record.Clear();
    }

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
    int CountCalls(const char* operation) const override
    {
        return static_cast<int>(
            std::count(State().calls.begin(), State().calls.end(), std::string(operation)));
    }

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
    void* GetAttachedParent() const override
    {
        return State().lastView != nullptr ? State().lastView->GetParent() : nullptr;
    }
    ABI::IPlugFrame* GetFrame() const override
    {
        return State().lastView != nullptr ? State().lastView->GetFrame() : nullptr;
    }

    int GetLiveObjects() const override { return State().liveObjects.load(); }

    ComponentSetup& Component() override { return State().component; }
    ComponentRecord& Record() override { return State().record; }

private:
    static ABI::IComponentHandler* Handler()
    {
        return State().lastController != nullptr ? State().lastController->GetHandler() : nullptr;
    }
};

} // namespace

} // namespace Morvo::Audio::VST3Host::TestModule

using namespace Morvo::Audio::VST3Host;

extern "C" __attribute__((visibility("default"))) ABI::IPluginFactory* GetPluginFactory()
{
    return new TestModule::TestFactory;
}

extern "C" __attribute__((visibility("default"))) bool InitDll()
{
    return true;
}

extern "C" __attribute__((visibility("default"))) bool ExitDll()
{
    return true;
}

extern "C" __attribute__((visibility("default"))) TestModule::ITestModuleHooks* TestModuleHooks()
{
    static TestModule::Hooks hooks;
    return &hooks;
}
