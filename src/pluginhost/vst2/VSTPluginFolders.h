#pragma once

#include "core/strings/CCharString.h"

namespace Morvo::Audio::VSTHost
{

// Where plug-in modules live by default: the distribution's folders under
// /usr/lib, or under the folder that VANDREL_PLUGINS_BASE names instead
// (for tests). Computed on first use and kept; both end in a separator.
Core::CCharString GetDefaultVSTPluginsFolder();
Core::CCharString GetDefaultVST3PluginsFolder();
// Without the dot.
const char* GetVSTPluginFileExtension();
const char* GetVST3PluginFileExtension();
// Tests only: the next call computes the folders again.
void ResetDefaultPluginsFoldersForTesting();

} // namespace Morvo::Audio::VSTHost
