/*
 * Derives, from a module's path alone, where its factory and user presets lie, and scans those
 * folders for presets. Both folder names are built from the module's file name, so renaming the
 * file also changes which folders are searched. The listing and the lookup share one numbering,
 * and each call reads the disk afresh instead of keeping a cache.
 */
#include "ModulePresets.h"

#include "PresetLookup.h"

#include "core/system/AppFolders.h"

#include <memory>

namespace VandrelHost
{

namespace
{

// The company the product's folders are named after.
constexpr const char* kCompany = "Ombrel Audio";

std::string Folder(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// "OM Vandrel RTAS" for ".../OM Vandrel RTAS.so".
std::string ModuleName(const std::string& path)
{
    // Only the last extension goes: "a/b.c.so" gives "b.c". A leading dot is no extension, so
    // ".so" stays whole.
    const size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

} // namespace

std::string ModuleFactoryPresetsFolder(const std::string& modulePath)
{
    return Folder(modulePath) + "/" + ModuleName(modulePath) + " data/Presets";
}

std::string ModuleUserPresetsFolder(const std::string& modulePath)
{
    char* documents = nullptr;
    Morvo::System::GetDocumentsFolder(&documents);
    // Takes ownership of the returned array so that it is freed on return; the text is copied into
    // a string first.
    const std::unique_ptr<char[]> owned(documents);
    const std::string base = documents ? documents : "";
    return base + "/" + kCompany + "/" + ModuleName(modulePath) + "/Presets";
}

CPresetListing ListModulePresets(const std::string& modulePath)
{
    return ListPresetFolders(ModuleFactoryPresetsFolder(modulePath), ModuleUserPresetsFolder(modulePath));
}

PresetLookup ModulePresetLookup(const std::string& modulePath)
{
    // The path is captured by value, so the lookup may outlive the caller's string.
    return [modulePath](const std::string& name, std::string* error) -> std::optional<std::string> {
        const CPresetListing listing =
            ListPresetFolders(ModuleFactoryPresetsFolder(modulePath), ModuleUserPresetsFolder(modulePath));
        std::string reason;
        const int found = FindPreset(listing, name, reason);
        if (found < 0 || listing.presets[size_t(found)].path.empty())
        {
            if (error)
                *error = found < 0 ? reason : "the preset \"" + name + "\" is no file";
            return std::nullopt;
        }
        return listing.presets[size_t(found)].path;
    };
}

} // namespace VandrelHost
