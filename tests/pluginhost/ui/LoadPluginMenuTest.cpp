/*
 * Checks the action's popup menu as one line of text and by choosing items from it. In that text
 * [x] is a tick, ~ a greyed item, >{...} a submenu and - a separator. Usually a test makes the
 * action, puts a plug-in or a missing one into slot 3 and opens the menu with Menu, whose path of
 * labels names the item to choose; what the command did is then read from the properties,
 * parameters and message boxes. Dialogs run inside the command, so their hooks must be queued
 * before the menu is opened.
 */
#include "LoadPluginMenuTestSupport.h"

#include "dsp/descriptions/CEmptyDynamicPropertyValue.h"
#include "gui/windows/WindowSystemFunctions.h"
#include "pluginhost/vst2/CVSTPluginPropertyValue.h"

#include "ws/queue.h"

#include <algorithm>

namespace PluginHostUiTests
{
namespace
{

using LoadPluginMenuTest = MenuFixture;

// The word comes from the pointer size of the test build and carries its own space, since
// "compatible" follows directly in the expected texts.
const std::string kArchitecture = sizeof(void*) == 8 ? "64-bit " : "32-bit ";

// The items of one input port's submenu, ticks on `channels` (0: all).
std::string PortItems(const std::vector<int>& channels)
{
    // An empty list ticks None and 0 ticks All Channels, so {2, 5} ticks just Channel 2 and
    // Channel 5. The real channels are numbered 1 to 16 because 0 is taken.
    const auto on = [&](int channel)
    {
        return std::count(channels.begin(), channels.end(), channel) > 0;
    };
    std::string text =
        std::string(channels.empty() ? "[x] " : "") + "None|" + (on(0) ? "[x] " : "") + "All Channels|-";
    for (int channel = 1; channel <= 16; ++channel)
        text += std::string("|") + (on(channel) ? "[x] " : "") + "Channel " + std::to_string(channel);
    return text;
}

TEST_F(LoadPluginMenuTest, ItemsFollowTheSlotsState)
{
    struct Case
    {
        const char* name;
        Attributes attributes;
        std::function<void()> fill;
        std::string expected;
    };
    Attributes withoutMapping = FullAttributes();
    withoutMapping.erase(std::find_if(withoutMapping.begin(), withoutMapping.end(),
                                      [](const auto& a) { return a.first == "param_mapping_property_id"; }));
    // A property id without a number gives the action no slot index. Params Map and MIDI Input
    // refer to a slot by index, so both are absent even though the routing and a port are
    // supplied.
    Attributes noIndex = FullAttributes();
    noIndex[0].second = "dsp.input_property";
    noIndex.push_back({"midi_routing_property_id", "routing"});
    noIndex.push_back({"midi_input_ports", "In"});
    const std::vector<Case> cases = {
        {"empty slot", FullAttributes(), [] {},
         "Load VST...|Load VST3...|~Paste|~Paste with Map|-|[x] Track Undo"},
        {"missing VST plug-in", withoutMapping,
         [this]
         {
             // A path without a plug-in makes the slot count as missing rather than empty, which
             // brings More Info and Relocate.
             Morvo::Audio::VSTHost::CVSTPluginPropertyValue missing;
             missing.SetPlugin(nullptr, "/plugins/Gone.so", 0);
             Property("dsp.input_property3").SetValue(missing);
         },
         "More Info|Relocate...|~Bypass|-|Load VST...|Load VST3...|~Paste|No Plug-in|-|[x] Track Undo"},
        {"loaded and bypassed", FullAttributes(),
         [this]
         {
             CStoredPluginValue value("Synth", 2);
             value.Hosted()->Processor().bypassed = true;
             Put(value);
         },
         "Show Editor|[x] Bypass|~Presets>{}|Cut|Copy|Center Editor|-|Load VST...|Load VST3...|~Paste|"
         "~Paste with Map|No Plug-in|-|Params Map>{Map All Params|Learn Mode (Off)|Reset All "
         "Assignments|-|P0|"
         "P1}|Audio I/O...|-|Rename...|[x] Track Undo"},
        {"no plug-in index", noIndex, [this] { Put(CStoredPluginValue("Synth", 2), "dsp.input_property"); },
         "Show Editor|Bypass|~Presets>{}|Cut|Copy|Center Editor|-|Load VST...|Load VST3...|~Paste|"
         "~Paste with Map|No Plug-in|-|Audio I/O...|-|Rename...|[x] Track Undo"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The property outlives the action of each case, so it is emptied first, or a case would
        // start with the plug-in of the one before.
        Property("dsp.input_property3").SetValue(Morvo::DataModel::Objects::CEmptyDynamicPropertyValue());
        CLoadAudioPluginAction& action = Make(c.attributes);
        c.fill();
        EXPECT_EQ(Menu(action), c.expected);
        // Several connected actions on one slot would all react to the next case's changes.
        action.Disconnect();
    }
}

TEST_F(LoadPluginMenuTest, NoMenuWithoutTheWidgetOrTheRate)
{
    m_connect.hidden = {"morvoUI.widget"};
    Make(FullAttributes()).Execute();
    // This replaces the whole set, so the widget can be found again and just the rate is absent.
    m_connect.hidden = {"dsp.sample_rate"};
    Make(FullAttributes()).Execute();
    session.pump();
    EXPECT_TRUE(recorder.menus.empty());
}

TEST_F(LoadPluginMenuTest, MIDIInputTicksAndCommands)
{
    Attributes attributes = FullAttributes();
    attributes.push_back({"midi_routing_property_id", "routing"});
    attributes.push_back({"midi_input_ports", "In A;In B"});
    CLoadAudioPluginAction& action = Make(attributes);
    Put(CStoredPluginValue("Synth", 2));
    // A route of a port that is gone shows nowhere.
    const std::vector<Connection> both = {{0, 0, 1, 3, 2}, {0, 0, 1, 3, 5}, {0, 7, 1, 3, 0}};
    // Of a connection's five numbers, the second is the port, the fourth the slot and the last the
    // channel, with 0 for all channels. So these are channels 2 and 5 of In A and a route from
    // port 7, which the two listed ports do not reach.
    SetRouting(both);

    const std::string menu = Menu(action);
    EXPECT_NE(menu.find("[x] MIDI Input>{None|All Inputs|-|[x] In A>{" + PortItems({2, 5}) + "}|In B>{" +
                        PortItems({}) + "}}"),
              std::string::npos)
        << menu;
    EXPECT_EQ(menu.find("MIDI Output"), std::string::npos);

    Menu(action, {"MIDI Input", "In A", "Channel 5"});
    EXPECT_EQ(Routing(), (std::vector<Connection>{{0, 0, 1, 3, 2}, {0, 7, 1, 3, 0}}));
    SetRouting(both);
    // All Channels replaces the routes of channels 2 and 5 by a single one with channel 0; port
    // 7's route is untouched.
    Menu(action, {"MIDI Input", "In A", "All Channels"});
    EXPECT_EQ(Routing(), (std::vector<Connection>{{0, 0, 1, 3, 0}, {0, 7, 1, 3, 0}}));
    // None at the top level clears the slot's inputs from every port, the vanished port 7
    // included.
    Menu(action, {"MIDI Input", "None"});
    EXPECT_EQ(Routing(), (std::vector<Connection>{}));

    // Nothing to remove: the property is left alone.
    CCountingCommand changes;
    Count(Property("routing"), changes);
    Menu(action, {"MIDI Input", "In B", "None"});
    EXPECT_EQ(changes.runs, 0);
}

TEST_F(LoadPluginMenuTest, AllInputsIsOneChangeAndOutputsListEveryPort)
{
    Attributes attributes = FullAttributes();
    attributes.push_back({"midi_routing_property_id", "routing"});
    attributes.push_back({"midi_input_ports", "In 1;In 2;In 3"});
    attributes.push_back({"midi_output_ports", "Out 1;Out 2;Out 3"});
    CLoadAudioPluginAction& action = Make(attributes);
    Put(CStoredPluginValue("Synth", 2));
    CCountingCommand changes;
    Count(Property("routing"), changes);

    Menu(action, {"MIDI Input", "All Inputs"});
    // Three routes arrive in a single change of the property, and choosing the item again, with
    // all three present, writes nothing.
    EXPECT_EQ(changes.runs, 1);
    EXPECT_EQ(Routing(), (std::vector<Connection>{{0, 0, 1, 3, 0}, {0, 1, 1, 3, 0}, {0, 2, 1, 3, 0}}));
    Menu(action, {"MIDI Input", "All Inputs"});
    EXPECT_EQ(changes.runs, 1);

    Menu(action, {"MIDI Output", "Out 2"});
    const std::string menu = Menu(action);
    EXPECT_NE(menu.find("[x] MIDI Output>{None|All Outputs|-|Out 1|[x] Out 2|Out 3}"), std::string::npos)
        << menu;
    Menu(action, {"MIDI Output", "All Outputs"});
    EXPECT_EQ(Routing().size(), 6u);
    Menu(action, {"MIDI Output", "None"});
    EXPECT_EQ(Routing().size(), 3u);
}

TEST_F(LoadPluginMenuTest, BypassTrackUndoAndRemoval)
{
    CLoadAudioPluginAction& action = Make(FullAttributes());
    CHostedPlugin& plugin = Put(CStoredPluginValue("Synth", 2));
    String("custom")->SetValue("Lead");

    Menu(action, {"Bypass"});
    EXPECT_TRUE(plugin.Processor().bypassed);
    EXPECT_EQ(Param("bypass")->GetValue(), 1.0);

    Menu(action, {"Track Undo"});
    EXPECT_FALSE(action.IsTrackingUndo());
    EXPECT_EQ(Param("undo")->GetValue(), 0.0);
    EXPECT_NE(Menu(action).find("|Track Undo"), std::string::npos);

    SetTable({{3, 0}, {4, 1}});
    // Removal also clears the custom name, so the shown name falls back, and frees row 0; the row
    // of slot 4 stays.
    Menu(action, {"No Plug-in"});
    EXPECT_FALSE(action.IsPluginLoaded());
    EXPECT_EQ(Text("name"), "No Plug-in");
    EXPECT_EQ(Text("custom"), "");
    EXPECT_EQ(Table(), (std::vector<std::pair<int, int>>{{-1, -1}, {4, 1}}));
}

TEST_F(LoadPluginMenuTest, RenameWritesTheCustomNameFromThePopup)
{
    CLoadAudioPluginAction& action = Make(FullAttributes());
    Put(CStoredPluginValue("Synth", 2));
    std::string title;
    recorder.modalHooks.push_back(
        [&](const ws::ModalView& view, ws::Actions& actions)
        {
            title = view.title;
            actions.type("Lead");
            actions.key(ws::key::enter, 0);
        });
    Menu(action, {"Rename..."});
    EXPECT_EQ(Text("custom"), "Lead");
    EXPECT_EQ(Text("name"), "Lead");
    EXPECT_EQ(action.GetMenuPosition(), Morvo::GUI::GetMouseScreenPosition());

    // An empty name gives the plug-in its own name back.
    recorder.modalHooks.push_back(
        [&](const ws::ModalView&, ws::Actions& actions)
        {
            // End puts the caret behind the text, and eight backspaces are more than the four
            // letters of Lead, so the field ends up empty.
            actions.key(ws::key::end, 0);
            for (int i = 0; i < 8; ++i)
                actions.key(ws::key::back, 0);
            actions.key(ws::key::enter, 0);
        });
    Menu(action, {"Rename..."});
    EXPECT_EQ(Text("custom"), "");
    EXPECT_EQ(Text("name"), "Synth");
}

TEST_F(LoadPluginMenuTest, MissingPluginsAreExplained)
{
    CLoadAudioPluginAction& action = Make(FullAttributes());
    Morvo::Audio::VSTHost::CVSTPluginPropertyValue vst;
    vst.SetPlugin(nullptr, "/plugins/Gone.so", 0);
    Property("dsp.input_property3").SetValue(vst);
    // The VST value knows its path: the title takes the bare file name, without directory and
    // extension, while the text gives the path in full. A value of the other type shows its name
    // in both and gets the general advice.
    Menu(action, {"More Info"}, "Error Loading Gone");
    Put(CStoredPluginValue("Far Away", 2, false));
    Menu(action, {"More Info"}, "Error Loading Far Away");

    const auto boxes = Responder().message_boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text,
              "Could not load the following plug-in:\n/plugins/Gone.so\n\nPlease check that your VST "
              "plug-in is properly installed and " +
                  kArchitecture +
                  "compatible.\n\nYou may also want to verify your vst plug-ins directory in the "
                  "preferences.");
    EXPECT_EQ(boxes[1].text,
              "Could not load the following plug-in:\nFar Away\n\nPlease check that your plug-in is "
              "properly installed and " +
                  kArchitecture + "compatible.\n");
}

// The item counts of the lists of the modal window, sorted.
std::vector<int> ListSizes(const ws::ModalView& view)
{
    std::vector<int> sizes;
    // Each control is asked for its item count; one that answers 0 or less is taken not to be a
    // list, so an empty list would be left out as well. Sorting frees the expected values from the
    // order of the controls.
    for (const ws::ControlView& control : view.controls)
        if (const auto count = static_cast<int>(ws::send(control.window, ws::msg::cb_get_count, 0, 0).value);
            count > 0)
            sizes.push_back(count);
    std::sort(sizes.begin(), sizes.end());
    return sizes;
}

void ClickOk(const ws::ModalView& view, ws::Actions& actions)
{
    for (const ws::ControlView& control : view.controls)
        if (control.text == "Ok")
            actions.click_window(control.window);
}

TEST_F(LoadPluginMenuTest, AudioIOOffersTheHostsChannelsAndKeepsOnlyAChangedMap)
{
    // The parameters hold fractions and are rounded to the nearest whole number: 1.6 and 2.2 both
    // mean two channels. Cutting 1.6 down to 1 would give shorter input lists.
    Param("dsp.connected_inputs_count")->SetValue(1.6);
    Param("dsp.connected_outputs_count")->SetValue(2.2);
    CLoadAudioPluginAction& action = Make(FullAttributes());
    Put(CStoredPluginValue("Synth", 2));
    CCountingCommand changes;
    Count(Property("dsp.input_property3"), changes);

    // Two rows a side, each listing "None" and two host channels; the count
    // lists offer "Automatic" and 0 to 2.
    std::vector<int> sizes;
    std::string title;
    recorder.modalHooks.push_back(
        [&](const ws::ModalView& view, ws::Actions& actions)
        {
            sizes = ListSizes(view);
            title = view.title;
            ClickOk(view, actions);
        });
    Menu(action, {"Audio I/O..."});
    EXPECT_EQ(title, "Synth Audio I/O");
    EXPECT_EQ(sizes, (std::vector<int>{3, 3, 3, 3, 4, 4}));
    EXPECT_EQ(changes.runs, 0);

    // Choosing one input is a new value with that map.
    String("custom")->SetValue("Lead");
    recorder.modalHooks.push_back(
        [&](const ws::ModalView& view, ws::Actions& actions)
        {
            // The inputs' count list is the upper one.
            title = view.title;
            const ws::ControlView* inputs = nullptr;
            for (const ws::ControlView& control : view.controls)
                if (ws::send(control.window, ws::msg::cb_get_count, 0, 0).value == 4 &&
                    (!inputs || control.rect.top < inputs->rect.top))
                    inputs = &control;
            if (inputs)
                actions.click_window(inputs->window);
        });
    // A second hook is needed since the first ends by opening the drop list; Ok is clicked after
    // an entry has been chosen.
    recorder.modalHooks.push_back(ClickOk);
    Responder().expect_popup().choose({"Audio I/O..."});
    // Entries count from 0: Automatic, 0, 1, so index 2 is one input.
    Responder().expect_drop_list().choose(2);
    action.Execute();
    session.pump();
    EXPECT_EQ(title, "Lead Audio I/O");
    EXPECT_EQ(changes.runs, 1);
    const auto* value = dynamic_cast<const CStoredPluginValue*>(
        Property("dsp.input_property3")
            .GetValue()
            .GetInterface(Morvo::Audio::PluginHost::IAudioPluginPropertyValue::InterfaceId));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->GetIOMap().GetInputsCount(), 1);
    EXPECT_TRUE(action.IsPluginLoaded());
}

TEST_F(LoadPluginMenuTest, AudioIOWithoutTheHostsCountsOffersThePluginsOwn)
{
    // Hidden before the action is made, so connecting finds neither count. The sizes match those
    // of the test above because the plug-in itself has two channels a side.
    m_connect.hidden = {"dsp.connected_inputs_count", "dsp.connected_outputs_count"};
    CLoadAudioPluginAction& action = Make(FullAttributes());
    Put(CStoredPluginValue("Synth", 2));
    std::vector<int> sizes;
    recorder.modalHooks.push_back(
        [&](const ws::ModalView& view, ws::Actions& actions)
        {
            sizes = ListSizes(view);
            actions.close();
        });
    Menu(action, {"Audio I/O..."});
    EXPECT_EQ(sizes, (std::vector<int>{3, 3, 3, 3, 4, 4}));
}

} // namespace
} // namespace PluginHostUiTests
