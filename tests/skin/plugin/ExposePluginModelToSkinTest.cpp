/*
 * Tests the function that fills a skin model with objects for a plug-in's inputs, outputs,
 * strings, rates and MIDI settings, under ids beginning with "dsp." and "midi.". An optional
 * exposure limits which ids are created. Afterwards timer ticks carry plug-in changes to the
 * skin's objects, while changes made by the skin go back to the plug-in and run commands that
 * count value, state, MIDI input and MIDI output changes. Clearing the skin model must undo all of
 * these ties.
 */
#include "PluginExportTestSupport.h"

#include "core/events/TValue.h"
#include "dsp/io/CProcessInfo.h"
#include "dsp/io/IOConfigurationFunctions.h"
#include "skin/plugin/ExposePluginModelToSkin.h"

#include <limits>
#include <set>

namespace PluginExportTest
{

namespace
{

using Morvo::Audio::Plugin::ExposePluginModelToSkin;
using Morvo::DataModel::Objects::IConstParamInfo;

class CountingCommand : public Morvo::Core::ICommand
{
public:
    void Execute() override { ++runs; }
    int runs = 0;
};

// The cast to a reference throws for a provider of another class, so an unexpected type fails the
// test instead of passing for one without listeners.
bool Watched(Morvo::Core::IEventProvider* event)
{
    return dynamic_cast<Morvo::Core::CEventProvider&>(*event).HasListeners();
}

// The converter allocates the text for the caller, who frees it as an array; a null text becomes
// an empty string.
std::string TextOf(const IConstParamInfo& info, double value)
{
    char* text = nullptr;
    info.GetValueToText().ValueToText(value, &text);
    const std::unique_ptr<char[]> owned(text);
    return text ? text : "";
}

// Exposes exactly the ids given. A skin's own exposure also exposes every
// prefix of a declared path, so only this shows the companion's own rule.
class ExactExposure : public Morvo::AppEngine::ISkinModelExposure
{
public:
    void AddExposedPath(const char* path) override { m_ids.insert(path); }
    // Compares whole ids: adding "dsp.input0.paused" does not expose "dsp.input0".
    bool IsExposed(const char* path) const override { return m_ids.count(path) != 0; }
    void Export(ISkinModelExposure&, const char*, const char*) const override {}

private:
    std::set<std::string> m_ids;
};

struct ExposePluginModelToSkinTest : PluginExportFixture
{
    // A null exposure means no filter. With force set, values are read on every tick, whether or
    // not the plug-in object announced a change.
    void Expose(CSkinModel& target, Morvo::AppEngine::ISkinModelExposure* exposure, bool force = false)
    {
        ExposePluginModelToSkin(&connections, &target, exposure, &valueChanged, &stateChanged, &inputChanged,
                                &outputChanged, force);
    }

    CountingCommand valueChanged;
    CountingCommand stateChanged;
    CountingCommand inputChanged;
    CountingCommand outputChanged;
};

TEST_F(ExposePluginModelToSkinTest, OnlyDeclaredIdsAreCreatedAndACompanionOnlyWithItsItem)
{
    InputStrings strings;
    strings.Add();
    connections.inputStrings = &strings;
    connections.sampleRate = &rate;
    // Only these ids are looked up, so anything else that gets created does not affect the result.
    const std::vector<std::string> probes = {
        "dsp.sample_rate", "dsp.input0",          "dsp.input0.paused",         "dsp.input1",
        "dsp.output0",     "dsp.output0.paused",  "dsp.input_string0",         "dsp.input_curve0",
        "dsp.input99",     "midi.last_message",   "midi.last_message.channel", "midi.input3.cc",
        "midi.input3.min", "midi.output1.enabled"};
    struct Case
    {
        bool exposure;
        std::vector<std::string> declared;
        bool midi;
        std::set<std::string> created;
    };
    // Expected result without a filter. The two ids taken out have no object behind them in this
    // setup, so they do not appear even then.
    std::set<std::string> everything(probes.begin(), probes.end());
    everything.erase("dsp.input_curve0");
    everything.erase("dsp.input99");
    // A declared companion such as "dsp.input0.paused" is created only if "dsp.input0" is declared
    // too. "midi.last_message" appears whenever a MIDI controller is connected, declared or not,
    // and without the controller even its declared channel is missing.
    const Case cases[] = {
        {true, {"dsp.input0"}, true, {"dsp.input0", "midi.last_message"}},
        {true, {"dsp.input0.paused"}, true, {"midi.last_message"}},
        {true, {}, true, {"midi.last_message"}},
        {true, {"dsp.input99", "dsp.input99.paused", "dsp.input_curve0"}, true, {"midi.last_message"}},
        {true, {"midi.input3.cc"}, true, {"midi.input3.cc", "midi.last_message"}},
        {true,
         {"dsp.output0", "dsp.output0.paused", "midi.last_message.channel"},
         false,
         {"dsp.output0", "dsp.output0.paused"}},
        {false, {}, true, everything},
    };
    for (const Case& c : cases)
    {
        connections.midiController = c.midi ? &midi : nullptr;
        // A new target for each case, so objects from an earlier case cannot be found by the
        // lookups.
        CSkinModel target(&timers, &invoker, nullptr);
        ExactExposure exposure;
        for (const std::string& id : c.declared)
            exposure.AddExposedPath(id.c_str());
        Expose(target, c.exposure ? &exposure : nullptr);
        std::set<std::string> created;
        for (const std::string& id : probes)
            if (target.GetObjects().GetObject(id.c_str()))
                created.insert(id);
        EXPECT_EQ(created, c.created) << (c.declared.empty() ? "(none)" : c.declared.front());
    }
}

TEST_F(ExposePluginModelToSkinTest, AModelWithoutTimersGetsNothing)
{
    // The first argument is the timer source. Without it nothing is created, although the null
    // exposure below would let every id through.
    CSkinModel untimed(nullptr, &invoker, nullptr);
    Expose(untimed, nullptr);
    EXPECT_EQ(untimed.GetObjects().GetObject("dsp.input0"), nullptr);
    EXPECT_EQ(untimed.GetObjects().GetObject("midi.last_message"), nullptr);
}

TEST_F(ExposePluginModelToSkinTest, TheCountIsReadAgainForEveryItem)
{
    // Makes the list of inputs shrink to one item during the exposure. A count taken once at the
    // start would still lead on to a second input.
    inputs.shrinkTo = 1;
    Expose(model, nullptr);
    EXPECT_TRUE(Has("dsp.input0"));
    EXPECT_FALSE(Has("dsp.input1"));
}

TEST_F(ExposePluginModelToSkinTest, DescriptionsOfTheObjectsWithoutAPlugInDescription)
{
    connections.sampleRate = &rate;
    // One object serves three of the counts. The output busses are left unconnected, so that id
    // must not exist.
    connections.connectedInputsCount = &counts;
    connections.connectedOutputsCount = &counts;
    connections.inputBussesCount = &counts;
    Expose(model, nullptr);

    const IConstParamInfo& sampleRate = ConstParam("dsp.sample_rate")->GetInfo();
    EXPECT_STREQ(sampleRate.GetName(), "Sample Rate");
    EXPECT_STREQ(sampleRate.GetUnit(), "Hz");
    // The sample rate has no upper bound of its own, so the largest double stands in for one.
    EXPECT_EQ(sampleRate.GetMax(), std::numeric_limits<double>::max());
    EXPECT_EQ(sampleRate.GetType(), 2);
    EXPECT_DOUBLE_EQ(ConstParam("dsp.sample_rate")->GetValue(), 44100.0);
    for (const char* id :
         {"dsp.connected_inputs_count", "dsp.connected_outputs_count", "dsp.input_busses_count"})
    {
        // The largest signed 32-bit integer, used because no process configuration is connected
        // here to limit the counts.
        EXPECT_EQ(ConstParam(id)->GetInfo().GetMax(), 2147483647.0) << id;
        EXPECT_EQ(ConstParam(id)->GetInfo().GetType(), 1) << id;
    }
    EXPECT_FALSE(Has("dsp.output_busses_count"));

    const IConstParamInfo& min = Param("midi.input3.min")->GetInfo();
    // The number in the name is the index from the id, not one more: input3 gives "In 3".
    EXPECT_STREQ(min.GetName(), "In 3 min");
    EXPECT_STREQ(min.GetUnit(), "dB");
    EXPECT_EQ(min.GetMax(), 1.0);
    EXPECT_EQ(min.GetDefault(), 0.5);
    const IConstParamInfo& cc = Param("midi.input3.cc")->GetInfo();
    EXPECT_STREQ(cc.GetName(), "In 3 CC");
    EXPECT_EQ(cc.GetMax(), 127.0);
    EXPECT_EQ(cc.GetDefault(), 65.0);
    // Controller numbers are shown without decimals, so 12.0 reads "12".
    EXPECT_EQ(TextOf(cc, 12.0), "12");
    const IConstParamInfo& channel = Param("midi.input3.channel")->GetInfo();
    EXPECT_STREQ(channel.GetName(), "In 3 Channel");
    // The channel of a setting may be 0, while the channel of the last message, checked below,
    // starts at 1.
    EXPECT_EQ(channel.GetMin(), 0.0);
    EXPECT_EQ(channel.GetMax(), 16.0);
    const IConstParamInfo& enabled = Param("midi.input3.enabled")->GetInfo();
    EXPECT_STREQ(enabled.GetName(), "In 3 Enabled");
    EXPECT_EQ(enabled.GetType(), 0);
    EXPECT_EQ(TextOf(enabled, 1.0), "On");
    const IConstParamInfo& last = ConstParam("midi.last_message.channel")->GetInfo();
    EXPECT_STREQ(last.GetName(), "Channel");
    EXPECT_EQ(last.GetMin(), 1.0);
    EXPECT_EQ(last.GetDefault(), 1.0);
    const IConstParamInfo& paused = Param("dsp.input0.paused")->GetInfo();
    // A companion has no name of its own and uses its full id.
    EXPECT_STREQ(paused.GetName(), "dsp.input0.paused");
    EXPECT_EQ(paused.GetType(), 0);
    EXPECT_EQ(paused.GetMax(), 1.0);
}

TEST_F(ExposePluginModelToSkinTest, CountMaximaComeFromTheDefaultConfiguration)
{
    // Three inputs and four outputs: different numbers, so swapping the two directions would show
    // up in the maxima below.
    const Morvo::Audio::DSP::CProcessInfo process(3, 4);
    connections.processInfo = &process;
    connections.connectedInputsCount = &counts;
    connections.connectedOutputsCount = &counts;
    connections.inputBussesCount = &counts;
    connections.outputBussesCount = &counts;
    Expose(model, nullptr);
    EXPECT_EQ(ConstParam("dsp.connected_inputs_count")->GetInfo().GetMax(), 3.0);
    EXPECT_EQ(ConstParam("dsp.connected_outputs_count")->GetInfo().GetMax(), 4.0);
    // The bus limits are compared with the library's own functions on the same configuration, so
    // the test does not repeat their rule.
    EXPECT_EQ(ConstParam("dsp.input_busses_count")->GetInfo().GetMax(),
              Morvo::Audio::DSP::GetMaxInputBusesCount(process));
    EXPECT_EQ(ConstParam("dsp.output_busses_count")->GetInfo().GetMax(),
              Morvo::Audio::DSP::GetMaxOutputBusesCount(process));
}

TEST_F(ExposePluginModelToSkinTest, APausedCompanionFreezesWhatTheSkinSees)
{
    Expose(model, nullptr);
    // A change on the plug-in's side reaches the skin's object on the next tick.
    inputs.items[0]->SetValue(0.25);
    timers.TickAll();
    ASSERT_DOUBLE_EQ(Param("dsp.input0")->GetValue(), 0.25);

    // While paused, the plug-in's 0.75 is held back and the skin still sees 0.25. The companion
    // itself is not frozen and reports its own 1.
    Param("dsp.input0.paused")->SetValue(1.0);
    inputs.items[0]->SetValue(0.75);
    timers.TickAll();
    EXPECT_DOUBLE_EQ(Param("dsp.input0")->GetValue(), 0.25);
    EXPECT_DOUBLE_EQ(Param("dsp.input0.paused")->GetValue(), 1.0);

    // After the pause one tick is enough to bring in the current 0.75, though the plug-in's value
    // has not been set again.
    Param("dsp.input0.paused")->SetValue(0.0);
    timers.TickAll();
    EXPECT_DOUBLE_EQ(Param("dsp.input0")->GetValue(), 0.75);
}

TEST_F(ExposePluginModelToSkinTest, ForcedUpdatesReadEveryTickAndNotifyOnlyChanges)
{
    connections.sampleRate = &silentRate;
    for (bool force : {false, true})
    {
        CSkinModel target(&timers, &invoker, nullptr);
        Expose(target, nullptr, force);
        auto* proxy = target.GetObjects().GetConstParam("dsp.sample_rate", false);
        int notified = 0;
        FunctionCommand count([&] { ++notified; });
        proxy->GetValueChangedEvent()->AddListener(&count);
        // The field is assigned directly, without a setter. Unless updates are forced, the proxy
        // misses the change and stays at 0.
        silentRate.value = force ? 96000.0 : 48000.0;
        // Two ticks on purpose: a forced proxy reads both times, but the second read finds 96000
        // again, so listeners are told only once.
        timers.TickAll();
        timers.TickAll();
        EXPECT_DOUBLE_EQ(proxy->GetValue(), force ? 96000.0 : 0.0) << force;
        EXPECT_EQ(notified, force ? 1 : 0) << force;
        // The command is a local of this loop body, so it is detached before it goes out of scope.
        proxy->GetValueChangedEvent()->RemoveListener(&count);
    }
}

TEST_F(ExposePluginModelToSkinTest, ListenersFollowTheWritableObjects)
{
    // Has to be set before the exposure for the second input to be treated as a trigger there.
    inputs.items[1]->GetParamInfo().SetType(Morvo::DataModel::Objects::kParamTrigger);
    ExactExposure exposure;
    for (const char* id :
         {"dsp.input0", "dsp.input1", "dsp.input0.paused", "dsp.output0", "midi.output1.channel"})
        exposure.AddExposedPath(id);
    Expose(model, &exposure);

    // An ordinary input counts both as a value change and as a state change.
    Param("dsp.input0")->SetValue(1.0);
    timers.TickAll();
    EXPECT_EQ(valueChanged.runs, 1);
    EXPECT_EQ(stateChanged.runs, 1);

    Param("dsp.input1")->SetValue(1.0);
    timers.TickAll();
    EXPECT_EQ(valueChanged.runs, 2);
    EXPECT_EQ(stateChanged.runs, 1) << "a trigger is not a state change";

    // A MIDI output setting reaches the controller and runs three commands: value goes from 2 to
    // 3, state from 1 to 2 and output from 0 to 1. The input command stays silent.
    Param("midi.output1.channel")->SetValue(5.0);
    timers.TickAll();
    EXPECT_EQ(midi.GetOutputSettings().Get(1).GetChannel(), 5);
    EXPECT_EQ(valueChanged.runs, 3);
    EXPECT_EQ(stateChanged.runs, 2);
    EXPECT_EQ(outputChanged.runs, 1);
    EXPECT_EQ(inputChanged.runs, 0);

    // Changes an output and a companion at once; the count staying at 3 covers both.
    outputs.items[0]->SetValue(1.0);
    Param("dsp.input0.paused")->SetValue(1.0);
    timers.TickAll();
    EXPECT_EQ(valueChanged.runs, 3) << "outputs and companions have no listeners";
}

// Every listener is attached when the model goes: clearing it leaves no
// listener on the plug-in's objects and no timer behind.
TEST_F(ExposePluginModelToSkinTest, ClearingTheModelReleasesEveryListenerCleanly)
{
    // Uses no filter and forced updates, so all available objects and their timers exist before
    // the model is cleared.
    Expose(model, nullptr, true);
    timers.TickAll();
    model.Clear();
    EXPECT_TRUE(timers.timers.empty());
    for (auto& param : inputs.items)
        EXPECT_FALSE(Watched(param->GetValueChangedEvent()));
    for (int i = 0; i < midi.GetInputSettings().GetCount(); ++i)
        EXPECT_FALSE(Watched(midi.GetInputSettings().Get(i).GetChangedEvent()));
    // The plug-in's objects outlive the skin model, and changing them now must no longer run a
    // command.
    inputs.items[0]->SetValue(0.9);
    midi.GetInputSettings().Get(0).SetChannel(3);
    EXPECT_EQ(valueChanged.runs, 0);

    // Exposed again into the cleared model, then released with it.
    Expose(model, nullptr);
    // No tick is needed for this command. A total of exactly 1 also shows that the channel change
    // made after the clearing above did not run it.
    Param("midi.input0.cc")->SetValue(7.0);
    EXPECT_EQ(inputChanged.runs, 1);
}

} // namespace

} // namespace PluginExportTest
