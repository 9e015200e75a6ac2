/*
 * Gives the plug-in framework this product's choices: its option set, the skin file it starts
 * with, and an editor made by whatever factory the lookup returns when the editor is asked for.
 */
#include "plugin/object/ProductPluginHooks.h"

#include "plugin/object/PluginEditorFactory.h"

namespace PluginsFilters::VandrelHooks
{

Morvo::Audio::Plugin::CAudioPluginOptions GetOptions()
{
    Morvo::Audio::Plugin::CAudioPluginOptions options;
    options.saveState = true;
    options.undoHistorySize = 128;
    options.adapterOption1 = true;
    options.adapterOption2 = true;
    options.adapterOption3 = false;
    options.adapterOption4 = false;
    options.customPropertiesOnGUIThread = false;
    options.programChangesOnGUIThread = false;
    options.initialSkinFile = GetInitialSkinFileName();
    return options;
}

const char* GetInitialSkinFileName()
{
    return "Vandrel.xml";
}

Morvo::Audio::Plugin::IPluginGUI* CreateEditor()
{
    const Morvo::Audio::Plugin::PluginEditorFactory factory = Morvo::Audio::Plugin::GetPluginEditorFactory();
    // With no factory the result is null, so a caller has to cope with a plug-in without an
    // editor.
    return factory ? factory() : nullptr;
}

} // namespace PluginsFilters::VandrelHooks
