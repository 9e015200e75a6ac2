#include "VST3ProcessorTest.h"
#include "pluginhost/vst3/CVST3AudioProcessor.h"

#include <atomic>
#include <thread>

namespace Morvo::Audio::VST3Host
{
namespace
{

using Testing::HostBlock;
using Testing::VST3ProcessorTest;

class CVST3AudioProcessorThreadTest : public VST3ProcessorTest
{
};

// One thread processes, one ticks the parameter timer as fast as it can and
// one moves parameters: the plug-in's process never runs twice at once.
TEST_F(CVST3AudioProcessorThreadTest, ProcessTimerAndParametersMeetSafely)
{
    hooks->AddParameter(Param(1));
    hooks->AddParameter(Param(2));
    Plugin().recordCalls = false;
    Build();
    Initialize(256);
    std::atomic<bool> done{false};

    std::thread audio(
        [&]
        {
            HostBlock host(2, 2, 256);
            for (int i = 0; i < 3000; ++i)
                processor->Process(host.block);
            done = true;
        });
    std::thread ticker(
        [&]
        {
            while (!done)
                timers.Tick();
        });
    std::thread editor(
        [&]
        {
            for (int i = 0; !done; ++i)
            {
                processor->GetParams().Get(i % 2).SetValue((i % 100) / 100.0);
                processor->SetBypass(i % 7 == 0);
            }
        });
    audio.join();
    ticker.join();
    editor.join();
    processor->Shutdown();
    EXPECT_FALSE(Record().overlapped.load());
    EXPECT_GT(Record().processCalls.load(), 0);
}

// The product's timer lives on the process-wide message-loop thread: the
// processor takes one use of it and gives it back.
TEST_F(CVST3AudioProcessorThreadTest, SharesTheMessageLoopThread)
{
    void* object = nullptr;
    ASSERT_EQ(CreateInstance(TestModule::kComponentClassId, ABI::IComponent::iid, &object), ABI::kResultOk);
    auto component = TVST3Ptr<ABI::IComponent>::Adopt(static_cast<ABI::IComponent*>(object));
    auto audio = component.Query<ABI::IAudioProcessor>();
    const int uses = CVST3AudioProcessor::MessageLoopUse::GetUseCount();
    {
        CVST3AudioProcessor first(audio.Get(), component.Get(), nullptr);
        CVST3AudioProcessor second(audio.Get(), component.Get(), nullptr);
        EXPECT_EQ(CVST3AudioProcessor::MessageLoopUse::GetUseCount(), uses + 2);
        DSP::CProcessSettings settings;
        first.Initialize(44100.0, settings);
        HostBlock host(2, 2, 64);
        first.Process(host.block);
        first.Shutdown();
    }
    EXPECT_EQ(CVST3AudioProcessor::MessageLoopUse::GetUseCount(), uses);
}

} // namespace
} // namespace Morvo::Audio::VST3Host
