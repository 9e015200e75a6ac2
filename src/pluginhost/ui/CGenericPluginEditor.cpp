/*
 * Gathers a hosted plug-in's info, process info and parameters into one connections record, feeds
 * that to a skin editor and wraps the skin editor in the editor object callers receive.
 */
#include "pluginhost/ui/CGenericPluginEditor.h"

#include "dsp/descriptions/IConstFilterProductInfo.h"
#include "editor/CAudioPluginSkinGUI.h"
#include "plugin/hosted/IAudioPlugin.h"
#include "plugin/hosted/IAudioProcessor.h"
#include "plugin/inprocess/CPluginEditor.h"

namespace Morvo::Audio::PluginHost
{

CGenericPluginEditor::CGenericPluginEditor(Plugin::IAudioPlugin& plugin, const char* skinPath)
    : m_skinEditor(std::make_unique<Plugin::CAudioPluginSkinGUI>())
{
    m_connections.productInfo = &plugin.GetInfo();
    // Without a processor, the process info and parameter links are simply not set.
    if (Plugin::IAudioProcessor* processor = plugin.GetProcessor())
    {
        m_connections.processInfo = &processor->GetProcessInfo();
        // The same object as the processor's constant parameters.
        m_connections.inputParams = &processor->GetParams();
    }
    m_skinEditor->SetForceUpdate(true);
    m_skinEditor->SetPlugin(&m_connections);
    m_skinEditor->SetPresetSkinFile(skinPath);
    m_editor = std::make_unique<Plugin::CPluginEditor>(m_skinEditor.get());
}

CGenericPluginEditor::~CGenericPluginEditor()
{
    // The wrapper was built on a raw pointer to the skin editor, so it goes first; the skin editor
    // is then closed before it lets go of m_connections.
    m_editor.reset();
    m_skinEditor->Close();
    m_skinEditor->SetPlugin(nullptr);
}

Plugin::IPluginEditor& CGenericPluginEditor::GetEditor()
{
    return *m_editor;
}

} // namespace Morvo::Audio::PluginHost
