#pragma once

#include "CPluginModule.h"
#include "PresetLookup.h"

#include <string>

namespace VandrelHost
{

// The preset folders of a plug-in module, found as the plug-in finds its
// own: the factory presets in "<module dir>/<module name> data/Presets/",
// the user presets in "<documents>/Ombrel Audio/<module name>/Presets/"
// (created when missing, as the plug-in does).
struct SModulePresetFolders
{
    std::string factory;
    std::string user;
};
SModulePresetFolders ModulePresetFolders(const std::string& modulePath);

// The module's presets, numbered and ordered as the plug-in numbers them.
CPresetListing ListModulePresets(const std::string& modulePath);

// Finds a preset named without a path among the module's presets by the
// rules of FindPreset; a preset with no file of its own is refused.
PresetLookup ModulePresetLookup(const std::string& modulePath);

} // namespace VandrelHost
