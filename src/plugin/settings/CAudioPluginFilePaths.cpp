/*
 * Works out where a plug-in keeps its files from a module path and the user's base folders, for a
 * plug-in library and for a plug-in core running inside another program. Both layouts pass through
 * the same helpers: platform and module texts become std::string, components are joined onto them,
 * and the results go into the members of the shared base class. An empty string stands for a
 * folder that could not be had, and the blocks that fill per-user paths are skipped on it.
 * Building also touches the disk, because the per-user folders are created along the way.
 */
#include "plugin/settings/CAudioPluginFilePaths.h"

#include "core/system/AppFolders.h"
#include "core/system/CFilePath.h"
#include "core/system/CModuleFile.h"
#include "core/system/FileOperations.h"

#include <memory>
#include <string>

namespace Morvo::Audio::Plugin
{

using System::CFilePath;

namespace
{
using Text = std::unique_ptr<char[]>;

bool IsEmpty(const char* text)
{
    return !text || !*text;
}

std::string NameWithoutExtension(const char* path)
{
    const Text name(CFilePath(path).GetNameWithoutExtension());
    return name.get();
}

std::string DataFolderOf(const char* path)
{
    // The returned text is an array to be freed here. The unique_ptr takes it over at once, and
    // the string in the return statement is built before the array is released. A null result
    // becomes "".
    char* folder = nullptr;
    System::GetDataFolderPathOf(path, &folder);
    const Text owned(folder);
    return folder ? folder : "";
}

// base/maker/product, created level by level; "" without a base.
std::string AppFolder(const char* base, const std::string& product)
{
    // Stopping here keeps a missing base from turning into a relative path. The empty result is
    // what the callers test before they assign any path below it.
    if (IsEmpty(base))
        return "";
    char* folder = nullptr;
    System::CreateAppFolderPath(base, kMakerFolderName, product.c_str(), &folder);
    const Text owned(folder);
    return folder ? folder : "";
}

CFilePath Join(const std::string& base, std::initializer_list<const char*> components)
{
    CFilePath path(base.c_str());
    for (const char* component : components)
        path.AppendComponent(component);
    return path;
}

// Normalised, with a trailing separator.
CFilePath Folder(CFilePath path)
{
    // The path arrives by value, so these changes do not reach the caller's object.
    path.NormalizeSeparators();
    path.AddTrailingSeparator();
    return path;
}

void Assign(Core::CCharString& member, const CFilePath& path)
{
    member = path.GetString();
}

std::string PlatformFolder(void (*folder)(char**))
{
    char* text = nullptr;
    // The platform call is passed in as a function, so one helper serves both the application-data
    // and the documents folder. A null text comes back as "", which AppFolder then treats as no
    // base.
    folder(&text);
    const Text owned(text);
    return text ? text : "";
}
} // namespace

CAudioPluginDllFilePaths::CAudioPluginDllFilePaths()
{
    const System::CModuleFile library(static_cast<const void*>(nullptr));
    // The temporary strings behind these c_str() pointers live until Build returns, so Build must
    // not keep the pointers.
    Build(library.GetPath(), PlatformFolder(System::GetUserAppDataFolder).c_str(),
          PlatformFolder(System::GetDocumentsFolder).c_str());
}

CAudioPluginDllFilePaths::CAudioPluginDllFilePaths(const char* libraryPath, const char* appDataBase,
                                                   const char* documentsBase)
{
    Build(libraryPath, appDataBase, documentsBase);
}

void CAudioPluginDllFilePaths::Build(const char* libraryPath, const char* appDataBase,
                                     const char* documentsBase)
{
    // The library's file name decides the per-user folder: "Foo.dll" gives "Foo" as the last level
    // below both bases.
    const std::string name = NameWithoutExtension(libraryPath);
    const std::string data = DataFolderOf(libraryPath);
    const std::string appData = AppFolder(appDataBase, name);

    Assign(m_modelFile, Join(data, {"Model", "model.model"}));
    Assign(m_sharedModelFile, Join(data, {"Model", "shared.model"}));
    Assign(m_globalModelFile, Join(data, {"Model", "global.model"}));
    Assign(m_manualFile, Join(data, {"manual.pdf"}));
    Assign(m_aboutFile, Join(data, {"About", "about.xml"}));
    Assign(m_legalFolder, Folder(Join(data, {"Legal"})));
    Assign(m_factorySkinsFolder, Folder(Join(data, {"Skins"})));
    Assign(m_factoryPresetsFolder, Folder(Join(data, {"Presets"})));
    // Plain concatenation works because Folder has already ended the skins path with a separator,
    // so this line must stay after the assignment of m_factorySkinsFolder.
    m_defaultSkinFile = (std::string(m_factorySkinsFolder.GetString()) + "default.xml").c_str();

    const std::string documents = AppFolder(documentsBase, name);
    if (!documents.empty())
    {
        // The user folder is made first, and the skins and presets folders are then derived from
        // its final text.
        const CFilePath user = Folder(CFilePath(documents.c_str()));
        System::CreateFolderTree(user.GetString());
        Assign(m_userDocumentsFolder, user);
        const CFilePath skins = Folder(Join(user.GetString(), {"Skins"}));
        System::CreateFolderTree(skins.GetString());
        Assign(m_userSkinsFolder, skins);
        const CFilePath presets = Folder(Join(user.GetString(), {"Presets"}));
        System::CreateFolderTree(presets.GetString());
        Assign(m_userPresetsFolder, presets);
    }

    if (!appData.empty())
    {
        Assign(m_globalSettingsFile, Join(appData, {"global.pref"}));
        Assign(m_globalDataFolder, Folder(CFilePath(appData.c_str())));
    }
}

void CAudioPluginDummyFilePaths::BuildPaths(const char* name)
{
    const System::CModuleFile program;
    BuildPaths(name, program.GetPath(), PlatformFolder(System::GetUserAppDataFolder).c_str(),
               PlatformFolder(System::GetDocumentsFolder).c_str());
}

void CAudioPluginDummyFilePaths::BuildPaths(const char* name, const char* programPath,
                                            const char* appDataBase, const char* documentsBase)
{
    // Names are built below with std::string(name), which must not receive null.
    if (!name)
        name = "";
    const std::string program = NameWithoutExtension(programPath);
    const std::string appData = AppFolder(appDataBase, program);
    const std::string documents = AppFolder(documentsBase, program);

    CFilePath root(DataFolderOf(programPath).c_str());
    // The climb is a fixed eight levels from the program's data folder, so moving the program to
    // another depth changes where "Plugins" is looked for.
    for (int i = 0; i < 8; ++i)
        root.ToParent();
    const std::string plugins = Join(root.GetString(), {"Plugins"}).GetString();

    Assign(m_modelFile, Join(plugins, {"Models", name, "model.model"}));
    Assign(m_sharedModelFile, Join(plugins, {"Models", name, "shared.model"}));
    Assign(m_globalModelFile, Join(plugins, {"Models", name, "global.model"}));
    Assign(m_manualFile, Join(plugins, {"Doc", name, "manual.pdf"}));
    Assign(m_aboutFile, Join(plugins, {"Skins", "Generic", "About", "about.xml"}));
    CFilePath legal = Join(plugins, {"Install", "CommonFiles", "ThirdPartyLicenses"});
    legal.AddTrailingSeparator();
    Assign(m_legalFolder, legal);

    CFilePath skins = Join(plugins, {"Skins", name, "Default"});
    // Skins may lie in a "Default" subfolder or directly in the folder named after the plug-in.
    // The disk is asked once, here, so a "Default" folder added later counts only after another
    // BuildPaths.
    if (!System::IsFolder(skins.GetString()))
        skins.ToParent();
    Assign(m_factorySkinsFolder, Folder(skins));
    m_defaultSkinFile = (std::string(m_factorySkinsFolder.GetString()) + "default.xml").c_str();

    CFilePath presets = Join(plugins, {"Presets", name});
    presets.AddTrailingSeparator();
    Assign(m_factoryPresetsFolder, presets);

    if (!appData.empty())
    {
        // The program's folder can serve several plug-in names, so each file and folder starts
        // with the name: "Foo" gives "Foo-global-data" and "Foo-globalSettings.xml". The data
        // folder's path is only computed here, not created.
        CFilePath globalData = Join(appData, {(std::string(name) + "-global-data").c_str()});
        globalData.AddTrailingSeparator();
        Assign(m_globalDataFolder, globalData);
        Assign(m_globalSettingsFile, Join(appData, {(std::string(name) + "-globalSettings.xml").c_str()}));
    }

    if (!documents.empty())
    {
        // Here the name is a folder level of its own, which keeps the skins and presets of
        // different names apart under one program.
        CFilePath user = Join(documents, {name});
        user.AddTrailingSeparator();
        System::CreateFolderTree(user.GetString());
        Assign(m_userDocumentsFolder, user);
        CFilePath userSkins = Join(user.GetString(), {"Skins"});
        userSkins.AddTrailingSeparator();
        System::CreateFolderTree(userSkins.GetString());
        Assign(m_userSkinsFolder, userSkins);
        CFilePath userPresets = Join(user.GetString(), {"Presets"});
        userPresets.AddTrailingSeparator();
        System::CreateFolderTree(userPresets.GetString());
        Assign(m_userPresetsFolder, userPresets);
    }
}

} // namespace Morvo::Audio::Plugin
