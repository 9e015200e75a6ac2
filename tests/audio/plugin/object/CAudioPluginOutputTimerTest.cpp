#include "object/PluginObjectFixtures.h"

#include "audio/dsp/processing/IOutputDataSync.h"
#include "core/events/TCommand.h"

#include <gtest/gtest.h>

using namespace Morvo;
using PluginTests::CFakeEffect;
using PluginTests::CTestConfig;

namespace
{

struct CCounter
{
    void Count() { ++count; }
    int count = 0;
};

// A plug-in object with an output notifier, its timer thread stopped so that
// the output timer is ticked by hand.
struct CTimerFixture
{
    explicit CTimerFixture(const char* name, bool withNotifier)
        : settings(name), plugin(PluginTests::CPluginFixture::Descriptor(new CFakeEffect(false), nullptr, {}),
                                 &settings.config)
    {
        const auto& infos = plugin.GetInputParamsInfo();
        inputs.SetCount(infos.GetCount());
        for (int i = 0; i < infos.GetCount(); ++i)
        {
            inputs.GetItem(i).GetParamInfo().Copy(infos.Get(i));
            inputs.GetItem(i).SetValue(infos.Get(i).GetDefault());
        }
        // Chosen apart from the call: GCC's ASan build warns about the
        // conditional's base-pointer temporary.
        Core::ICommand* outputNotifier = nullptr;
        if (withNotifier)
            outputNotifier = &notifier;
        plugin.SetHostParams(&inputs, &outputs, nullptr, outputNotifier);
        plugin.Initialize(44100.0, Audio::DSP::CProcessSettings());
        plugin.GetMessageLoop().Stop();
    }

    void Tick(int times)
    {
        for (int i = 0; i < times; ++i)
            plugin.GetTimer(1)->Execute();
    }

    CTestConfig settings;
    Audio::Plugin::CAudioPluginInternalsBase plugin;
    PluginTests::HostInputs inputs;
    DataModel::Objects::CMTCaptureParams outputs;
    CCounter counter;
    Core::TCommand<CCounter> notifier{&counter, &CCounter::Count};
};

} // namespace

TEST(CAudioPluginOutputTimerTest, IdleOutputsArePublishedFromTheThirtiethTick)
{
    CTimerFixture f("timer-idle", true);
    // Initialize counts as a processed block: the first tick only sees it.
    f.Tick(1);
    f.Tick(29);
    EXPECT_EQ(f.counter.count, 0);
    f.Tick(1);
    EXPECT_EQ(f.counter.count, 1);
    // One refresh per 4410 samples: with 2205 samples a tick, every second
    // tick is due.
    f.plugin.GetOutputDataSync()->SetRefreshRate(10.0);
    f.Tick(1);
    EXPECT_EQ(f.counter.count, 1);
    f.Tick(1);
    EXPECT_EQ(f.counter.count, 2);

    // A processed block hands the outputs back to the audio side.
    f.plugin.BeginProcessing();
    f.plugin.EndProcessing();
    f.Tick(29);
    EXPECT_EQ(f.counter.count, 2);
}

TEST(CAudioPluginOutputTimerTest, NothingIsPublishedWithoutAnOutputNotifier)
{
    CTimerFixture f("timer-none", false);
    f.Tick(40);
    // Due since Initialize, and never taken.
    EXPECT_TRUE(f.plugin.GetOutputDataSync()->IsRefreshDue());
}
