#pragma once

#include "core/strings/CCharString.h"
#include "pluginhost/vst3/host/FUID.h"

#include <vector>

namespace Morvo::Audio::VST3Host
{

class CVST3PluginAdapter;

// One audio class of a module as listed by ScanVST3Module.
struct VST3ClassEntry
{
    FUID classId;
    Core::CCharString name;
};

// The "Audio Module Class" entries of the module, in the factory's order;
// the module is unloaded again. Empty when it cannot be loaded.
std::vector<VST3ClassEntry> ScanVST3Module(const char* path);

// Loads the module and the class as an initialised plug-in with its
// controller, if any. Null, with the module unloaded, when the file is no
// VST 3 module or the class is no usable audio component.
CVST3PluginAdapter* CreateVST3PluginAdapter(const char* path, const FUID& classId);

// The framework's category for a class's sub-category text.
int GetVST3Category(const char* subCategories);

} // namespace Morvo::Audio::VST3Host
