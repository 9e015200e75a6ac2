/*
 * Fires hosted parameters from a second thread while the test thread, which acts as the model
 * thread, changes links or swaps plug-ins. Commands posted by the action wait in the invoker until
 * Pump, so each test decides when the model may react, and joins the firing thread before its
 * final checks.
 */
#include "LoadPluginActionTestSupport.h"

#include <thread>

namespace PluginHostUiTests
{
namespace
{

using ListenerThreadsTest = LoadPluginActionFixture;

TEST_F(ListenerThreadsTest, ALinkDroppedWhileItsParameterFiresElsewhereNeverReactsAgain)
{
    CLoadAudioPluginAction& action = Make(FullAttributes());
    CHostedParam& p0 = Load("Hosted", 2).Processor().Param(0);
    SetTable({{3, 0}});
    action.ToggleLearnMode();
    std::atomic<int> fired{0};
    std::thread hosted(
        [&]
        {
            for (int i = 0; i < 10000; ++i)
            {
                p0.BeginCapture();
                p0.SetValue(i % 10);
                p0.EndCapture();
                ++fired;
            }
        });
    // Waits for ten gestures, so that the link is dropped after the thread has really begun to
    // fire.
    while (fired.load() < 10)
        std::this_thread::yield();
    SetTable({});
    action.ToggleLearnMode();
    hosted.join();
    // No pump ran before the link was dropped, so commands queued while it still existed first run
    // here and must leave c0 at 0.
    m_invoker.Pump();
    EXPECT_EQ(Param("c0")->GetValue(), 0.0);
    EXPECT_FALSE(Param("c0")->IsCapturing());
    EXPECT_TRUE(Table().empty());
}

TEST_F(ListenerThreadsTest, AHostedDragOnAnotherThreadReachesTheModelThread)
{
    m_modelChanged.capture = &m_skinCapture;
    Make(FullAttributes());
    CHostedParam& p0 = Load("Hosted", 1).Processor().Param(0);
    std::thread hosted(
        [&]
        {
            p0.BeginCapture();
            for (int i = 0; i < 50; ++i)
                p0.SetValue(i / 10.0);
            p0.EndCapture();
        });
    hosted.join();
    // Fifty value changes on the other thread have not touched the model yet; after the pump they
    // amount to two runs.
    EXPECT_EQ(m_modelChanged.runs, 0);
    m_invoker.Pump();
    EXPECT_EQ(m_modelChanged.runs, 2);
    EXPECT_EQ(m_modelChanged.runsInCapture, 1);
}

TEST_F(ListenerThreadsTest, ReplacingThePluginWhileItsParametersFire)
{
    CLoadAudioPluginAction& action = Make(FullAttributes());
    auto* first = new CHostedPlugin("First", 2);
    // Kept by the test, so that its thread may go on firing.
    const CFakePluginValue held(first);
    Property("dsp.input_property3").SetValue(held);
    // "Second" has a single parameter, so the entry {3, 1} points past its end whenever it is
    // loaded.
    SetTable({{3, 0}, {3, 1}});
    std::atomic<bool> stop{false};
    std::thread hosted(
        [&]
        {
            for (int i = 0; !stop.load(); ++i)
            {
                first->Processor().Param(i % 2).BeginCapture();
                first->Processor().Param(i % 2).SetValue(i % 10);
                first->Processor().Param(i % 2).EndCapture();
            }
        });
    for (int round = 0; round < 20; ++round)
    {
        Load("Second", 1);
        // Runs what the replaced plug-in posted. The thread may go on posting, so this relies on
        // Pump being bounded.
        m_invoker.Pump();
        Property("dsp.input_property3").SetValue(held);
        m_invoker.Pump();
    }
    stop = true;
    hosted.join();
    Load("Second", 1);
    // The plug-in is alive only because the test holds a value over it, which is what allows this
    // check after its removal.
    EXPECT_FALSE(first->Processor().Param(0).HasListeners());
    EXPECT_FALSE(first->Processor().Param(1).HasListeners());
    m_invoker.Pump();
    EXPECT_TRUE(action.IsPluginLoaded());
}

} // namespace
} // namespace PluginHostUiTests
