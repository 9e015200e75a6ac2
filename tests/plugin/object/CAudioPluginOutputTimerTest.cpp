#include "object/PluginObjectFixtures.h"

#include "core/containers/CDirty.h"
#include "core/containers/TCollection.h"
#include "core/containers/ValueVector.h"
#include "core/events/TCommand.h"
#include "dsp/processing/IOutputDataSync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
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
    // What an effect's SyncOutputs does: a new text, flagged.
    void SetStatus(const char* literal)
    {
        m_texts.SetValue(0, literal);
        m_flags.Get(0).SetDirty();
    }

private:
    // Literals, so that a text the outputs still point at stays valid.
    Containers::ValueVector<const char*, const char*> m_texts{1};
    CoreUtilities::TCollection<Core::CDirty, Core::IDirty, Audio::DSP::DirtyFlags> m_flags{1};
};

// Counts the notifications it hears and the thread of the last one.
struct CHeard : Core::ICommand
{
    void Execute() override
    {
        ++count;
        thread = std::this_thread::get_id();
    }
    int count = 0;
    std::thread::id thread;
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

// A render publishes an output at once and runs none of its listeners: the
// output timer announces it, or an attached editor's outputs command, each
// on its own thread.
TEST(CAudioPluginOutputTimerTest, OutputsPublishedInRenderAreAnnouncedByTheTimerOrTheEditor)
{
    auto* effect = new CStatusEffect;
    CTimerFixture f("timer-announce", true, effect);
    auto& status = f.plugin.GetConnections().GetOutputStrings()->Get(0);
    CHeard heard;
    status.GetValueChangedEvent()->AddListener(&heard);
    const auto render = [&]
    {
        bool published = false;
        std::thread([&] { published = f.plugin.SyncOutputs(false); }).join();
        return published;
    };

    effect->SetStatus("busy");
    EXPECT_TRUE(render());
    EXPECT_EQ(heard.count, 0);
    std::unique_ptr<char[]> text(status.CreateValue());
    EXPECT_STREQ(text.get(), "busy");
    f.Tick(1);
    EXPECT_EQ(heard.count, 1);
    EXPECT_EQ(heard.thread, std::this_thread::get_id());

    effect->SetStatus("idle");
    EXPECT_TRUE(render());
    Core::ICommand* editorCommand = f.plugin.GetConnections().GetOutputsCommand();
    ASSERT_NE(editorCommand, nullptr);
    editorCommand->Execute();
    EXPECT_EQ(heard.count, 2);
    // Announced once, whoever comes first.
    f.Tick(1);
    EXPECT_EQ(heard.count, 2);
    status.GetValueChangedEvent()->RemoveListener(&heard);
}

// Outputs the timer publishes for an idle host are announced with the
// processing free: a render that resumes while a listener runs goes on.
TEST(CAudioPluginOutputTimerTest, ListenersOfIdleOutputsNeverHoldARenderBack)
{
    auto* effect = new CStatusEffect;
    CTimerFixture f("timer-idle-listeners", true, effect);
    struct CRenderDuringListener : Core::ICommand
    {
        void Execute() override
        {
            ++count;
            render = std::async(std::launch::async, [this] {
                plugin->BeginProcessing();
                plugin->EndProcessing();
            });
            resumed = render.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
        }
        Audio::Plugin::CAudioPluginInternalsBase* plugin = nullptr;
        std::future<void> render;
        int count = 0;
        bool resumed = false;
    } listener;
    listener.plugin = &f.plugin;
    auto& status = f.plugin.GetConnections().GetOutputStrings()->Get(0);
    status.GetValueChangedEvent()->AddListener(&listener);
    effect->SetStatus("idle");
    f.Tick(31);
    status.GetValueChangedEvent()->RemoveListener(&listener);
    ASSERT_GE(listener.count, 1);
    EXPECT_TRUE(listener.resumed);
}
