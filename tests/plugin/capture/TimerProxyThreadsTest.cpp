/*
 * Runs timer proxies against a writer on another thread, once for an input curve and once for an
 * output string. The writer stores without pause while the test thread ticks a fake timer and
 * reads the proxy as an editor would. The stored values stay within a known range, so a damaged
 * one can be recognised. After the writer is joined, one more store and tick show that the last
 * value arrives.
 */
#include "core/threads/CCriticalSection.h"
#include "core/threads/CPublishLock.h"
#include "datamodel/proxies/TCaptureObjectTimerProxy.h"
#include "math/functions/CConstantFunction.h"
#include "plugin/capture/CaptureObjectFactoryCollections.h"

#include "capture/CaptureTestSupport.h"
#include "datamodel/objects/ProxyTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

using namespace Morvo::Audio::Plugin;
using namespace Morvo::DataModel::Objects;
using Morvo::Math::CConstantFunction;
using PluginTests::Descriptions;
using PluginTests::OutputValues;

namespace
{
// Counts the value changes a proxy fires within one tick.
struct TickCounter : Morvo::Core::ICommand
{
    int count = 0;
    void Execute() override { ++count; }
};
} // namespace

// An audio-like thread stores curves into an input while the editor's
// thread ticks and reads the proxy: every value read is whole, no tick
// fires twice, and the last store arrives.
TEST(TimerProxyThreadsTest,
     AnInputCurveStoredOnAnotherThreadReachesTheEditorWhole)
{
    Morvo::System::CCriticalSection lock;
    Descriptions<CCurveInfo, IConstCurveInfo> infos;
    infos.Add().SetDefaultFunction(CConstantFunction(1.0));
    CMTInputCurves inputs(infos, &lock);
    auto& input = inputs.GetItem(0);
    DataModelTests::FakeTimerProvider timers;
    Morvo::DataModel::CCaptureCurveTimerProxy proxy(&input, &timers);
    TickCounter changes;
    proxy.GetValueChangedEvent()->AddListener(changes);

    std::atomic<bool> running{true};
    std::atomic<int> stores{0};
    std::thread audio(
        [&]
        {
            for (int i = 0; running.load(); ++i, ++stores)
            {
                // A gesture opens at i = 0, 16, 32 and closes at 5, 21, 37, so stores fall both
                // inside and outside gestures.
                if (i % 16 == 0)
                    input.BeginCapture();
                // Yields 1.0 to 1000.0: i = 999 gives 1000.0 and i = 1000 wraps to 1.0. The
                // default of 1.0 lies in the same range.
                input.SetValue(CConstantFunction(1.0 + i % 1000));
                if (i % 16 == 5)
                    input.EndCapture();
            }
        });
    int broken = 0, doubled = 0;
    // Goes on until there were 3000 ticks and also 3000 stores, so neither thread can finish
    // before the other has done real work.
    for (int tick = 0; tick < 3000 || stores.load() < 3000; ++tick)
    {
        changes.count = 0;
        timers.Tick();
        doubled += changes.count > 1;
        const double value = proxy.GetValue().Evaluate(0.0);
        broken += value < 1.0 || value > 1000.0;
        if (tick % 100 == 0)
            std::this_thread::yield();
    }
    running = false;
    audio.join();
    EXPECT_EQ(broken, 0);
    EXPECT_EQ(doubled, 0);

    // The writer may have stopped inside a gesture, for example after i = 18, so the gesture is
    // closed before IsCapturing is checked.
    input.EndCapture();
    // Lies outside the writer's range, so it cannot be mistaken for a leftover store.
    input.SetValue(CConstantFunction(5000.0));
    timers.Tick();
    EXPECT_FALSE(proxy.IsCapturing());
    EXPECT_EQ(proxy.GetValue().Evaluate(0.0), 5000.0);

    // The editor's write reaches the input at once; its echo fires nothing
    // at the next tick.
    proxy.SetValue(CConstantFunction(42.0));
    // Read from the input itself with no tick in between, which shows that the write did not wait
    // for the timer.
    std::unique_ptr<const Morvo::Math::IFunction> held(input.CreateValue());
    EXPECT_EQ(held->Evaluate(0.0), 42.0);
    changes.count = 0;
    timers.Tick();
    EXPECT_EQ(changes.count, 0);
    // "changes" was declared after the proxy and is destroyed first, so it must be detached before
    // that.
    proxy.GetValueChangedEvent()->RemoveListener(&changes);
}

TEST(TimerProxyThreadsTest,
     AnOutputStringStoredOnAnotherThreadReachesTheEditorWhole)
{
    Morvo::System::CPublishLock lock;
    Descriptions<CStringInfo, IConstStringInfo> infos;
    infos.Add();
    OutputValues<const char*, const char*> values;
    values.objects.push_back("0");
    CMTOutputStrings outputs(infos, values, &lock);
    auto& output = outputs.GetItem(0);
    DataModelTests::FakeTimerProvider timers;
    Morvo::DataModel::CConstCaptureStringTimerProxy proxy(&output, &timers);

    std::atomic<bool> running{true};
    std::atomic<int> stores{0};
    std::thread audio(
        [&]
        {
            // Yields 1000 to 9999, so each stored text has exactly four digits. Anything else,
            // apart from the initial "0", is damaged.
            for (int i = 0; running.load(); ++i, ++stores)
                output.SetValue(std::to_string(1000 + i % 9000).c_str());
        });
    int broken = 0;
    for (int tick = 0; tick < 3000 || stores.load() < 3000; ++tick)
    {
        timers.Tick();
        const char* text = proxy.GetValue();
        // A null becomes an empty string; its size of 0 marks it as broken before atoi would be
        // given the null.
        const std::string shown = text ? text : "";
        broken += shown != "0" && (shown.size() != 4 || std::atoi(text) < 1000);
        if (tick % 100 == 0)
            std::this_thread::yield();
    }
    running = false;
    audio.join();
    EXPECT_EQ(broken, 0);
    output.SetValue("last");
    timers.Tick();
    EXPECT_STREQ(proxy.GetValue(), "last");
}
