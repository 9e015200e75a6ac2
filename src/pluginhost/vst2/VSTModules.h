#pragma once

#include "core/strings/CCharString.h"

#include <cstdint>
#include <vector>

namespace Morvo::Audio::VSTHost
{

class CVSTPluginAdapter;

// One plug-in of a module as listed by EnumerateVSTPlugins.
struct VSTPluginEntry
{
    int32_t pluginID = 0;
    Core::CCharString name;
};

// Loads the module (an ELF shared object), calls its entry point while
// announcing `pluginID` (the plug-in wanted from a shell module) and wraps
// the effect. Null, with the module freed, when the file is no plug-in
// module or its effect is not a usable plug-in.
CVSTPluginAdapter* CreateVSTPluginAdapter(const char* path, int32_t pluginID);

// The plug-ins of a module: the sub-plug-ins of a shell (without opening
// any), else the one plug-in, ID 0, named after the file. Empty when the
// module cannot be used.
std::vector<VSTPluginEntry> EnumerateVSTPlugins(const char* path);

// The ID announced to the entry point running now, else 0.
int32_t CurrentShellPluginID();

} // namespace Morvo::Audio::VSTHost
