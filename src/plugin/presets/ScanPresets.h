#pragma once

#include "core/containers/Folder.h"
#include "core/containers/TDynamicCollection.h"
#include "plugin/presets/CXMLPresetFile.h"

#include <vector>

namespace Morvo::Audio::Plugin
{

using PresetFiles = CoreUtilities::TDynamicCollection<CXMLPresetFile, IPreset, Containers::IVector<IPreset>>;
using PresetsFolder = Containers::Folder<int, int>;

// Adds the ".preset" files below `folder` to `list` and `tree` (items are
// list indices, numbered from `firstNumber`): sub-folders first, then the
// files, each pass in name order (ASCII case-insensitive, then bytewise).
// Links to folders are followed, but a folder already entered in this scan
// is skipped and nothing deeper than 32 levels is entered. With
// `groupStarts`, the number of the first preset of each top-level
// sub-folder, then of the first top-level file, is appended. Returns the
// number of presets found; a missing folder gives none.
int ScanPresets(const char* folder, PresetsFolder& tree, PresetFiles& list, CAudioPluginInternalsBase* plugin,
                int firstNumber, std::vector<int>* groupStarts);

} // namespace Morvo::Audio::Plugin
