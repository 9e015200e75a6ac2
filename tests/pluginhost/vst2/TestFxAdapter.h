#pragma once

#include "TestFxHost.h"
#include "dsp/streams/CAudioStreams.h"
#include "pluginhost/vst2/CVSTPluginAdapter.h"
#include "pluginhost/vst2/VSTModules.h"

#include <memory>

namespace Vst2Tests
{

// The test module opened by the host itself: the test sets the plug-in up
// through its control functions, then creates the adapter.
class CTestFxAdapterTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(fx.Open(), ""); }

    void TearDown() override
    {
        adapter.reset();
        fx.Close();
    }

    Morvo::Audio::VSTHost::CVSTPluginAdapter& Create(int32_t pluginID = 0)
    {
        adapter.reset(Morvo::Audio::VSTHost::CreateVSTPluginAdapter(VST2_TESTFX_MODULE, pluginID));
        EXPECT_NE(adapter, nullptr);
        fx.testfx_log_clear();
        return *adapter;
    }

    Morvo::Audio::VSTHost::CVSTAudioProcessor& Processor() { return adapter->GetAudioProcessor(); }

    // The frame counts of the processReplacing calls logged.
    std::vector<int> ProcessedFrames() const
    {
        std::vector<int> frames;
        for (const TestFxCall& call : fx.Calls(kTestFxProcessReplacing))
            frames.push_back(static_cast<int>(call.value));
        return frames;
    }

    CTestFxControl fx;
    std::unique_ptr<Morvo::Audio::VSTHost::CVSTPluginAdapter> adapter;
};

// Channels of samples with streams over them, stride 1.
struct CTestChannels
{
    CTestChannels(int count, int frames)
        : samples(static_cast<size_t>(count), std::vector<float>(static_cast<size_t>(frames), 0.0f)),
          pointers(static_cast<size_t>(count)), streams(count)
    {
        for (int c = 0; c < count; ++c)
            pointers[static_cast<size_t>(c)] = samples[static_cast<size_t>(c)].data();
        streams.SetBuffers(pointers.data(), frames);
    }

    std::vector<std::vector<float>> samples;
    std::vector<float*> pointers;
    Morvo::Audio::DSP::CAudioStreams streams;
};

} // namespace Vst2Tests
