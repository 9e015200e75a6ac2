/*
 * Drives blocks through the C render call and checks what the plug-in sees and what lands in the
 * output buffers. A test sets process->render as the hook to run inside a block, then calls the
 * fixture's Render with a sample count and the numbers of input and output buffers. Without a
 * hook, the base behaviour fills the outputs. Calling Create again replaces the instance and its
 * process, so hooks and options have to be set for the new one.
 */
#include "KitFixture.h"

#include <chrono>
#include <thread>

using namespace KitTest;

namespace
{

using RenderTest = KitFixture;

} // namespace

TEST_F(RenderTest, RefusesBadBlocksAndBuffersBeforeThePlugInRuns)
{
    int calls = 0;
    process->render = [&calls](CTestProcess&, float**, float**, int32_t) { ++calls; };
    EXPECT_EQ(Render(0), RTK_ERR_BLOCK);
    EXPECT_EQ(Render(-5), RTK_ERR_BLOCK);
    // The limit is inclusive: 512 samples render at the end of this test, and 513 are refused.
    EXPECT_EQ(Render(513), RTK_ERR_BLOCK);
    EXPECT_EQ(Render(64, 1, 2), RTK_ERR_BUFFERS);
    EXPECT_EQ(Render(64, 2, 1), RTK_ERR_BUFFERS);
    float* noOutputs[2] = {nullptr, nullptr};
    const float* inputs[2] = {m_in[0].data(), m_in[1].data()};
    EXPECT_EQ(api->render(instance, inputs, 2, noOutputs, 2, 64), RTK_ERR_BUFFERS);
    EXPECT_EQ(api->render(instance, nullptr, 2, noOutputs, 2, 64), RTK_ERR_BUFFERS);
    EXPECT_EQ(api->render(nullptr, inputs, 2, noOutputs, 2, 64), RTK_ERR_ARG);
    // Every refusal above must come before the hook is called, so the plug-in is not handed a null
    // buffer or a bad length.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Render(512), RTK_OK);
    EXPECT_EQ(calls, 1);
}

TEST_F(RenderTest, TheBaseCopiesMainInputsAndZeroesTheRest)
{
    NextOptions().auxStem = true;
    Create(StereoConfig());
    RTKInstanceInfo info{};
    ASSERT_EQ(api->instanceInfo(instance, &info), RTK_OK);
    // Two main outputs plus a stereo aux stem make four buffers, which is why three outputs are
    // refused below.
    EXPECT_EQ(info.outputBuffers, 4);
    EXPECT_EQ(info.auxChannels, 2);
    EXPECT_EQ(Render(64, 2, 3), RTK_ERR_BUFFERS);
    int32_t stem = 0, first = 0;
    const char* name = nullptr;
    ASSERT_EQ(api->auxOutput(instance, 0, &stem, &first, &name), RTK_OK);
    EXPECT_EQ(stem, 1);
    // The aux stem begins right after the two main outputs, and counting starts at 1, so its first
    // buffer is number 3.
    EXPECT_EQ(first, 3);
    EXPECT_STREQ(name, "Aux");
    EXPECT_EQ(api->auxOutput(instance, 1, &stem, &first, &name), RTK_ERR_ARG);

    ASSERT_EQ(Render(16, 2, 3 + 1), RTK_OK);
    // The last sample of the block is checked in each kind of output: both mains carry their input
    // and the aux buffer is zeroed.
    EXPECT_EQ(m_out[0][15], 0.5f);
    EXPECT_EQ(m_out[1][15], -0.25f);
    EXPECT_EQ(m_out[2][15], 0.0f);
    EXPECT_EQ(m_out[0][16], 9.0f) << "only n samples are written";
}

TEST_F(RenderTest, BufferCountsAndTheSideChainFollowTheCall)
{
    auto config = StereoConfig();
    config.sideChain = 1;
    Create(config);
    // Outside a render call the count comes from the configuration: two main inputs plus one side
    // chain.
    EXPECT_EQ(process->GetNumInputBuffers(), 3);
    EXPECT_EQ(Render(64, 2, 2), RTK_ERR_BUFFERS);

    int32_t index = -1, buffers = 0;
    bool connected = false;
    process->render = [&](CTestProcess& p, float**, float**, int32_t) {
        p.GetSideChainInput(&index, &connected);
        buffers = p.GetNumInputBuffers();
    };
    // Inside the call the count is the one the host passed, so four buffers are reported here
    // although three were configured.
    ASSERT_EQ(Render(64, 4, 2), RTK_OK);
    EXPECT_EQ(index, 3);
    EXPECT_TRUE(connected);
    EXPECT_EQ(buffers, 4);

    config.sideChain = 2;
    // index and connected still hold 3 and true from the first half, so the 0 and false expected
    // below must have been written by the second query.
    config.sideChainIndex = 9;
    Create(config);
    process->render = [&](CTestProcess& p, float**, float**, int32_t) { p.GetSideChainInput(&index, &connected); };
    ASSERT_EQ(Render(64, 3, 2), RTK_OK);
    EXPECT_EQ(index, 0) << "a forced index beyond the call's buffers is no side chain";
    EXPECT_FALSE(connected);
}

TEST_F(RenderTest, HostChannelCountsOverrideTheStems)
{
    auto config = StereoConfig();
    config.hostInputs = 1;
    config.flags = RTK_CFG_NO_MAX_BLOCK;
    Create(config);
    EXPECT_EQ(process->GetNumInputs(), 1);
    EXPECT_EQ(process->GetNumOutputs(), 2);
    EXPECT_EQ(process->GetMaximumBlockSize(), 0);
    EXPECT_EQ(process->GetSampleRate(), 48000);
    EXPECT_EQ(process->GetHostReference(), 7u);
    EXPECT_EQ(Render(64, 1, 2), RTK_OK);
    // With one input and two outputs, the second output has nothing to copy from and must be
    // silent.
    EXPECT_EQ(m_out[1][0], 0.0f);
}

TEST_F(RenderTest, AThrowingPlugInIsCaughtAndTheBlockClosed)
{
    process->render = [](CTestProcess&, float**, float**, int32_t) { throw 42; };
    EXPECT_EQ(Render(64, 4, 2), RTK_ERR_EXCEPTION);
    // The throwing call had four input buffers. Seeing 2 again proves that the state of the call
    // was undone on the exception path too.
    EXPECT_EQ(process->GetNumInputBuffers(), 2) << "outside render again";
    process->render = [](CTestProcess& p, float**, float**, int32_t) { p.SetControlValue(2, 1); };
    EXPECT_EQ(Render(64), RTK_OK);
    const auto events = Events();
    ASSERT_EQ(events.size(), 1u);
    // The block after the exception works normally, and its single control change carries sample
    // 64, the length of one block.
    EXPECT_EQ(events[0].sample, 64);
}

// The render time is the time inside the hook, in nanoseconds, and only that:
// the time between blocks is left out.
TEST_F(RenderTest, TheRenderTimeCountsTheTimeInsideTheHook)
{
    using Clock = std::chrono::steady_clock;
    Clock::duration inside{};
    process->render = [&inside](CTestProcess&, float**, float**, int32_t)
    {
        const Clock::time_point start = Clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
        inside += Clock::now() - start;
    };
    // Three blocks sleep at least 45 ms inside the hook and 60 ms outside it. Counting even one
    // gap would go far beyond the 10 percent tolerance.
    for (int block = 0; block < 3; ++block) {
        ASSERT_EQ(Render(64), RTK_OK);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    RTKInstanceInfo info{};
    ASSERT_EQ(api->instanceInfo(instance, &info), RTK_OK);
    // Compares with the time measured in the hook and not with a nominal 45 ms, because sleep_for
    // may take longer than asked.
    const double measured = std::chrono::duration<double>(inside).count();
    EXPECT_NEAR(double(info.renderNanoseconds) * 1e-9, measured, 0.1 * measured);
    // The hook refers to the local variable inside, so it is removed before that variable goes out
    // of scope.
    process->render = nullptr;
}
