#pragma once

#include <cstdint>

namespace Morvo::Audio::Plugin
{

// The product's options, copied as a whole into the plug-in object and into
// the editor's connections block. The four adapter flags mean something to
// the host adapter and the editor only.
struct CAudioPluginOptions
{
    // Host chunks and preset files carry the plug-in state only when set.
    bool saveState = true;
    int32_t undoHistorySize = 128;
    bool adapterOption1 = false;
    bool adapterOption2 = true;
    bool adapterOption3 = false;
    bool adapterOption4 = false;
    // Unused input custom values are released on the editor's thread.
    bool customPropertiesOnGUIThread = false;
    // Pending program changes are applied by the editor's idle command.
    bool programChangesOnGUIThread = false;
    // The global skin a profile starts with, a file name in the factory
    // skins folder (null: the factory default skin). Static text.
    const char* initialSkinFile = nullptr;
};

} // namespace Morvo::Audio::Plugin
