/*
 * Runs the load action over a real VST 2 module that the test steers from outside. Edits made
 * through the control functions travel from the plug-in to the action and reach the model when the
 * invoker is pumped.
 */
#include "LoadPluginActionTestSupport.h"

#include "pluginhost/vst2/TestFxHost.h"

#include "pluginhost/vst2/CVSTPluginPropertyValue.h"

namespace PluginHostUiTests
{
namespace
{

// The action over a real VST 2 plug-in: the test module, steered through its
// control functions.
class HostedVSTPluginTest : public LoadPluginActionFixture
{
protected:
    void SetUp() override { ASSERT_EQ(fx.Open(), ""); }
    void TearDown() override
    {
        // The order matters: the actions let go first, queued commands then run, a value that is
        // no plug-in replaces the hosted one, and only then is the module closed.
        for (auto& action : m_actions)
            action->Disconnect();
        m_actions.clear();
        m_invoker.Pump();
        Property("dsp.input_property3").SetValue(CParamsMappingTable());
        fx.Close();
    }

    Vst2Tests::CTestFxControl fx;
};

TEST_F(HostedVSTPluginTest, AHostedEditGestureIsOneUndoStepAndMovesTheMappedControl)
{
    m_modelChanged.capture = &m_skinCapture;
    CLoadAudioPluginAction& action = Make(FullAttributes());
    {
        Morvo::Audio::VSTHost::CVSTPluginPropertyValue value;
        ASSERT_TRUE(value.LoadPlugin(VST2_TESTFX_MODULE, 0));
        Property("dsp.input_property3").SetValue(value);
    }
    ASSERT_TRUE(action.IsPluginLoaded());
    EXPECT_EQ(Text("name"), "TestFx");
    EXPECT_EQ(Param("loaded")->GetValue(), 1.0);
    // Entry 0 ties control c0 to parameter 1 of slot 3, so n0 takes that parameter's name.
    SetTable({{3, 1}});
    EXPECT_EQ(Text("n0"), "Param 1");

    fx.testfx_begin_edit(1);
    fx.testfx_automate(1, 0.25f);
    fx.testfx_automate(1, 0.75f);
    fx.testfx_end_edit(1);
    m_invoker.Pump();
    // Two automation calls within one gesture give two runs in all, one inside the skin's capture
    // and one outside it.
    EXPECT_EQ(m_modelChanged.runs, 2);
    EXPECT_EQ(m_modelChanged.runsInCapture, 1);
    EXPECT_DOUBLE_EQ(Param("c0")->GetValue(), 0.75);
}

} // namespace
} // namespace PluginHostUiTests
