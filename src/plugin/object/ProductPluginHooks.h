#pragma once

#include "plugin/object/CAudioPluginOptions.h"

namespace Morvo::Audio::Plugin
{
class IPluginGUI;
}

// The product hooks that answer plug-in layer types. They are defined above
// the plug-in layer (in the product's hooks library), beside the effect's
// hooks of the product itself.
namespace PluginsFilters::VandrelHooks
{

Morvo::Audio::Plugin::CAudioPluginOptions GetOptions();
// The product's own skin, which a profile without a chosen global skin
// opens with: a file name in the factory skins folder.
const char* GetInitialSkinFileName();
// A new editor, owned by the caller, from the factory the editor's library
// registered; null while none is registered.
Morvo::Audio::Plugin::IPluginGUI* CreateEditor();

} // namespace PluginsFilters::VandrelHooks
