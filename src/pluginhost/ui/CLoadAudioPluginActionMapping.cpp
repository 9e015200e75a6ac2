// The action's parameter mapping: edits of the shared mapping table, the
// links built from it, learn mode and the mapping commands of the menu.

#include "pluginhost/ui/CLoadAudioPluginAction.h"

#include "core/runtime/IDynamicObject.h"
#include "gui/widgets/IWidget.h"
#include "gui/windows/WindowSystemFunctions.h"
#include "plugin/hosted/IAudioPlugin.h"
#include "plugin/hosted/IAudioProcessor.h"
#include "pluginhost/common/CParamsMappingTable.h"
#include "pluginhost/common/IAudioPluginPropertyValue.h"

namespace Morvo::Audio::PluginHost
{

// Null means either no mapping property or a value that is not a mapping table. The table belongs
// to the property and must be copied before it is changed.
const CParamsMappingTable* CLoadAudioPluginAction::GetMappingTable() const
{
    if (!m_mappingProperty)
        return nullptr;
    const Runtime::IDynamicObject* object =
        m_mappingProperty->GetValue().GetInterface(CParamsMappingTable::ClassId);
    return dynamic_cast<const CParamsMappingTable*>(object);
}

// Edits a copy of the table, or a fresh one if there is none, and stores it only if the assignment
// worked. A parameter of -1 resets the assignments. On failure the gesture is still closed, with
// no value written, and false tells the caller.
bool CLoadAudioPluginAction::MapParameter(int param)
{
    if (!m_mappingProperty)
        return false;
    m_mappingProperty->BeginCapture();
    const CParamsMappingTable* current = GetMappingTable();
    CParamsMappingTable copy = current ? *current : CParamsMappingTable();
    Plugin::IAudioPlugin* plugin = GetPlugin();
    const bool result = m_mapping.AssignInTable(
        copy, param, plugin ? &plugin->GetProcessor()->GetConstParams() : nullptr, m_message);
    if (result)
        m_mappingProperty->SetValue(copy);
    m_mappingProperty->EndCapture();
    return result;
}

void CLoadAudioPluginAction::ApplyParamsMapping()
{
    // Links only reach the parameters of the plug-in the action holds, so
    // none outlives its plug-in.
    Plugin::IAudioPlugin* plugin = GetPlugin();
    // All conditions must hold before links are built. If one fails, Apply gets a null table and
    // null parameters. Whether a mapping property exists is passed separately, because a null
    // table alone does not tell.
    const bool linkable =
        m_pluginProperty && m_mappingProperty && GetPluginIndex() != -1 && plugin && GetPluginPropertyValue();
    m_mapping.Apply(linkable ? GetMappingTable() : nullptr, m_mappingProperty != nullptr,
                    linkable ? &plugin->GetProcessor()->GetConstParams() : nullptr);
}

void CLoadAudioPluginAction::ClearMappedParameters()
{
    m_mapping.Clear(GetMappingTable(), m_mappingProperty != nullptr);
}

void CLoadAudioPluginAction::StartLearning()
{
    Plugin::IAudioPlugin* plugin = GetPlugin();
    // Learning needs a loaded plug-in with a valid index and a mapping property to store the
    // result in. A second start while learning is ignored.
    if (m_mapping.IsLearning() || !m_pluginProperty || !m_mappingProperty || GetPluginIndex() == -1 ||
        !GetPluginPropertyValue() || !plugin)
        return;
    m_mapping.StartLearning(GetMappingTable(), plugin->GetProcessor()->GetConstParams(), *this);
}

void CLoadAudioPluginAction::StopLearning()
{
    m_mapping.StopLearning();
}

// Wraps MapParameter for the menu and adds the error message. A missing mapping property is tested
// first, so that its false result is not reported as a lack of controls. With -1 it serves the
// reset command.
void CLoadAudioPluginAction::AssignParam(int param)
{
    if (m_mappingProperty && !MapParameter(param) && m_hostWidget)
        GUI::ShowErrorMessage(GUI::GetObjectTopLevelAncestor(*m_hostWidget),
                              "Could not map parameter: all controls are already assigned.",
                              "Parameter Mapping Failed");
}

// Maps the plug-in's parameters in order, starting from an emptied table. The work is done on one
// copy and written once, so the whole run is a single change instead of one for each parameter.
void CLoadAudioPluginAction::MapAllParams()
{
    if (!m_mappingProperty)
        return;
    m_mappingProperty->BeginCapture();
    const CParamsMappingTable* current = GetMappingTable();
    CParamsMappingTable copy = current ? *current : CParamsMappingTable();
    // Clears the copy first; without this, old assignments would use up controls.
    m_mapping.AssignInTable(copy, -1, nullptr, nullptr);
    IAudioPluginPropertyValue* value = GetPluginPropertyValue();
    Core::IRefCountItem<Plugin::IAudioPlugin*>* item = value ? value->GetPlugin() : nullptr;
    Plugin::IAudioPlugin* plugin = item ? item->GetValue() : nullptr;
    bool full = false;
    if (m_pluginProperty && GetPluginIndex() != -1 && plugin)
    {
        const Plugin::IAudioProcessor::ConstParams& params = plugin->GetProcessor()->GetConstParams();
        // Stops at the first parameter that finds no control. With 8 controls and 10 parameters, 0
        // to 7 are mapped, the call for 8 fails, and 9 is not tried.
        for (int i = 0; i < params.GetCount() && !full; ++i)
            full = !m_mapping.AssignInTable(copy, i, &params, m_message);
    }
    // The bound message string is preferred; the dialog is the fallback when there is none.
    if (full && m_message)
    {
        m_message->BeginCapture();
        m_message->SetValue("Not enough controls for all parameters.");
        m_message->EndCapture();
    }
    else if (full && m_hostWidget)
    {
        GUI::ShowWarningMessage(GUI::GetObjectTopLevelAncestor(*m_hostWidget),
                                "All parameters could not be mapped: not enough controls available.",
                                "Not Enough Controls for All Parameters");
    }
    // Written even if the controls ran out, so the parameters mapped so far are kept.
    m_mappingProperty->SetValue(copy);
    m_mappingProperty->EndCapture();
}

void CLoadAudioPluginAction::ToggleLearnMode()
{
    // The old state is read first because it decides the direction. The flag is also what the menu
    // shows as "Learn Mode (On)" or "(Off)".
    const bool wasOn = m_learnMode;
    m_learnMode = !wasOn;
    if (wasOn)
        StopLearning();
    else
        StartLearning();
}

} // namespace Morvo::Audio::PluginHost
