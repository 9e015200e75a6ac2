/*
 * Tests the action that ties a plug-in held in a model property to skin parameters and strings,
 * from attribute parsing and slot state to undo snapshots, parameter mapping, learn mode and
 * disconnecting. Make builds and connects the action, Load puts a plug-in into its property, and
 * SetTable and Table write and read the mapping table. Table entries pair a plug-in index with a
 * parameter index, and an entry's position selects the control. Hosted value changes reach linked
 * controls only when the invoker is pumped, whereas change notices are counted at once. The last
 * test goes through the skin parser with a model of its own.
 */
#include "LoadPluginActionTestSupport.h"

#include "editor/LoadPluginActionFactory.h"

namespace PluginHostUiTests
{
namespace
{

using LoadAudioPluginActionTest = LoadPluginActionFixture;

TEST_F(LoadAudioPluginActionTest, TheLibraryFillsTheEditorsSeam)
{
    Morvo::Audio::Plugin::LoadPluginActionFactoryMaker maker =
        Morvo::Audio::Plugin::GetLoadPluginActionFactoryMaker();
    ASSERT_NE(maker, nullptr);
    std::unique_ptr<Morvo::AppEngine::ICustomActionFactory> factory(
        maker(m_skinCapture, m_modelChanged, nullptr));
    // A maker that is not null does not tell whose factory it builds; the cast shows that it is
    // this library's.
    EXPECT_NE(dynamic_cast<Morvo::Audio::PluginHost::CLoadAudioPluginActionFactory*>(factory.get()), nullptr);
}

TEST_F(LoadAudioPluginActionTest, AttributesKeepEmptyListItemsAndDefaultTheRateAndBlockSize)
{
    bool connected = false;
    // The empty item between the two semicolons must survive: list positions select controls, so
    // dropping it would move "c1" from position 2 to position 1.
    CLoadAudioPluginAction& action = Make(
        {{"plugin_property_id", "dsp.input_property3"}, {"mapping_parameters_ids", "c0;;c1"}}, &connected);
    EXPECT_TRUE(connected);
    const CLoadAudioPluginAction::Attributes& a = action.GetAttributes();
    EXPECT_EQ(a.sampleRateParamId, "dsp.sample_rate");
    EXPECT_EQ(a.maxBlockSizeParamId, "dsp.max_block_size");
    ASSERT_EQ(a.mappingParamIds.GetCount(), 3);
    EXPECT_EQ(a.mappingParamIds[1], "");
    EXPECT_EQ(a.mappingNameStringIds.GetCount(), 0);
    // The failed lookup is logged, but it does not stop the action from connecting.
    EXPECT_EQ(Errors(), std::vector<std::string>{": Unknown identifier (object does not exist)."});
    EXPECT_DOUBLE_EQ(action.GetProcessSettings().sampleRate, 44100.0);
    EXPECT_EQ(action.GetProcessSettings().maxBlockSize, 512);
}

TEST_F(LoadAudioPluginActionTest, PluginIndexIsTheNumberAfterThePropertyPrefix)
{
    // This number is what the mapping table stores, so the action at "dsp.input_property3" owns
    // the entries that start with 3. An id without a usable number gives -1, the value that also
    // marks a free entry.
    const std::vector<std::pair<std::string, int>> cases = {
        {"dsp.input_property3", 3}, {"dsp.input_property", -1}, {"dsp.input_propertyX", -1}, {"", -1}};
    for (const auto& [id, index] : cases)
        EXPECT_EQ(Make({{"plugin_property_id", id}}).GetPluginIndex(), index) << id;
}

TEST_F(LoadAudioPluginActionTest, ConnectNeedsThePropertyTheRateAndAlive)
{
    // Starts as true so that the first check proves the failed connection wrote false.
    bool connected = true;
    m_connect.hidden = {"alive"};
    Make({{"plugin_property_id", "dsp.input_property3"}}, &connected);
    EXPECT_FALSE(connected);
    m_connect.hidden.clear();
    Make({{"plugin_property_id", "dsp.input_property3"}, {"sample_rate_param_id", "rate2"}}, &connected);
    EXPECT_TRUE(connected);
    // Drops the messages of the two earlier attempts, so that the list below holds those of the
    // next one only.
    m_log.Clear();
    // Both ids exist but name parameters, where a property and a string are wanted. Both errors
    // appear, so the lookup does not stop at the first.
    Make({{"plugin_property_id", "error"}, {"plugin_name_string_id", "loaded"}}, &connected);
    EXPECT_FALSE(connected);
    EXPECT_EQ(Errors(), (std::vector<std::string>{"error: Unknown object identifier (wrong object type).",
                                                  "loaded: Unknown object identifier (wrong object type)."}));
}

TEST_F(LoadAudioPluginActionTest, ProcessSettingsReadTheCountsAndDefaultUnboundOnes)
{
    // A fraction shows how the value is converted: 300.7 becomes 300, cut off rather than rounded.
    Param("dsp.max_block_size")->SetValue(300.7);
    CLoadAudioPluginAction& action = Make(FullAttributes());
    EXPECT_EQ(action.GetProcessSettings(),
              (Morvo::Audio::Plugin::AudioInitSettings{44100.0, 300, 2, 2, 1, 1}));
    // The sample rate stays visible, as the action needs it. Without their parameters the channel
    // counts fall back to -1, the block size and bus counts to 0.
    m_connect.hidden = {"dsp.max_block_size", "dsp.connected_inputs_count", "dsp.connected_outputs_count",
                        "dsp.input_busses_count", "dsp.output_busses_count"};
    CLoadAudioPluginAction& unbound = Make(FullAttributes());
    EXPECT_EQ(unbound.GetProcessSettings(),
              (Morvo::Audio::Plugin::AudioInitSettings{44100.0, 0, -1, -1, 0, 0}));
}

TEST_F(LoadAudioPluginActionTest, SlotStatesShowInTheNameAndFlags)
{
    CLoadAudioPluginAction& action = Make(FullAttributes());
    EXPECT_EQ(Text("name"), "No Plug-in");
    EXPECT_EQ(Param("error")->GetValue(), 0.0);
    EXPECT_EQ(Param("loaded")->GetValue(), 0.0);

    // A plug-in value that carries no plug-in is not an empty slot: it reads as missing and raises
    // the error flag.
    Property("dsp.input_property3").SetValue(CFakePluginValue());
    EXPECT_EQ(Text("name"), "Plug-In Missing!");
    EXPECT_EQ(Param("error")->GetValue(), 1.0);
    EXPECT_FALSE(action.IsPluginLoaded());

    auto* plugin = new CHostedPlugin("Hosted", 2);
    // Set before the plug-in enters the slot, so that the skin's bypass value of 1 can only have
    // come from the processor.
    plugin->Processor().bypassed = true;
    Property("dsp.input_property3").SetValue(CFakePluginValue(plugin));
    EXPECT_TRUE(action.IsPluginLoaded());
    EXPECT_EQ(Text("name"), "Hosted");
    EXPECT_EQ(Param("error")->GetValue(), 0.0);
    EXPECT_EQ(Param("loaded")->GetValue(), 1.0);
    EXPECT_EQ(Param("bypass")->GetValue(), 1.0);

    // The link also runs the other way: writing the skin parameter changes the processor.
    Param("bypass")->SetValue(0.0);
    EXPECT_FALSE(plugin->Processor().bypassed);
    // A custom name takes the place of the plug-in's own name.
    String("custom")->SetValue("Mine");
    EXPECT_EQ(Text("name"), "Mine");

    // The same plug-in again changes nothing.
    Param("loaded")->SetValue(0.0);
    // Together with the cleared flag this is a marker: a reload would write 1 and a name over the
    // two values.
    String("name")->SetValue("kept");
    const Morvo::DataModel::Objects::IDynamicPropertyValue& value =
        Property("dsp.input_property3").GetValue();
    // The clone is a different object with the same plug-in, so the action has to compare the
    // plug-ins and not the value objects.
    std::unique_ptr<Morvo::DataModel::Objects::IDynamicPropertyValue> same(value.Clone());
    Property("dsp.input_property3").SetValue(*same);
    EXPECT_EQ(Param("loaded")->GetValue(), 0.0);
    EXPECT_EQ(Text("name"), "kept");

    // A value of an unrelated type counts as an empty slot and resets the name and the bypass
    // flag.
    Property("dsp.input_property3").SetValue(CParamsMappingTable());
    EXPECT_EQ(Text("name"), "No Plug-in");
    EXPECT_EQ(Param("bypass")->GetValue(), 0.0);
    // With no plug-in loaded there is no processor to pass this on to, and the write must still go
    // through.
    Param("bypass")->SetValue(1.0);
    EXPECT_FALSE(action.IsPluginLoaded());
}

TEST_F(LoadAudioPluginActionTest, AHostedDragIsOneChangeAndOneSnapshot)
{
    m_modelChanged.capture = &m_skinCapture;
    Make(FullAttributes());
    // The undo parameter reads 0, yet connecting leaves tracking on.
    CHostedParam& p0 = Load("Hosted", 2).Processor().Param(0);
    p0.BeginCapture();
    // Fifty writes, from 0.0 to 4.9, within one gesture give a single change notice. The second
    // run comes from the end of the gesture and is the only one inside the skin capture.
    for (int i = 0; i < 50; ++i)
        p0.SetValue(i / 10.0);
    EXPECT_EQ(m_modelChanged.runs, 1);
    p0.EndCapture();
    EXPECT_EQ(m_modelChanged.runs, 2);
    EXPECT_EQ(m_modelChanged.runsInCapture, 1);
}

TEST_F(LoadAudioPluginActionTest, OverlappingGesturesTakeOneSnapshotAfterTheLast)
{
    m_modelChanged.capture = &m_skinCapture;
    Make(FullAttributes());
    CHostedProcessor& processor = Load("Hosted", 2).Processor();
    processor.Param(0).BeginCapture();
    processor.Param(1).BeginCapture();
    processor.Param(0).SetValue(1.0);
    processor.Param(1).SetValue(1.0);
    // Parameter 1 is still held here, so ending this gesture must not take the snapshot yet.
    processor.Param(0).EndCapture();
    EXPECT_EQ(m_modelChanged.runsInCapture, 0);
    processor.Param(1).EndCapture();
    // Two runs in all: one change notice for both parameters and one snapshot.
    EXPECT_EQ(m_modelChanged.runs, 2);
    EXPECT_EQ(m_modelChanged.runsInCapture, 1);
}

TEST_F(LoadAudioPluginActionTest, WithoutTrackUndoTheChangeWaitsForTrackingAndAGestureEnd)
{
    m_modelChanged.capture = &m_skinCapture;
    CLoadAudioPluginAction& action = Make(FullAttributes());
    CHostedParam& p0 = Load("Hosted", 1).Processor().Param(0);
    // The parameter already reads 0 while tracking is on, so it goes to 1 first; writing 0 over 0
    // would be no change to react to.
    Param("undo")->SetValue(1.0);
    Param("undo")->SetValue(0.0);
    EXPECT_FALSE(action.IsTrackingUndo());
    // Two full drags without tracking still give one notice, and neither ends in a snapshot.
    for (int drag = 0; drag < 2; ++drag)
    {
        p0.BeginCapture();
        p0.SetValue(drag + 1.0);
        p0.EndCapture();
    }
    EXPECT_EQ(m_modelChanged.runs, 1);
    EXPECT_EQ(m_modelChanged.runsInCapture, 0);
    // Switching tracking back on takes no snapshot by itself, and neither does the next value.
    // Only the end of the gesture adds the second run.
    Param("undo")->SetValue(1.0);
    p0.BeginCapture();
    p0.SetValue(5.0);
    EXPECT_EQ(m_modelChanged.runs, 1);
    p0.EndCapture();
    EXPECT_EQ(m_modelChanged.runs, 2);
    EXPECT_EQ(m_modelChanged.runsInCapture, 1);
}

TEST_F(LoadAudioPluginActionTest, MappingUsesFreeEntriesOfOtherPluginsThenFails)
{
    CLoadAudioPluginAction& action = Make(FullAttributes());
    Load("Hosted", 4).Processor().Param(0).SetValue(5.0);
    // Entry 0 is free, entry 1 belongs to plug-in 7 and entry 2 is free. Parameter 0 takes the
    // first, parameter 1 skips to the last, and parameter 2 finds nothing left.
    SetTable({{-1, -1}, {7, 0}, {-1, -1}});
    EXPECT_TRUE(action.MapParameter(0));
    EXPECT_TRUE(action.MapParameter(1));
    EXPECT_FALSE(action.MapParameter(2));
    EXPECT_EQ(Table(), (std::vector<std::pair<int, int>>{{3, 0}, {7, 0}, {3, 1}}));
    // Hosted values run from 0 to 10 and the control from 0 to 1, so 5.0 arrives as 0.5. Mapping
    // copies it straight away, without a pump.
    EXPECT_DOUBLE_EQ(Param("c0")->GetValue(), 0.5);
    EXPECT_EQ(Text("n0"), "P0");
    EXPECT_EQ(Param("e2")->GetValue(), 1.0);
    // An entry held by another plug-in keeps its place in the table, but this action labels its
    // control as free.
    EXPECT_EQ(Text("n1"), "Free 1");
}

TEST_F(LoadAudioPluginActionTest, AnEmptyTableGrowsToTheControlsAndMappingAgainUnmaps)
{
    CLoadAudioPluginAction& action = Make(FullAttributes());
    // No table has been set. The first mapping creates one entry per control, three in all, which
    // is why the fourth parameter is refused.
    Load("Hosted", 4);
    EXPECT_TRUE(action.MapParameter(0));
    EXPECT_EQ(Text("message"), "P0 mapped to Knob 0");
    EXPECT_TRUE(action.MapParameter(1));
    EXPECT_TRUE(action.MapParameter(2));
    EXPECT_FALSE(action.MapParameter(3));
    EXPECT_EQ(Table().size(), 3u);
    EXPECT_EQ(Text("n1"), "P1");
    EXPECT_EQ(Param("e1")->GetValue(), 1.0);

    // Mapping a mapped parameter again removes it. Its entry becomes {-1, -1} in place, so
    // parameter 2 keeps control 2.
    EXPECT_TRUE(action.MapParameter(1));
    EXPECT_EQ(Table(), (std::vector<std::pair<int, int>>{{3, 0}, {-1, -1}, {3, 2}}));
    EXPECT_EQ(Text("n1"), "Free 1");
    EXPECT_EQ(Param("e1")->GetValue(), 0.0);
    // A parameter index of -1 clears the remaining mappings and leaves the table at its size.
    EXPECT_TRUE(action.MapParameter(-1));
    EXPECT_EQ(Table(), (std::vector<std::pair<int, int>>{{-1, -1}, {-1, -1}, {-1, -1}}));
}

TEST_F(LoadAudioPluginActionTest, BadTableEntriesGiveNoLinks)
{
    Make(FullAttributes());
    CHostedProcessor& processor = Load("Hosted", 2).Processor();
    // A parameter beyond the plug-in, then entries beyond the controls.
    SetTable({{3, 9}, {3, 1}, {-1, -1}, {3, 0}, {3, 0}});
    // Both parameters go to their maximum, so a wrong link would show up as 1.0 on its control.
    // Only entry 1 is valid, and only "c1" moves.
    processor.Param(0).SetValue(10.0);
    processor.Param(1).SetValue(10.0);
    m_invoker.Pump();
    EXPECT_EQ(Param("c0")->GetValue(), 0.0);
    EXPECT_EQ(Param("c1")->GetValue(), 1.0);
    EXPECT_EQ(Param("c2")->GetValue(), 0.0);
}

// Counts the gestures of a skin parameter.
struct CGestureCount : Morvo::Core::ICommand
{
    // Runs once for each gesture begun on the parameter it listens to, whatever number of values
    // that gesture carries.
    void Execute() override { ++count; }
    int count = 0;
};

TEST_F(LoadAudioPluginActionTest, AMappedParameterFollowsTheHostedOneUnlessTheUserDrags)
{
    Make(FullAttributes());
    CHostedParam& p0 = Load("Hosted", 1).Processor().Param(0);
    SetTable({{3, 0}});
    ICaptureParam* c0 = Param("c0");
    CGestureCount begun;
    c0->GetBeginCaptureEvent()->AddListener(begun);

    p0.SetValue(2.5);
    EXPECT_EQ(c0->GetValue(), 0.0) << "reacts on the model thread only";
    m_invoker.Pump();
    EXPECT_DOUBLE_EQ(c0->GetValue(), 0.25);

    // The whole drag happens before the pump. The control still sees one gesture, already closed,
    // and ends on the last value, 6.0, as 0.6.
    p0.BeginCapture();
    p0.SetValue(4.0);
    p0.SetValue(6.0);
    p0.EndCapture();
    m_invoker.Pump();
    EXPECT_EQ(begun.count, 1);
    EXPECT_FALSE(c0->IsCapturing());
    EXPECT_DOUBLE_EQ(c0->GetValue(), 0.6);

    // While the user holds the control, the hosted 9.0 must not pull it away, so it stays at 0.6
    // instead of going to 0.9.
    c0->BeginCapture();
    p0.SetValue(9.0);
    m_invoker.Pump();
    EXPECT_DOUBLE_EQ(c0->GetValue(), 0.6);
    c0->EndCapture();
    // The counter is a local variable while the parameter belongs to the fixture, so it has to be
    // unregistered before it goes out of scope.
    c0->GetBeginCaptureEvent()->RemoveListener(&begun);
}

TEST_F(LoadAudioPluginActionTest, ALinkBuiltDuringAHostedDragClosesItsGestureWhenDropped)
{
    Make(FullAttributes());
    CHostedParam& p0 = Load("Hosted", 1).Processor().Param(0);
    // The gesture starts before any link exists, so the link made next has missed its beginning
    // and must open the capture on the control itself.
    p0.BeginCapture();
    SetTable({{3, 0}});
    EXPECT_TRUE(Param("c0")->IsCapturing());
    // An empty table removes the link in mid-gesture. The link has to close its capture on the way
    // out, or the control would stay held.
    SetTable({});
    EXPECT_FALSE(Param("c0")->IsCapturing());
    // The hosted gesture ends only now, when no link is left to hear it.
    p0.EndCapture();
    m_invoker.Pump();
}

TEST_F(LoadAudioPluginActionTest, LearnModeMapsTheFirstTouchedParameterAndReportsTheNext)
{
    CLoadAudioPluginAction& action = Make(FullAttributes());
    CHostedProcessor& processor = Load("Hosted", 3).Processor();
    // Only the last entry is free: the first belongs to plug-in 7 and the second already maps
    // parameter 2 of this plug-in.
    SetTable({{7, 0}, {3, 2}, {-1, -1}});
    action.ToggleLearnMode();
    EXPECT_TRUE(action.IsLearnModeOn());

    // Already mapped: its learner is not armed and does not unmap it.
    processor.Param(2).SetValue(1.0);
    m_invoker.Pump();
    EXPECT_EQ(Table(), (std::vector<std::pair<int, int>>{{7, 0}, {3, 2}, {-1, -1}}));

    // An unmapped parameter is learned by being touched. It takes the free entry, which leaves
    // none for parameter 0.
    processor.Param(1).SetValue(1.0);
    m_invoker.Pump();
    EXPECT_EQ(Table(), (std::vector<std::pair<int, int>>{{7, 0}, {3, 2}, {3, 1}}));
    processor.Param(0).SetValue(1.0);
    m_invoker.Pump();
    EXPECT_EQ(Text("message"), "Mapping failed: no control available.");
    EXPECT_EQ(Table().size(), 3u);

    action.ToggleLearnMode();
    // Empties the message left by the failed mapping, so that any text found afterwards would come
    // from a learner that is still active.
    String("message")->SetValue("");
    processor.Param(0).SetValue(2.0);
    m_invoker.Pump();
    EXPECT_EQ(Text("message"), "");
}

TEST_F(LoadAudioPluginActionTest, DisconnectDropsEveryHostedListener)
{
    CLoadAudioPluginAction& action = Make(FullAttributes());
    CHostedPlugin& plugin = Load("Hosted", 2);
    SetTable({{3, 0}});
    // Learning is switched on next to an existing link, so that both kinds of listener have to be
    // removed.
    action.ToggleLearnMode();
    action.StartLearning();
    // Without this check the two below would also pass if nothing had ever been attached.
    EXPECT_TRUE(plugin.Processor().Param(0).HasListeners());
    action.Disconnect();
    EXPECT_FALSE(plugin.Processor().Param(0).HasListeners());
    EXPECT_FALSE(plugin.Processor().Param(1).HasListeners());
    // Disconnecting drops the links but keeps the parsed attributes.
    EXPECT_EQ(action.GetAttributes().pluginPropertyId, "dsp.input_property3");
}

} // namespace
} // namespace PluginHostUiTests

namespace PluginHostUiTests
{
namespace
{

TEST(LoadAudioPluginActionReaderTest, ThePreParsePassDeclaresWhatTheActionLooksUp)
{
    Morvo::CoreUtilities::CMemMessageLog log;
    // The model reports lookups to a log of its own, separate from the parser's messages.
    Morvo::CoreUtilities::CMemMessageLog lookupLog;
    ThreadTest::FakeTimerProvider timers;
    CPumpedInvoker invoker;
    Morvo::AppEngine::CSkinModel model(&timers, &invoker, &lookupLog);
    Morvo::AppEngine::CSkinParser parser(log);
    Morvo::AppEngine::CSkinModelFactory reader(log, parser, model, nullptr);
    Morvo::Core::CCapture capture;
    CCountingCommand changed;
    reader.RegisterCustomActionFactory(
        "load_plugin_action",
        new Morvo::Audio::PluginHost::CLoadAudioPluginActionFactory(capture, changed, nullptr), true);
    // Nothing in the skin text refers to the action, so its path is exposed to count as
    // referenced.
    model.GetReferencedObjects()->AddExposedPath("host");
    // The sample rate and the input count are not named by the action's attributes, so they are
    // kept only if the action's default ids are declared too. Nothing refers to "unused", which is
    // therefore not created.
    const char* text =
        "<MODEL id=\"m\">"
        "<PROPERTY id=\"dsp.input_property0\"/><PARAM id=\"dsp.sample_rate\" max=\"96000\"/>"
        "<PARAM id=\"dsp.connected_inputs_count\"/><STRING id=\"name\"/><PARAM id=\"unused\"/>"
        "<ACTION type=\"load_plugin_action\" id=\"host\" plugin_property_id=\"dsp.input_property0\""
        " plugin_name_string_id=\"name\"/>"
        "</MODEL>";
    EXPECT_TRUE(reader.ParseMemory(text, true));
    for (const char* id :
         {"dsp.input_property0", "dsp.sample_rate", "dsp.connected_inputs_count", "name", "host"})
        EXPECT_NE(model.GetObjects().GetObject(id), nullptr) << id;
    EXPECT_EQ(model.GetObjects().GetObject("unused"), nullptr);
    // This text is written by a connected action with an empty slot, so the action was really
    // built and not just declared.
    EXPECT_STREQ(model.GetObjects().GetString("name", false)->GetValue(), "No Plug-in");
    // The capture and the command are declared after the model and so are destroyed before it.
    // Clearing now releases the model's objects while both still exist.
    model.Clear();
}

} // namespace
} // namespace PluginHostUiTests
