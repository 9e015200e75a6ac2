#include "object/PluginObjectFixtures.h"

#include "core/containers/CDirty.h"
#include "core/containers/TCollection.h"
#include "core/containers/ValueVector.h"
#include "core/events/TCommand.h"
#include "dsp/processing/IOutputDataSync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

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

// An effect with one output string, "Status".
class CStatusEffect : public CFakeEffect
{
public:
    CStatusEffect() : CFakeEffect(false)
    {
        StringsCollection strings;
        strings.SetCount(1);
        strings.GetItem(0).Copy(DataModel::Objects::CStringInfo("Status", "", "ok"));
        SetOutputStringsInfo(strings);
        m_texts.SetValue(0, "ok");
    }

    const Containers::IConstValueVector<const char*>& GetOutputStringsValues() const override { return m_texts; }
    Audio::DSP::DirtyFlags& GetOutputStringsDirtyFlags() override { return m_flags; }
    bool IsStatusDirty() const { return m_flags.Get(0).IsDirty(); }

private:
    Containers::ValueVector<const char*, Core::CCharString> m_texts{1};
    CoreUtilities::TCollection<Core::CDirty, Core::IDirty, Audio::DSP::DirtyFlags> m_flags{1};
};

// Holds the plug-in object's outputs lock on a thread of its own until
// destroyed.
class COutputsLockHolder
{
public:
    explicit COutputsLockHolder(Audio::Plugin::CAudioPluginInternalsBase& plugin)
        : m_thread(
              [this, &plugin]
              {
                  plugin.LockOutputs();
                  m_taken = true;
                  while (!m_release)
                      std::this_thread::yield();
                  plugin.UnlockOutputs();
              })
    {
        while (!m_taken)
            std::this_thread::yield();
    }
    ~COutputsLockHolder()
    {
        m_release = true;
        m_thread.join();
    }

private:
    std::atomic<bool> m_taken{false};
    std::atomic<bool> m_release{false};
    std::thread m_thread;
};

// A plug-in object with an output notifier, its timer thread stopped so that
// the output timer is ticked by hand.
struct CTimerFixture
{
    explicit CTimerFixture(const char* name, bool withNotifier, CFakeEffect* effect = new CFakeEffect(false))
        : settings(name), plugin(PluginTests::CPluginFixture::Descriptor(effect, nullptr, {}), &settings.config)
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

TEST(CAudioPluginOutputTimerTest, ABusyOutputsLockIsNotWaitedForAndTheSyncRetried)
{
    auto* effect = new CStatusEffect;
    CTimerFixture f("timer-busy", true, effect);
    ASSERT_FALSE(effect->IsStatusDirty());
    effect->GetOutputStringsDirtyFlags().Get(0).SetDirty();
    {
        COutputsLockHolder holder(f.plugin);
        // What a render does: try, and remember the failure.
        EXPECT_FALSE(f.plugin.SyncOutputs(false));
        f.plugin.SetOutputsRetry(true);
        EXPECT_TRUE(effect->IsStatusDirty());
    }
    // No refresh due: only the retry syncs when the timer takes over.
    auto* sync = f.plugin.GetOutputDataSync();
    sync->SetRefreshRate(0.01);
    sync->ClearDue();
    f.Tick(30);
    EXPECT_TRUE(effect->IsStatusDirty());
    f.Tick(1);
    EXPECT_FALSE(effect->IsStatusDirty());
    EXPECT_EQ(f.counter.count, 0);
}

TEST(CAudioPluginOutputTimerTest, WithoutOutputObjectsTheOutputsLockIsNotTouched)
{
    CTimerFixture f("timer-no-objects", true);
    COutputsLockHolder holder(f.plugin);
    EXPECT_TRUE(f.plugin.SyncOutputs(false));
    // Would wait for the holder for ever if it took the lock.
    EXPECT_TRUE(f.plugin.SyncOutputs(true));
}
