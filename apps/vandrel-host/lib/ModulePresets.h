#pragma once

#include "CPluginModule.h"
#include "PresetLookup.h"

#include <string>

namespace VandrelHost
{

// The folders where a module's plug-in keeps its presets: the factory
// presets in "<module name> data/Presets" beside the module, the user
// presets in "<documents>/Ombrel Audio/<module name>/Presets".
std::string ModuleFactoryPresetsFolder(const std::string& modulePath);
std::string ModuleUserPresetsFolder(const std::string& modulePath);

// The module's presets from those folders, numbered and ordered as the
// plug-in numbers them.
CPresetListing ListModulePresets(const std::string& modulePath);

// Finds a preset named without a path by the plug-in's own rules: the
// exact name among the factory presets, then among the user presets, else
// the only case-insensitive match.
PresetLookup ModulePresetLookup(const std::string& modulePath);

} // namespace VandrelHost
