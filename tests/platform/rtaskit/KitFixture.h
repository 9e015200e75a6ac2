/*
 * Gives the test suites a ready plug-in instance and short ways to drive it. SetUp opens the
 * module before it creates an instance, and TearDown undoes this in reverse order. Tests then
 * reach the same object from both ends: as the host through api and instance, and as the plug-in
 * through process.
 */
#pragma once

#include "KitTestPlugIn.h"

#include "rtaskit/RTKABI.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace KitTest
{

// Starts from all zeros, so flags are clear. Tests copy the result, change a field and pass it to
// Create.
inline RTKInstanceConfig StereoConfig()
{
    RTKInstanceConfig config{};
    config.size = sizeof config;
    config.hostReference = 7;
    config.sampleRate = 48000.0;
    config.maxBlockSize = 512;
    config.hostInputs = -1;
    config.hostOutputs = -1;
    config.midiConnected = 1;
    return config;
}

// The module opened through its one export and one stereo instance of the
// test process, driven through the C interface.
class KitFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        api = NewPlugIn(RTK_ABI_VERSION);
        ASSERT_NE(api, nullptr);
        ASSERT_EQ(api->moduleOpen(nullptr), RTK_OK);
        Create(StereoConfig());
    }

    void TearDown() override
    {
        if (instance)
            api->destroy(instance);
        // The options are shared by the whole program, so a test that changed them would otherwise
        // affect the next one.
        NextOptions() = SPlugInOptions{};
        api->moduleClose();
    }

    // Replaces the current instance. Pointers a test took from the previous process are dangling
    // afterwards.
    void Create(const RTKInstanceConfig& config)
    {
        if (instance)
            api->destroy(instance);
        instance = api->create(1, &config);
        ASSERT_NE(instance, nullptr);
        // The C interface hands out just the instance, so the process is picked up through the
        // pointer its constructor recorded. This has to follow create directly, before another
        // process is made.
        process = LastProcess();
        ASSERT_NE(process, nullptr);
    }

    // One block of n samples over the fixture's buffers (at most 8 a side);
    // allocates nothing.
    int32_t Render(int32_t n = 64, int32_t inputs = 2, int32_t outputs = 2)
    {
        std::array<const float*, 8> in{};
        std::array<float*, 8> out{};
        // Fills all eight pointers whatever the counts say. The buffers hold 4096 samples, which
        // is the upper limit for n.
        for (size_t i = 0; i < in.size(); ++i) {
            in[i] = m_in[i].data();
            out[i] = m_out[i].data();
        }
        return api->render(instance, in.data(), inputs, out.data(), outputs, n);
    }

    // Takes the waiting events out of the queue, so a second call shows just newer or held-back
    // ones. A negative answer gives an empty list.
    std::vector<RTKControlEvent> Events()
    {
        std::vector<RTKControlEvent> events(RTK_CONTROL_EVENT_QUEUE);
        const int32_t count = api->readControlEvents(instance, events.data(), int32_t(events.size()));
        events.resize(size_t(count > 0 ? count : 0));
        return events;
    }

    const RTKPlugInAPI* api = nullptr;
    RTKInstance* instance = nullptr;
    CTestProcess* process = nullptr;
    // Input i holds 0.5 / (i + 1) with alternating signs; outputs start at 9.
    std::array<std::vector<float>, 8> m_in = [] {
        std::array<std::vector<float>, 8> buffers;
        for (size_t i = 0; i < buffers.size(); ++i)
            buffers[i].assign(4096, (i % 2 ? -0.5f : 0.5f) / float(i + 1));
        return buffers;
    }();
    // No input has the level 9, so an output still holding it was not written.
    std::array<std::vector<float>, 8> m_out = [] {
        std::array<std::vector<float>, 8> buffers;
        buffers.fill(std::vector<float>(4096, 9.0f));
        return buffers;
    }();
};

} // namespace KitTest
