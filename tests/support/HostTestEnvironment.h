#pragma once

// The plug-in module a test binary drives through the host library: loaded
// once per binary from $VANDREL_TEST_PLUGIN (else the VANDREL_TEST_PLUGIN_PATH
// the binary was built with), under a temporary profile, so
// the tests never touch the user's own folders. A test that needs the
// plug-in's per-process state afresh calls Plugin().Reload().

#include "CPluginInstance.h"
#include "CPluginModule.h"
#include "CTestProfile.h"
#include "RtProbe.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace HostTests
{

class CPluginEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        const char* path = std::getenv("VANDREL_TEST_PLUGIN");
#ifdef VANDREL_TEST_PLUGIN_PATH
        if (!path || !*path)
            path = VANDREL_TEST_PLUGIN_PATH;
#endif
        ASSERT_NE(path, nullptr) << "VANDREL_TEST_PLUGIN names no plug-in module";
        profile = std::make_unique<VandrelHost::CTestProfile>();
        ASSERT_FALSE(profile->Folder().empty());
        std::string error;
        module = VandrelHost::CPluginModule::Load(path, &error);
        ASSERT_NE(module, nullptr) << error;
    }
    void TearDown() override
    {
        module.reset();
        profile.reset();
    }

    std::unique_ptr<VandrelHost::CTestProfile> profile;
    std::unique_ptr<VandrelHost::CPluginModule> module;
};

inline CPluginEnvironment* const g_pluginEnvironment = static_cast<CPluginEnvironment*>(
    ::testing::AddGlobalTestEnvironment(new CPluginEnvironment));

// The loaded module; a test run without one has already failed in set-up.
inline VandrelHost::CPluginModule& Plugin()
{
    if (!g_pluginEnvironment->module)
    {
        ADD_FAILURE() << "no plug-in module loaded";
        std::abort();
    }
    return *g_pluginEnvironment->module;
}

// The module's stereo and mono types, -1 when it has none.
inline int Stereo()
{
    return Plugin().FindType(2, 2);
}

inline int Mono()
{
    return Plugin().FindType(1, 1);
}

// The profile folder the module was loaded under.
inline std::string ProfileFolder()
{
    return g_pluginEnvironment->profile ? g_pluginEnvironment->profile->Folder() : std::string();
}

// A new instance of the stereo type, with a test failure when there is none.
inline std::unique_ptr<VandrelHost::CPluginInstance> NewStereoInstance()
{
    auto instance = Plugin().Create(Stereo());
    EXPECT_NE(instance, nullptr);
    return instance;
}

// Every control's current value as text, control 1 first.
inline std::vector<std::string> ControlTexts(const VandrelHost::CPluginInstance& instance)
{
    std::vector<std::string> texts;
    for (int n = 1; n <= instance.ControlCount(); ++n)
        texts.push_back(instance.ValueText(n, instance.Value(n)));
    return texts;
}

// What the real-time probe sees of the first block a new audio thread
// renders, after a first block on another thread (which may set up the
// instance's own state). `rendered` tells whether that block rendered.
inline VandrelHost::SRtProbeCounts FirstBlockOnANewThread(VandrelHost::CPluginInstance& instance, int frames,
                                                          bool& rendered)
{
    std::vector<float> in[2] = {std::vector<float>(size_t(frames), 0.25f), std::vector<float>(size_t(frames), -0.25f)};
    std::vector<float> out[2] = {std::vector<float>(size_t(frames)), std::vector<float>(size_t(frames))};
    const float* inputs[] = {in[0].data(), in[1].data()};
    float* outputs[] = {out[0].data(), out[1].data()};
    std::thread([&] { instance.Render(inputs, outputs, frames); }).join();
    VandrelHost::SRtProbeCounts counts;
    std::thread(
        [&]
        {
            VandrelHost::RtProbeReset();
            rendered = instance.Render(inputs, outputs, frames);
            counts = VandrelHost::RtProbeCounts();
        })
        .join();
    return counts;
}

} // namespace HostTests
