#include "editor/CAudioPluginSkinGUI.h"
#include "gui/events/KeyState.h"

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
    SetAsyncKeyStateSwitch(&GUI::SetAltKeyAsyncState);
    return true;
}();

} // namespace

} // namespace Morvo::Audio::Plugin
