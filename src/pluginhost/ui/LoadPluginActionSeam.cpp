// Fills the editor's "load_plugin_action" seam while the program loads, so
// that every editor attached to a plug-in offers the action to its skins.

#include "editor/LoadPluginActionFactory.h"
#include "pluginhost/ui/CLoadAudioPluginActionFactory.h"

namespace Morvo::Audio::PluginHost
{

namespace
{

AppEngine::ICustomActionFactory* MakeLoadPluginActionFactory(Core::ICapture& skinCapture,
                                                             Core::ICommand& modelChanged,
                                                             AppEngine::ISkinModel* globalModel)
{
    return new CLoadAudioPluginActionFactory(skinCapture, modelChanged, globalModel);
}

[[maybe_unused]] const bool seamFilled =
    (Plugin::SetLoadPluginActionFactoryMaker(&MakeLoadPluginActionFactory), true);

} // namespace

} // namespace Morvo::Audio::PluginHost
