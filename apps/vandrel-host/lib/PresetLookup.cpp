/*
 * Builds one numbered listing of factory and user presets, from two folders or from a live presets
 * manager, and finds, prints or applies presets through it. Factory entries are added first and
 * user entries after them, so a preset's number equals its index in the list. The folder trees
 * hold such indices, and applying a preset turns the number back into a position in the manager's
 * own list. That arithmetic holds only while the listing matches what the manager contains.
 */
#include "PresetLookup.h"

#include "core/serialization/CXmlDataObject.h"
#include "plugin/presets/IPresetsManager.h"
#include "plugin/presets/ScanPresets.h"

#include <fstream>
#include <ostream>

namespace VandrelHost
{

namespace
{
using Morvo::Audio::Plugin::IPreset;
using Morvo::Audio::Plugin::IPresetsManager;

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

// Copies a scanned tree whose items index `presets` from `first` on.
void CopyTree(const Morvo::Containers::IFolder<int>& tree, int first, CPresetFolder& folder)
{
    const auto& folders = tree.GetFolders();
    for (int i = 0; i < folders.GetCount(); ++i)
    {
        // The reference stays valid during the recursion, which grows the child's own vectors and
        // not this one.
        CPresetFolder& child = folder.folders.emplace_back();
        child.name = folders.Get(i).GetName() ? folders.Get(i).GetName() : "";
        CopyTree(folders.Get(i), first, child);
    }
    const auto& items = tree.GetItems();
    for (int i = 0; i < items.GetCount(); ++i)
        folder.presets.push_back(first + items.Get(i));
}

// Must be called for the factory list first, then for the user list with `first` set to the
// factory count; any other order breaks the match between number and index.
void AddEntries(const Morvo::Containers::IConstVector<IPreset>& list, int first, bool user,
                CPresetListing& listing)
{
    for (int i = 0; i < list.GetCount(); ++i)
    {
        const IPreset& preset = list.Get(i);
        CPresetEntry entry;
        entry.number = first + i;
        entry.name = preset.GetName() ? preset.GetName() : "";
        // Only presets backed by an XML file have a path. For the others the cast gives null and
        // the path stays empty, which later means there is no file to check.
        if (const auto* file = dynamic_cast<const Morvo::Audio::Plugin::CXMLPresetFile*>(&preset))
            entry.path = file->GetPath() ? file->GetPath() : "";
        entry.user = user;
        listing.presets.push_back(entry);
    }
}

void PrintFolder(const CPresetListing& listing, const CPresetFolder& folder, int depth, std::ostream& out)
{
    // Two blanks per level; sub-folders are printed before the presets of the folder itself.
    const std::string indent(static_cast<size_t>(2 * depth), ' ');
    for (const CPresetFolder& child : folder.folders)
    {
        out << indent << child.name << "/\n";
        PrintFolder(listing, child, depth + 1, out);
    }
    for (int index : folder.presets)
    {
        const CPresetEntry& entry = listing.presets[static_cast<size_t>(index)];
        out << indent << entry.number << "  " << entry.name << '\n';
    }
}

// The current preset changes only for a document the preset reader takes.
bool IsReadablePreset(const std::string& path, std::string& error)
{
    // Opened once just to tell a file that cannot be read from one that can be read but does not
    // parse as a preset, so that each gets its own message.
    if (!std::ifstream(path, std::ios::binary).is_open())
    {
        error = "cannot read the preset file \"" + path + "\"";
        return false;
    }
    Morvo::Serialization::CXmlDataObject xml("Preset", Morvo::Serialization::kXmlModeAttributes);
    if (!xml.LoadFromFile(path.c_str()))
    {
        error = "\"" + path + "\" is not a preset file";
        return false;
    }
    return true;
}
} // namespace

bool IsPresetFileArgument(const std::string& value)
{
    const std::string extension = ".preset";
    // "Warm" is a name, while "./Warm" and "Warm.preset" are files. The size test guards the
    // subtraction, which would wrap around for a shorter value. A preset whose name holds a slash
    // is therefore taken as a file path.
    return value.find('/') != std::string::npos ||
           (value.size() >= extension.size() &&
            value.compare(value.size() - extension.size(), extension.size(), extension) == 0);
}

CPresetListing ListPresetFolders(const std::string& factoryFolder, const std::string& userFolder)
{
    using namespace Morvo::Audio::Plugin;
    CPresetListing listing;
    PresetsFolder factoryTree;
    PresetFiles factory;
    // The factory folder is scanned first because its count is the start number passed to the user
    // scan.
    ScanPresets(factoryFolder.c_str(), factoryTree, factory, nullptr, 0, nullptr);
    PresetsFolder userTree;
    PresetFiles user;
    ScanPresets(userFolder.c_str(), userTree, user, nullptr, factory.GetCount(), nullptr);
    AddEntries(factory, 0, false, listing);
    AddEntries(user, factory.GetCount(), true, listing);
    CopyTree(factoryTree, 0, listing.factory);
    CopyTree(userTree, factory.GetCount(), listing.user);
    return listing;
}

CPresetListing ListPresets(IPresetsManager& presets)
{
    CPresetListing listing;
    const auto& factory = presets.GetPresets();
    AddEntries(factory, 0, false, listing);
    AddEntries(presets.GetUserPresets(), factory.GetCount(), true, listing);
    CopyTree(presets.GetPresetsFolder(), 0, listing.factory);
    CopyTree(presets.GetUserPresetsFolder(), factory.GetCount(), listing.user);
    return listing;
}

int FindPreset(const CPresetListing& listing, const std::string& name, std::string& error)
{
    // Exact matches are sought in two passes, so a factory preset wins over a user preset of the
    // same name, and an exact match never counts as ambiguous.
    for (bool user : {false, true})
        for (size_t i = 0; i < listing.presets.size(); ++i)
            if (listing.presets[i].user == user && listing.presets[i].name == name)
                return static_cast<int>(i);
    // -1 means no match yet, an index means one match, and -2 means several. Once at -2 it stays
    // there, as neither branch below applies, but the loop goes on so that the message lists every
    // match: "warm" may give "Warm", "WARM".
    int found = -1;
    std::string matches;
    for (size_t i = 0; i < listing.presets.size(); ++i)
    {
        if (!SameIgnoringCase(listing.presets[i].name, name))
            continue;
        matches += (matches.empty() ? "\"" : ", \"") + listing.presets[i].name + "\"";
        if (found >= 0)
            found = -2;
        else if (found == -1)
            found = static_cast<int>(i);
    }
    if (found >= 0)
        return found;
    if (found == -2)
        error = "the preset name \"" + name + "\" matches " + matches + "; give it exactly";
    else
        error = "unknown preset \"" + name + "\" (see vandrel-host presets)";
    return -1;
}

void PrintPresets(const CPresetListing& listing, std::ostream& out)
{
    out << listing.factory.name << '\n';
    PrintFolder(listing, listing.factory, 1, out);
    out << listing.user.name << '\n';
    PrintFolder(listing, listing.user, 1, out);
}

// Files are checked for readability before the manager sees them, both for a path given directly
// and for a named preset with a path, so a bad file is refused while the current preset is still
// in place.
bool ApplyPresetArgument(IPresetsManager& presets, const std::string& value, std::string& error)
{
    if (IsPresetFileArgument(value))
    {
        if (!IsReadablePreset(value, error))
            return false;
        if (!presets.LoadPreset(value.c_str()))
        {
            error = "\"" + value + "\" is not a preset file";
            return false;
        }
        return true;
    }
    const CPresetListing listing = ListPresets(presets);
    const int index = FindPreset(listing, value, error);
    if (index < 0)
        return false;
    const CPresetEntry& entry = listing.presets[static_cast<size_t>(index)];
    // Applying reports nothing, so a broken file is caught before.
    if (!entry.path.empty() && !IsReadablePreset(entry.path, error))
        return false;
    // User numbers start after the factory presets: with 3 of those, number 4 is position 1 in the
    // user list.
    const int factoryCount = presets.GetPresets().GetCount();
    IPreset& preset = entry.user ? presets.GetUserPresets().Get(entry.number - factoryCount)
                                 : presets.GetPresets().Get(entry.number);
    preset.Apply();
    return true;
}

} // namespace VandrelHost
