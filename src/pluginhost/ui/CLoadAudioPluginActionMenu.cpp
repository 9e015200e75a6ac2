// The action's pop-up menu: rebuilt from the slot's state each time it
// opens; only the position it opened at is kept.

#include "pluginhost/ui/CLoadAudioPluginAction.h"

#include "core/runtime/IDynamicObject.h"
#include "core/serialization/CObjectClipboard.h"
#include "core/system/CClipboard.h"
#include "datamodel/binding/CAction.h"
#include "datamodel/binding/TActionWrapper.h"
#include "dsp/descriptions/IConstParamInfo.h"
#include "gui/menus/CMenu.h"
#include "gui/widgets/IWidget.h"
#include "gui/windows/WindowSystemFunctions.h"
#include "plugin/hosted/IAudioPlugin.h"
#include "plugin/hosted/IAudioProcessor.h"
#include "plugin/presets/IPreset.h"
#include "pluginhost/common/CMIDIRoutingTable.h"
#include "pluginhost/common/CParamsMappingTable.h"
#include "pluginhost/common/IAudioPluginPropertyValue.h"

#include <cstdio>
#include <string>
#include <vector>

namespace Morvo::Audio::PluginHost
{

namespace ActionMenu
{

// Class ids used to ask a value which kind it is, without including the concrete value classes
// here. The answer decides which relocate command the menu offers.
constexpr const char* kVSTValueClassId = "{37B3E375-2258-4189-8507-350088B68F4C}";
constexpr const char* kVST3ValueClassId = "{F3E2022D-A285-4F68-9D9A-9BD01C3C1479}";
// Type name under which a parameter map is looked up on the clipboard, for "Paste with Map".
constexpr const char* kParamsMapDataType = "PluginParamsMap";
// Channels are numbered from 1 to 16. Number 0 stands for all channels, so tables indexed by
// channel need 17 places.
constexpr int kMIDIChannels = 16;

using Wrapper = DataModel::Objects::TActionWrapper<CLoadAudioPluginAction>;
using IntCommand = Core::TArgCommandWrapper<Core::TArgCommand<CLoadAudioPluginAction, int>>;
using MIDIInCommand =
    Core::TArgCommandWrapper<Core::TArgCommand<CLoadAudioPluginAction, CLoadAudioPluginAction::MIDIInSpec>>;

// Adds an item that calls a method of the action. The returned position lets the caller set a
// check mark later, as Execute does for "Bypass" and "Track Undo".
int AddWrapper(GUI::IMenu& menu, CLoadAudioPluginAction* action, const char* label, Wrapper::Run run,
               bool enabled = true)
{
    auto* wrapper = new Wrapper(action, label, run);
    wrapper->SetEnabled(enabled);
    return menu.AddAction(wrapper, true, nullptr);
}

// Adds an item for a ready-made command object, which may carry an argument such as a port or
// parameter number. Callers pass a newly allocated command and keep no pointer to it.
int AddCommand(GUI::IMenu& menu, Core::ICommand* command, const char* label, bool checked = false)
{
    auto* item = new DataModel::Objects::CAction(command, true);
    item->GetWritableInfo().SetName(label);
    const int position = menu.AddAction(item, true, nullptr);
    if (checked)
        menu.SetItemChecked(position, true);
    return position;
}

// Replaces a null name, since building a std::string from null is undefined behaviour.
const char* NameOr(const char* name, const char* fallback)
{
    return name ? name : fallback;
}

} // namespace ActionMenu

// Builds the menu from three states: an empty slot, a value whose plug-in did not load, and a
// loaded plug-in. Loading and "Track Undo" are offered in each of them. Without the plug-in
// property or the sample rate there is no menu.
void CLoadAudioPluginAction::Execute()
{
    if (!m_pluginProperty || !m_sampleRate)
        return;
    IAudioPluginPropertyValue* value = GetPluginPropertyValue();
    // Kept apart from loaded on purpose: a value without a plug-in is the case that gets "More
    // Info" and "Relocate...".
    const bool hasValue = value != nullptr;
    Plugin::IAudioPlugin* plugin = GetPlugin();
    const bool loaded = plugin != nullptr;

    GUI::CPopupMenu menu;
    // Stays -1 if no "Bypass" item is added, and is tested before the check mark is set further
    // down.
    int bypassItem = -1;
    if (hasValue)
    {
        // All three labels lead to ToggleEditor. For a plug-in that did not load it shows the
        // error text, hence "More Info".
        const char* editorText = !loaded ? "More Info" : IsEditorShown() ? "Hide Editor" : "Show Editor";
        ActionMenu::AddWrapper(menu, this, editorText, &CLoadAudioPluginAction::ToggleEditor);
        if (!loaded)
        {
            if (value->GetInterface(ActionMenu::kVSTValueClassId))
                ActionMenu::AddWrapper(menu, this, "Relocate...", &CLoadAudioPluginAction::RelocateVSTPlugin);
            if (value->GetInterface(ActionMenu::kVST3ValueClassId))
                ActionMenu::AddWrapper(menu, this, "Relocate...",
                                       &CLoadAudioPluginAction::RelocateVST3Plugin);
        }
        // Greyed out, not left out, when the plug-in is missing. The check mark has to wait for
        // the loaded branch, as reading the bypass state needs a processor.
        bypassItem =
            ActionMenu::AddWrapper(menu, this, "Bypass", &CLoadAudioPluginAction::ToggleBypass, loaded);
    }
    if (loaded)
    {
        if (hasValue)
        {
            auto* presets = new GUI::CMenu("Presets");
            const Containers::IConstVector<Plugin::IPreset>& list = plugin->GetPresets();
            for (int i = 0; i < list.GetCount(); ++i)
            {
                // Applying a preset changes the plug-in, not the list.
                auto* preset = const_cast<Plugin::IPreset*>(&list.Get(i));
                // Each item calls Apply on the preset itself, so the command depends on the
                // plug-in's list staying in place while the menu is open.
                ActionMenu::AddCommand(*presets,
                                       new Core::TCommand<Plugin::IPreset>(preset, &Plugin::IPreset::Apply),
                                       ActionMenu::NameOr(preset->GetName(), ""));
            }
            const int position = menu.AddSubMenu(presets, true);
            // Without presets the submenu is still shown, but disabled.
            menu.SetItemEnabled(position, list.GetCount() > 0);
        }
        ActionMenu::AddWrapper(menu, this, "Cut", &CLoadAudioPluginAction::CutPlugin);
        ActionMenu::AddWrapper(menu, this, "Copy", &CLoadAudioPluginAction::CopyPlugin);
        ActionMenu::AddWrapper(menu, this, "Center Editor", &CLoadAudioPluginAction::CenterEditor);
    }
    if (hasValue)
        menu.AddSeparator();

    ActionMenu::AddWrapper(menu, this, "Load VST...", &CLoadAudioPluginAction::LoadVSTPlugin);
    ActionMenu::AddWrapper(menu, this, "Load VST3...", &CLoadAudioPluginAction::LoadVST3Plugin);
    Serialization::CObjectClipboard clipboard(System::GetClipboard());
    // Asked once, as the menu is built, and used for both paste items.
    const bool canPaste = clipboard.CanPasteTypedObject(IAudioPluginPropertyValue::InterfaceId, nullptr);
    ActionMenu::AddWrapper(menu, this, "Paste", &CLoadAudioPluginAction::PasteFromMenu, canPaste);
    // Present only if the slot has a mapping property, and enabled only if the clipboard holds
    // both a plug-in and a parameter map.
    if (m_mappingProperty)
        ActionMenu::AddWrapper(menu, this, "Paste with Map", &CLoadAudioPluginAction::PastePluginWithMap,
                               canPaste && clipboard.HasObject(ActionMenu::kParamsMapDataType, nullptr));
    if (hasValue)
        ActionMenu::AddWrapper(menu, this, "No Plug-in", &CLoadAudioPluginAction::RemovePlugin);
    menu.AddSeparator();

    if (loaded)
    {
        // An index of -1 cannot be matched against table entries, so neither the mapping nor the
        // MIDI menus are offered for it.
        if (m_mappingProperty && GetPluginIndex() != -1 && hasValue)
            AddParamsMapMenu(menu);
        if (m_routingProperty && GetPluginIndex() != -1)
            AddMIDIMenus(menu);
        ActionMenu::AddWrapper(menu, this, "Audio I/O...", &CLoadAudioPluginAction::EditAudioIO);
        menu.AddSeparator();
        if (bypassItem >= 0)
            menu.SetItemChecked(bypassItem, plugin->GetProcessor()->IsBypassed());
        // Offered only with both name strings bound, although RenamePlugin itself edits just the
        // custom one.
        if (m_customName && m_name)
            ActionMenu::AddWrapper(menu, this, "Rename...", &CLoadAudioPluginAction::RenamePlugin);
    }
    const int trackUndo =
        ActionMenu::AddWrapper(menu, this, "Track Undo", &CLoadAudioPluginAction::ToggleTrackUndo);
    menu.SetItemChecked(trackUndo, m_trackUndo.load());

    // The popup needs a widget to open over; without one the menu built so far is discarded.
    if (!m_hostWidget)
        return;
    // Stored before the popup opens because RenamePlugin, run from this menu, places its edit box
    // there.
    m_menuPosition = GUI::GetMouseScreenPosition();
    menu.Popup(*m_hostWidget, m_menuPosition);
}

// Lists the plug-in's parameters with the control each is mapped to. It may be called only with a
// plug-in loaded, as Execute ensures, because the plug-in is used without a null test.
void CLoadAudioPluginAction::AddParamsMapMenu(GUI::IMenu& menu)
{
    const Plugin::IAudioProcessor::ConstParams& params = GetPlugin()->GetProcessor()->GetConstParams();
    const CParamsMappingTable* table = GetMappingTable();
    const int plugin = GetPluginIndex();
    auto* submenu = new GUI::CMenu("Params Map");
    ActionMenu::AddCommand(
        *submenu, new Core::TCommand<CLoadAudioPluginAction>(this, &CLoadAudioPluginAction::MapAllParams),
        "Map All Params");
    ActionMenu::AddCommand(
        *submenu, new Core::TCommand<CLoadAudioPluginAction>(this, &CLoadAudioPluginAction::ToggleLearnMode),
        m_learnMode ? "Learn Mode (On)" : "Learn Mode (Off)", m_learnMode);
    // The -1 travels through AssignParam to MapParameter, where it means a reset of the
    // assignments.
    ActionMenu::AddCommand(*submenu,
                           new ActionMenu::IntCommand(this, &CLoadAudioPluginAction::AssignParam, -1),
                           "Reset All Assignments");
    submenu->AddSeparator();

    const Core::Array<DataModel::ICaptureParam*>& controls = m_mapping.GetControls();
    bool anyAssigned = false;
    for (int p = 0; p < params.GetCount(); ++p)
    {
        // An entry's position in the table is the number of its control. If entry 2 names this
        // plug-in and parameter 5, then parameter 5 belongs to control 2. Should several entries
        // match, the last one wins. Without a table the result stays -1, meaning unassigned.
        int control = -1;
        for (int i = 0; table && i < table->GetCount(); ++i)
            if ((*table)[i].pluginPropIndex == plugin && (*table)[i].paramIndex == p)
                control = i;
        std::string label = ActionMenu::NameOr(params.Get(p).GetInfo().GetName(), "");
        if (control >= 0)
        {
            // The table can be longer than the list of controls, and a control can be null. Entry
            // 5 with just four controls has no name to show, so the label ends in "(Assign # 5)".
            const DataModel::ICaptureParam* bound =
                control < controls.GetCount() ? controls[control] : nullptr;
            if (bound)
                label += std::string(" (") + ActionMenu::NameOr(bound->GetInfo().GetName(), "") + ")";
            else
                label += " (Assign # " + std::to_string(control) + ")";
            anyAssigned = true;
        }
        ActionMenu::AddCommand(*submenu,
                               new ActionMenu::IntCommand(this, &CLoadAudioPluginAction::AssignParam, p),
                               label.c_str(), control >= 0);
    }
    const int position = menu.AddSubMenu(submenu, true);
    // A plug-in without parameters gets a disabled submenu. The check mark shows that at least one
    // parameter is mapped, without opening it.
    menu.SetItemEnabled(position, params.GetCount() > 0);
    menu.SetItemChecked(position, anyAssigned);
}

// First gathers from the routing table what is connected to this plug-in, then builds one submenu
// for inputs and one for outputs. A missing table is treated as having no connections.
void CLoadAudioPluginAction::AddMIDIMenus(GUI::IMenu& menu)
{
    const CMIDIRoutingTable* table = GetRoutingTable();
    const int plugin = GetPluginIndex();
    const Core::Array<Core::CCharString>& inputs = m_attributes.midiInputPorts;
    const Core::Array<Core::CCharString>& outputs = m_attributes.midiOutputPorts;
    const int inputCount = inputs.GetCount();
    const int outputCount = outputs.GetCount();

    // Per input port: whether connected, then channel 0 (all) to 16.
    std::vector<std::vector<bool>> inputChannels(static_cast<size_t>(inputCount),
                                                 std::vector<bool>(ActionMenu::kMIDIChannels + 1, false));
    std::vector<bool> inputConnected(static_cast<size_t>(inputCount), false);
    std::vector<bool> outputConnected(static_cast<size_t>(outputCount), false);
    if (table)
        for (const CMIDIRoutingTable::MIDIConnection& c : table->GetConnections())
        {
            // The type 1 is the plug-in kind the routing commands store. Port numbers outside the
            // configured lists are skipped, since they would index past the vectors.
            if (c.destinationType == 1 && c.destinationIndex == plugin && c.sourceIndex >= 0 &&
                c.sourceIndex < inputCount)
            {
                const auto port = static_cast<size_t>(c.sourceIndex);
                // The port counts as connected whatever the channel. A connection from port 1 on
                // channel 5 sets inputConnected[1] and inputChannels[1][5], so both the port and
                // "Channel 5" get a check mark.
                inputConnected[port] = true;
                if (c.channel >= 0 && c.channel <= ActionMenu::kMIDIChannels)
                    inputChannels[port][static_cast<size_t>(c.channel)] = true;
            }
            if (c.sourceType == 1 && c.sourceIndex == plugin && c.destinationIndex >= 0 &&
                c.destinationIndex < outputCount)
                outputConnected[static_cast<size_t>(c.destinationIndex)] = true;
        }

    // With no ports configured the whole submenu is left out.
    if (inputCount > 0)
    {
        // The number of connected ports serves three marks: 0 checks "None", the full count checks
        // "All Inputs", and anything above 0 checks the submenu itself.
        int connected = 0;
        for (bool on : inputConnected)
            connected += on ? 1 : 0;
        auto* submenu = new GUI::CMenu("MIDI Input");
        // Port -1 addresses all ports and channel 0 all channels, as the connect and disconnect
        // commands expect.
        ActionMenu::AddCommand(
            *submenu,
            new ActionMenu::MIDIInCommand(this, &CLoadAudioPluginAction::DisconnectMIDIInput, {-1, 0}),
            "None", connected == 0);
        // Checked once each port has some connection, even if it is on a single channel; picking
        // it connects the ports on channel 0.
        ActionMenu::AddCommand(
            *submenu, new ActionMenu::MIDIInCommand(this, &CLoadAudioPluginAction::ConnectMIDIInput, {-1, 0}),
            "All Inputs", connected == inputCount);
        submenu->AddSeparator();
        for (int port = 0; port < inputCount; ++port)
        {
            const auto at = static_cast<size_t>(port);
            auto* portMenu = new GUI::CMenu(inputs[port].GetString());
            // Same command as the "None" above, limited to this one port.
            ActionMenu::AddCommand(
                *portMenu,
                new ActionMenu::MIDIInCommand(this, &CLoadAudioPluginAction::DisconnectMIDIInput, {port, 0}),
                "None", !inputConnected[at]);
            // Reflects just a connection stored with channel 0. Sixteen separate channel
            // connections do not check it.
            ActionMenu::AddCommand(
                *portMenu,
                new ActionMenu::MIDIInCommand(this, &CLoadAudioPluginAction::ConnectMIDIInput, {port, 0}),
                "All Channels", inputChannels[at][0]);
            portMenu->AddSeparator();
            for (int channel = 1; channel <= ActionMenu::kMIDIChannels; ++channel)
            {
                // Chooses whether the item connects or disconnects. The choice is fixed as the
                // menu is built, which works because the menu is rebuilt each time it opens.
                const bool on = inputChannels[at][static_cast<size_t>(channel)];
                // Large enough: the longest text, "Channel 16", takes 11 bytes with its
                // terminator.
                char text[32];
                std::snprintf(text, sizeof text, "Channel %d", channel);
                ActionMenu::AddCommand(
                    *portMenu,
                    new ActionMenu::MIDIInCommand(this,
                                                  on ? &CLoadAudioPluginAction::DisconnectMIDIInput
                                                     : &CLoadAudioPluginAction::ConnectMIDIInput,
                                                  {port, channel}),
                    text, on);
            }
            // The port's menu is attached once it is filled, and the position AddSubMenu returns
            // is used at once for the check mark.
            submenu->SetItemChecked(submenu->AddSubMenu(portMenu, true), inputConnected[at]);
        }
        menu.SetItemChecked(menu.AddSubMenu(submenu, true), connected > 0);
    }

    // Outputs need one level less than inputs, because their connections carry no channel choice:
    // each port is a plain item.
    if (outputCount > 0)
    {
        int connected = 0;
        for (bool on : outputConnected)
            connected += on ? 1 : 0;
        auto* submenu = new GUI::CMenu("MIDI Output");
        ActionMenu::AddCommand(
            *submenu, new ActionMenu::IntCommand(this, &CLoadAudioPluginAction::DisconnectMIDIOutput, -1),
            "None", connected == 0);
        ActionMenu::AddCommand(
            *submenu, new ActionMenu::IntCommand(this, &CLoadAudioPluginAction::ConnectMIDIOutput, -1),
            "All Outputs", connected == outputCount);
        submenu->AddSeparator();
        for (int port = 0; port < outputCount; ++port)
        {
            // As with the channels, a connected port's item disconnects it and a free port's item
            // connects it, so picking an item toggles its check mark for the next opening.
            const bool on = outputConnected[static_cast<size_t>(port)];
            ActionMenu::AddCommand(
                *submenu,
                new ActionMenu::IntCommand(this,
                                           on ? &CLoadAudioPluginAction::DisconnectMIDIOutput
                                              : &CLoadAudioPluginAction::ConnectMIDIOutput,
                                           port),
                outputs[port].GetString(), on);
        }
        menu.SetItemChecked(menu.AddSubMenu(submenu, true), connected > 0);
    }
}

} // namespace Morvo::Audio::PluginHost
