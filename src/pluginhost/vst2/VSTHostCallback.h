#pragma once

#include "pluginhost/vst2/abi/VSTInterface.h"

namespace Morvo::Audio::VSTHost
{

// The host callback every VST 2 entry point is given. It finds the plug-in's
// adapter through the effect's resvd1 and answers neutrally before the
// adapter is complete or after its tear-down began. Any thread.
intptr_t VSTHostCallback(Abi::AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                         float opt);

// What audioMasterCurrentId answers: the ID asked for while an entry point
// runs, else 0.
int32_t GetCurrentShellPluginID();

} // namespace Morvo::Audio::VSTHost
