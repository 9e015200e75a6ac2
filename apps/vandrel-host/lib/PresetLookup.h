#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace Morvo::Audio::Plugin
{
class IPresetsManager;
} // namespace Morvo::Audio::Plugin

namespace VandrelHost
{

// One preset as the plug-in numbers them: the factory presets from 0, then
// the user presets.
struct CPresetEntry
{
    int number = -1;
    std::string name;
    // Empty for a preset that is no file of its own.
    std::string path;
    bool user = false;
};

// A folder as the plug-in scans it: sub-folders, then its presets (indices
// into CPresetListing::presets).
struct CPresetFolder
{
    std::string name;
    std::vector<CPresetFolder> folders;
    std::vector<int> presets;
};

struct CPresetListing
{
    // In number order.
    std::vector<CPresetEntry> presets;
    CPresetFolder factory{"Factory Presets", {}, {}};
    CPresetFolder user{"User Presets", {}, {}};
};

// A `--preset` value naming a file rather than a preset: it holds '/' or
// ends in ".preset".
bool IsPresetFileArgument(const std::string& value);

// The presets of a factory folder and a user folder, numbered and ordered
// as the plug-in does; an empty or missing folder gives none.
CPresetListing ListPresetFolders(const std::string& factoryFolder, const std::string& userFolder);
// The presets a presets manager holds now.
CPresetListing ListPresets(Morvo::Audio::Plugin::IPresetsManager& presets);

// The index into `listing.presets` of `name`: the exact name among the
// factory presets, then among the user presets (the first in number order
// wins), else the only case-insensitive match. -1 with a one-line reason
// when there is none or more than one.
int FindPreset(const CPresetListing& listing, const std::string& name, std::string& error);

// "Factory Presets", then "User Presets", each preset as "number  name",
// sub-folders indented under their name.
void PrintPresets(const CPresetListing& listing, std::ostream& out);

// A `--preset` value applied through the presets manager: a file is loaded,
// a name found and applied. False with a one-line reason, the state
// unchanged, for an unknown name or a file that is unreadable or no preset.
bool ApplyPresetArgument(Morvo::Audio::Plugin::IPresetsManager& presets, const std::string& value,
                         std::string& error);

} // namespace VandrelHost
