#include "ModulePresets.h"

#include "audio/plugin/settings/CAudioPluginFilePaths.h"
#include "core/system/AppFolders.h"

#include <memory>

namespace VandrelHost
{

namespace
{
std::string SystemFolder(void (*folder)(char**))
{
    char* text = nullptr;
    folder(&text);
    const std::unique_ptr<char[]> owned(text);
    return text ? text : "";
}
} // namespace

SModulePresetFolders ModulePresetFolders(const std::string& modulePath)
{
    // Read at each call: a profile may have moved the user's folders.
    const std::string appData = SystemFolder(Morvo::System::GetUserAppDataFolder);
    const std::string documents = SystemFolder(Morvo::System::GetDocumentsFolder);
    const Morvo::Audio::Plugin::CAudioPluginDllFilePaths paths(modulePath.c_str(), appData.c_str(),
                                                               documents.c_str());
    SModulePresetFolders folders;
    folders.factory = paths.GetFactoryPresetsPath() ? paths.GetFactoryPresetsPath() : "";
    folders.user = paths.GetUserPresetsPath() ? paths.GetUserPresetsPath() : "";
    return folders;
}

CPresetListing ListModulePresets(const std::string& modulePath)
{
    const SModulePresetFolders folders = ModulePresetFolders(modulePath);
    return ListPresetFolders(folders.factory, folders.user);
}

PresetLookup ModulePresetLookup(const std::string& modulePath)
{
    return [modulePath](const std::string& name, std::string* err) -> std::optional<std::string> {
        const CPresetListing listing = ListModulePresets(modulePath);
        std::string error;
        const int index = FindPreset(listing, name, error);
        if (index >= 0 && !listing.presets[static_cast<size_t>(index)].path.empty())
            return listing.presets[static_cast<size_t>(index)].path;
        if (index >= 0)
            error = "the preset \"" + name + "\" has no file of its own";
        if (err)
            *err = error;
        return std::nullopt;
    };
}

} // namespace VandrelHost
