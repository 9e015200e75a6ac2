#include "editor/CAudioPluginSkinGUI.h"

#include "plugin/object/PluginEditorFactory.h"

namespace Morvo::Audio::Plugin
{

namespace
{

IPluginGUI* CreateSkinEditor()
{
    return new CAudioPluginSkinGUI();
}

// Linked whole into every program that carries the editor, so the hooks
// answer an editor wherever this library is.
const bool registered = []
{
    SetPluginEditorFactory(&CreateSkinEditor);
    return true;
}();

} // namespace

} // namespace Morvo::Audio::Plugin
