#pragma once

#include "core/serialization/CMemDataObject.h"
#include "module/TestModuleHooks.h"
#include "pluginhost/vst3/host/FUID.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <string>

namespace Morvo::Audio::VST3Host::Testing
{

// Whether the file is mapped into this process.
inline bool IsMapped(const char* path)
{
    char resolved[PATH_MAX];
    if (realpath(path, resolved) == nullptr)
        return false;
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
    {
        if (line.find(resolved) != std::string::npos)
            return true;
    }
    return false;
}

// The bytes stored under the name, or "<none>".
inline std::string ReadBytes(const Serialization::CMemDataObject& data, const char* name)
{
    char* bytes = nullptr;
    int size = 0;
    if (!data.ReadNewData(name, bytes, size))
        return "<none>";
    std::string result(bytes, static_cast<size_t>(size));
    delete[] bytes;
    return result;
}

// Holds the test module open to configure it and read its counters while
// the host loads and unloads it on its own. At the end every module object
// must be gone, every InitDll matched by an ExitDll, and the module no
// longer mapped once this test lets it go.
class VST3HostingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_module = dlopen(VANDREL_VST3_TEST_MODULE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_module, nullptr) << dlerror();
        auto hooksProc = reinterpret_cast<TestModule::HooksProc>(dlsym(m_module, TestModule::kHooksProcName));
        ASSERT_NE(hooksProc, nullptr);
        hooks = hooksProc();
        hooks->Reset();
    }

    void TearDown() override
    {
        if (hooks != nullptr)
        {
            EXPECT_EQ(hooks->GetLiveObjects(), 0) << "module objects left alive";
            const TestModule::ModuleCounters& counters = hooks->Counters();
            const int initialized = hooks->Factory().initDllResult ? counters.initDll : 0;
            EXPECT_EQ(counters.exitDll, initialized) << "InitDll without ExitDll";
        }
        if (m_module != nullptr)
            dlclose(m_module);
        EXPECT_FALSE(IsMapped(VANDREL_VST3_TEST_MODULE)) << "module left loaded";
    }

    TestModule::FactorySetup& Factory() { return hooks->Factory(); }
    TestModule::ModuleCounters& Counters() { return hooks->Counters(); }

    static FUID ComponentId() { return FUID(TestModule::kComponentClassId); }

    static TestModule::TestClass Class(ABI::uint32 last, const char* name, TestModule::TestClassKind kind,
                                       const char* subCategories = "Fx")
    {
        TestModule::TestClass entry;
        entry.cid = ABI::MakeTUID(0x7E570000, 0, 0, last);
        entry.name = name;
        entry.kind = kind;
        entry.category = kind == TestModule::TestClassKind::Controller ? ABI::kComponentControllerClass
                                                                       : ABI::kAudioModuleClass;
        entry.subCategories = subCategories;
        return entry;
    }

    TestModule::ITestModuleHooks* hooks = nullptr;

private:
    void* m_module = nullptr;
};

} // namespace Morvo::Audio::VST3Host::Testing
