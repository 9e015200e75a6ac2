// The menu commands that put a module file into the slot: loading a new
// plug-in (with the choice among a shell's plug-ins) and relocating one that
// did not load.

#include "pluginhost/ui/CLoadAudioPluginAction.h"

#include "pluginhost/common/CAudioPluginPropertyValue.h"
#include "pluginhost/ui/CHostedPluginLoader.h"
#include "pluginhost/ui/CPluginEditorWindow.h"

namespace Morvo::Audio::PluginHost
{

namespace ActionLoading
{

// Only 0 means VST; every other number is taken as VST3.
EHostedPluginKind KindOf(int kind)
{
    return kind == 0 ? EHostedPluginKind::VST : EHostedPluginKind::VST3;
}

} // namespace ActionLoading

void CLoadAudioPluginAction::LoadVSTPlugin()
{
    LoadModule(0);
}

void CLoadAudioPluginAction::LoadVST3Plugin()
{
    LoadModule(1);
}

void CLoadAudioPluginAction::RelocateVSTPlugin()
{
    RelocateModule(0);
}

void CLoadAudioPluginAction::RelocateVST3Plugin()
{
    RelocateModule(1);
}

// Does not test m_pluginProperty, so callers must have done so. Both LoadModule and RelocateModule
// return early without it.
void CLoadAudioPluginAction::SetPluginValueInGesture(const DataModel::Objects::IDynamicPropertyValue& value)
{
    m_pluginProperty->BeginCapture();
    m_pluginProperty->SetValue(value);
    m_pluginProperty->EndCapture();
}

void CLoadAudioPluginAction::LoadModule(int kind)
{
    if (!m_pluginProperty)
        return;
    const EHostedPluginKind pluginKind = ActionLoading::KindOf(kind);
    // Only VST has a configured folder, and only if the path string is bound; otherwise the loader
    // gets null.
    const char* folder = pluginKind == EHostedPluginKind::VST && m_path ? m_path->GetValue() : nullptr;
    const CHostedPluginLoader loader(pluginKind, m_hostWidget, folder);
    const std::unique_ptr<CAudioPluginPropertyValue> value =
        loader.Load([this](CAudioPluginPropertyValue& fresh) { ConnectNewValue(fresh); });
    if (!value)
        return;
    // A module that gave a value but no plug-in is reported, and the slot keeps what it had.
    if (!value->GetPlugin())
    {
        loader.ShowLoadError(*value);
        return;
    }
    // Choosing what the slot already holds changes nothing, so its mapping and custom name
    // survive.
    if (value->Equals(m_pluginProperty->GetValue()))
        return;
    // Mapping and custom name belong to the old plug-in and are cleared before the new value
    // replaces it.
    MapParameter(-1);
    if (m_customName)
        m_customName->SetValue("");
    SetPluginValueInGesture(*value);
    // A window still open after the change needs no second opening. Otherwise the editor is shown,
    // and a plug-in that is missing even now is reported.
    if (m_editorWindow && m_editorWindow->IsCreated())
        return;
    ShowEditor(true, true);
    if (!IsPluginLoaded() && GetPluginPropertyValue() && m_hostWidget)
        ReportMissingPlugin();
}

// Unlike LoadModule, this keeps the mapping and the custom name, as the slot is meant to hold the
// same plug-in from another place. The loader hands over the new value through the callback, which
// writes it as one gesture.
void CLoadAudioPluginAction::RelocateModule(int kind)
{
    if (!m_pluginProperty)
        return;
    const EHostedPluginKind pluginKind = ActionLoading::KindOf(kind);
    const char* folder = pluginKind == EHostedPluginKind::VST && m_path ? m_path->GetValue() : nullptr;
    const CHostedPluginLoader loader(pluginKind, m_hostWidget, folder);
    loader.Relocate(m_pluginProperty->GetValue(),
                    [this](const DataModel::Objects::IDynamicPropertyValue& value)
                    { SetPluginValueInGesture(value); });
}

} // namespace Morvo::Audio::PluginHost
