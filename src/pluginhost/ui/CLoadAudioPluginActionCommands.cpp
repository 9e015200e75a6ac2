// The menu's commands on the slot itself: the editor, bypass, removal,
// renaming, undo tracking and the MIDI routing.

#include "pluginhost/ui/CLoadAudioPluginAction.h"

#include "controls/widgets/CGUISysStringFineEditDialog.h"
#include "core/runtime/IDynamicObject.h"
#include "dsp/descriptions/CEmptyDynamicPropertyValue.h"
#include "gui/widgets/IWidget.h"
#include "gui/windows/WindowSystemFunctions.h"
#include "plugin/hosted/IAudioPlugin.h"
#include "plugin/hosted/IAudioProcessor.h"
#include "pluginhost/common/CAudioPluginPropertyValue.h"
#include "pluginhost/common/CMIDIRoutingTable.h"
#include "pluginhost/common/IAudioPluginPropertyValue.h"
#include "pluginhost/ui/CHostedPluginLoader.h"
#include "pluginhost/ui/CPluginEditorWindow.h"
#include "pluginhost/vst2/CVSTPluginPropertyValue.h"

#include <memory>
#include <string>

namespace Morvo::Audio::PluginHost
{

namespace ActionCommands
{

// The width of the rename popup's edit box, in pixels.
constexpr int kRenameWidth = 120;
// Routing kinds: a MIDI port and a hosted plug-in.
constexpr int kPortType = 0;
constexpr int kPluginType = 1;

// Brackets one write between BeginCapture and EndCapture, so it counts as a single gesture. A null
// object is skipped, which lets callers pass an optional parameter or property without testing it
// first.
template <class T, class V>
void WriteInGesture(T* object, const V& value)
{
    if (!object)
        return;
    object->BeginCapture();
    object->SetValue(value);
    object->EndCapture();
}

} // namespace ActionCommands

// Besides showing and hiding, this serves a slot whose plug-in did not load. ShowEditor then opens
// nothing and writes 0 to the show parameter, and the value still in the slot leads to the error
// message. An empty slot has no value and stays silent.
void CLoadAudioPluginAction::ToggleEditor()
{
    ShowEditor(!IsEditorShown(), true);
    if (!IsPluginLoaded() && GetPluginPropertyValue() && m_hostWidget)
        ReportMissingPlugin();
}

// Explains why a slot holding a value has no running plug-in. It needs both the value, for the
// name, and the host widget, for the window that owns the message; without either it does nothing.
void CLoadAudioPluginAction::ReportMissingPlugin()
{
    IAudioPluginPropertyValue* value = GetPluginPropertyValue();
    if (!value || !m_hostWidget)
        return;
    const std::string name = value->GetPluginName().GetString();
    std::string text = "Could not load the following plug-in:\n";
    // The VST value is tried first because it can show the module's path; the plainer value that
    // follows can offer just its name.
    if (const auto* vst = dynamic_cast<const VSTHost::CVSTPluginPropertyValue*>(
            value->GetInterface(VSTHost::CVSTPluginPropertyValue::ClassId)))
    {
        text += std::string(vst->GetPath().GetString()) +
                "\n\nPlease check that your VST plug-in is properly installed and " +
                HostedPluginArchitecture() +
                " compatible.\n\nYou may also want to verify your vst plug-ins directory in the preferences.";
    }
    else if (value->GetInterface(CAudioPluginPropertyValue::ClassId))
    {
        text += name + "\n\nPlease check that your plug-in is properly installed and " +
                HostedPluginArchitecture() + " compatible.\n";
    }
    else
    {
        // A value of neither kind gets no message at all, so no half-finished text is shown.
        return;
    }
    const std::string caption = "Error Loading " + name;
    GUI::ShowInfoMessage(GUI::GetObjectTopLevelAncestor(*m_hostWidget), text.c_str(), caption.c_str());
}

// Opens the editor first if it has no native window yet, then centres it and brings it to the
// front. When the window is already up, the show parameter is left alone.
void CLoadAudioPluginAction::CenterEditor()
{
    CPluginEditorWindow* window = GetEditorWindow();
    if (!window || !window->IsCreated())
    {
        if (IsPluginLoaded())
        {
            if (m_hostWidget)
                OpenEditor();
            else if (window)
                window->Destroy();
        }
        if (m_showEditor)
        {
            // The flag is lowered during the write to mark the change as the action's own: the
            // window has already been dealt with by this point.
            m_followShowEditor = false;
            ActionCommands::WriteInGesture(m_showEditor, IsPluginLoaded() ? 1.0 : 0.0);
            m_followShowEditor = true;
        }
    }
    // The window is fetched again because OpenEditor may have just created it; the pointer read at
    // the top can still be null.
    if (CPluginEditorWindow* shown = GetEditorWindow())
    {
        GUI::CenterWindow(*shown);
        shown->BringToFront();
    }
}

void CLoadAudioPluginAction::ToggleBypass()
{
    IAudioPluginPropertyValue* value = GetPluginPropertyValue();
    // A value can exist without a plug-in behind it, so every step from value to item to plug-in
    // is tested.
    Core::IRefCountItem<Plugin::IAudioPlugin*>* item = value ? value->GetPlugin() : nullptr;
    Plugin::IAudioPlugin* plugin = item ? item->GetValue() : nullptr;
    if (!plugin)
        return;
    Plugin::IAudioProcessor* processor = plugin->GetProcessor();
    // Holds the state before the toggle, so the parameter gets its opposite: a processor that was
    // bypassed is switched on and the parameter becomes 0.0, otherwise 1.0.
    const bool bypassed = processor->IsBypassed();
    processor->SetBypass(!bypassed);
    if (m_bypass)
        m_bypass->SetValue(bypassed ? 0.0 : 1.0);
}

void CLoadAudioPluginAction::RemovePlugin()
{
    if (!m_pluginProperty)
        return;
    // The mapping goes first, while the slot still holds the plug-in: MapParameter works with the
    // current plug-in's parameters. The -1 asks for a reset instead of naming a parameter. The
    // custom name is emptied too, so that the next plug-in does not inherit it.
    MapParameter(-1);
    if (m_customName)
        m_customName->SetValue("");
    // The slot is emptied by storing an empty value object, not by a null pointer.
    ActionCommands::WriteInGesture(m_pluginProperty, DataModel::Objects::CEmptyDynamicPropertyValue());
}

void CLoadAudioPluginAction::RenamePlugin()
{
    if (!m_customName || !m_hostWidget)
        return;
    // Drops the popup of an earlier rename before a new one is made, so the action holds one at
    // most.
    m_renameWindow.reset();
    auto popup = std::make_shared<DataModel::GUIWidgets::CGUISysStringFineEditDialog>(*m_customName);
    popup->SetEditWidth(ActionCommands::kRenameWidth);
    // Kept hidden until it has been moved to the menu's position, so it does not appear elsewhere
    // first.
    popup->SetVisible(false);
    if (!popup->CreateNativeWindow(GUI::GetObjectTopLevelAncestor(*m_hostWidget)))
        return;
    // Shares ownership with the action, so the popup is not destroyed when the local pointer goes
    // out of scope. It is stored only once the native window exists.
    m_renameWindow = popup;
    // Execute saved this position when it opened the menu, so the edit box appears where the user
    // clicked.
    popup->SetPosition(m_menuPosition);
    popup->BringToFront();
    popup->SetVisible(true);
    popup->RunModal(false);
}

void CLoadAudioPluginAction::ToggleTrackUndo()
{
    const bool track = !m_trackUndo.load();
    // The flag changes before the parameter is written, so anything reacting to the parameter
    // already sees the new state.
    m_trackUndo = track;
    ActionCommands::WriteInGesture(m_trackUndoParam, track ? 1.0 : 0.0);
}

// Returns null without a routing property or when its value is not a routing table. The table
// belongs to the property, so the commands below edit a copy and write that back through
// ChangeRouting.
const CMIDIRoutingTable* CLoadAudioPluginAction::GetRoutingTable() const
{
    if (!m_routingProperty)
        return nullptr;
    return dynamic_cast<const CMIDIRoutingTable*>(
        m_routingProperty->GetValue().GetInterface(CMIDIRoutingTable::ClassId));
}

void CLoadAudioPluginAction::ChangeRouting(const CMIDIRoutingTable& table)
{
    ActionCommands::WriteInGesture(m_routingProperty, table);
}

// Port -1 means every input port and channel 0 means all channels. A plug-in index of -1 means the
// plug-in cannot be addressed in the table, so nothing is done.
void CLoadAudioPluginAction::ConnectMIDIInput(MIDIInSpec input)
{
    const CMIDIRoutingTable* current = GetRoutingTable();
    if (!current || GetPluginIndex() == -1)
        return;
    CMIDIRoutingTable table(*current);
    bool changed = false;
    const int ports = m_attributes.midiInputPorts.GetCount();
    // One loop covers both cases. With three ports, -1 runs over 0, 1 and 2, while port 2 runs
    // from 2 to below 3, which is once. Connect stands left of the || so that it is still called
    // after an earlier port has changed the table.
    for (int port = input.port == -1 ? 0 : input.port; port < (input.port == -1 ? ports : input.port + 1);
         ++port)
        changed = table.Connect({ActionCommands::kPortType, port, ActionCommands::kPluginType,
                                 GetPluginIndex(), input.channel}) ||
                  changed;
    // A table that did not change is not written, which avoids an empty gesture and needless
    // change events.
    if (changed)
        ChangeRouting(table);
}

void CLoadAudioPluginAction::DisconnectMIDIInput(MIDIInSpec input)
{
    const CMIDIRoutingTable* current = GetRoutingTable();
    if (!current || GetPluginIndex() == -1)
        return;
    CMIDIRoutingTable table(*current);
    // Port -1 is passed on as it is, in a single call, where ConnectMIDIInput loops over the ports
    // itself.
    if (table.Disconnect({ActionCommands::kPortType, input.port, ActionCommands::kPluginType,
                          GetPluginIndex(), input.channel}))
        ChangeRouting(table);
}

// Mirrors ConnectMIDIInput with the ends swapped: the plug-in is the source and the port the
// destination. Outputs have no channel choice, so the channel is fixed at 0.
void CLoadAudioPluginAction::ConnectMIDIOutput(int port)
{
    const CMIDIRoutingTable* current = GetRoutingTable();
    if (!current || GetPluginIndex() == -1)
        return;
    CMIDIRoutingTable table(*current);
    bool changed = false;
    const int ports = m_attributes.midiOutputPorts.GetCount();
    for (int p = port == -1 ? 0 : port; p < (port == -1 ? ports : port + 1); ++p)
        changed =
            table.Connect({ActionCommands::kPluginType, GetPluginIndex(), ActionCommands::kPortType, p, 0}) ||
            changed;
    if (changed)
        ChangeRouting(table);
}

void CLoadAudioPluginAction::DisconnectMIDIOutput(int port)
{
    const CMIDIRoutingTable* current = GetRoutingTable();
    if (!current || GetPluginIndex() == -1)
        return;
    CMIDIRoutingTable table(*current);
    // The five values must match those ConnectMIDIOutput stores, including the channel 0. As for
    // inputs, -1 goes straight to the table.
    if (table.Disconnect({ActionCommands::kPluginType, GetPluginIndex(), ActionCommands::kPortType, port, 0}))
        ChangeRouting(table);
}

} // namespace Morvo::Audio::PluginHost
