// The action's parameter mapping: edits of the shared mapping table, the
// links built from it and learn mode.

#include "pluginhost/ui/CLoadAudioPluginAction.h"

#include "core/runtime/IDynamicObject.h"
#include "plugin/hosted/IAudioPlugin.h"
#include "plugin/hosted/IAudioProcessor.h"
#include "pluginhost/common/CParamsMappingTable.h"

namespace Morvo::Audio::PluginHost
{

const CParamsMappingTable* CLoadAudioPluginAction::GetMappingTable() const
{
    if (!m_mappingProperty)
        return nullptr;
    const Runtime::IDynamicObject* object =
        m_mappingProperty->GetValue().GetInterface(CParamsMappingTable::ClassId);
    return dynamic_cast<const CParamsMappingTable*>(object);
}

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
    if (m_mapping.IsLearning() || !m_pluginProperty || !m_mappingProperty || GetPluginIndex() == -1 ||
        !GetPluginPropertyValue() || !plugin)
        return;
    m_mapping.StartLearning(GetMappingTable(), plugin->GetProcessor()->GetConstParams(), *this);
}

void CLoadAudioPluginAction::StopLearning()
{
    m_mapping.StopLearning();
}

void CLoadAudioPluginAction::ToggleLearnMode()
{
    const bool wasOn = m_learnMode;
    m_learnMode = !wasOn;
    if (wasOn)
        StopLearning();
    else
        StartLearning();
}

} // namespace Morvo::Audio::PluginHost
