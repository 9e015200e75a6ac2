/*
 * Gives each test a loaded plug-in module, with its hooks for configuration and its factory for
 * creating objects. SetUp opens the module, resets the hooks and takes the factory; TearDown
 * releases the factory, checks for leftover objects and closes the module. Derived fixtures must
 * drop their own module objects before calling the base TearDown.
 */
#pragma once

#include "core/events/ICommand.h"
#include "core/events/IEventProvider.h"
#include "module/TestModuleHooks.h"
#include "pluginhost/vst3/TVST3Ptr.h"
#include "pluginhost/vst3/abi/IPluginFactory.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace Morvo::Audio::VST3Host::Testing
{

// Counts the firings of one event while connected.
class CFiredCounter : public Core::ICommand
{
public:
    // The event is kept as a plain pointer and used again in the destructor, so it must outlive
    // the counter.
    explicit CFiredCounter(Core::IEventProvider* event) : m_event(event) { m_event->AddListener(this); }
    ~CFiredCounter() override { m_event->RemoveListener(this); }
    void Execute() override { ++count; }

    int count = 0;

private:
    Core::IEventProvider* m_event;
};

// Loads the test module by itself, resets its configuration and checks at
// the end that every module object was released.
class VST3ModuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_module = dlopen(VANDREL_VST3_TEST_MODULE, RTLD_NOW | RTLD_LOCAL);
        // A failed assertion skips the test body, but TearDown still runs, hence the null checks
        // there.
        ASSERT_NE(m_module, nullptr) << dlerror();
        auto hooksProc = reinterpret_cast<TestModule::HooksProc>(dlsym(m_module, TestModule::kHooksProcName));
        auto factoryProc = reinterpret_cast<ABI::GetFactoryProc>(dlsym(m_module, ABI::kGetFactoryProcName));
        ASSERT_NE(hooksProc, nullptr);
        ASSERT_NE(factoryProc, nullptr);
        hooks = hooksProc();
        // Clears what an earlier test configured, as dlclose does not guarantee that the module's
        // globals are gone.
        hooks->Reset();
        m_factory = TVST3Ptr<ABI::IPluginFactory>::Adopt(factoryProc());
    }

    void TearDown() override
    {
        // Releasing the factory runs code inside the module, so it must come before dlclose.
        m_factory.Reset();
        if (hooks != nullptr)
        {
            EXPECT_EQ(hooks->GetLiveObjects(), 0) << "module objects left alive";
        }
        if (m_module != nullptr)
            dlclose(m_module);
    }

    TVST3Ptr<ABI::IEditController> CreateController()
    {
        void* object = nullptr;
        if (m_factory->createInstance(TestModule::kControllerClassId, ABI::IEditController::iid, &object) !=
            ABI::kResultOk)
            return {};
        // The empty pointer above means creation failed; here the caller receives the single
        // reference.
        return TVST3Ptr<ABI::IEditController>::Adopt(static_cast<ABI::IEditController*>(object));
    }

    ABI::tresult CreateInstance(const ABI::TUID& classId, const ABI::TUID& interfaceId, void** object)
    {
        return m_factory->createInstance(classId, interfaceId, object);
    }

    static TestModule::TestParameter Param(ABI::ParamID id, bool automatable = true)
    {
        TestModule::TestParameter parameter;
        parameter.id = id;
        // Fields other than id and flags keep their defaults.
        parameter.flags = automatable ? ABI::ParameterInfo::kCanAutomate : 0;
        return parameter;
    }

    TestModule::ITestModuleHooks* hooks = nullptr;

private:
    void* m_module = nullptr;
    TVST3Ptr<ABI::IPluginFactory> m_factory;
};

} // namespace Morvo::Audio::VST3Host::Testing
