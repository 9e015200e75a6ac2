#pragma once

#include "core/strings/CCharString.h"
#include "plugin/settings/IAudioPluginDataPath.h"

namespace Morvo::Audio::Plugin
{

// The folder of the maker under the user's application data and documents.
inline constexpr const char* kMakerFolderName = "Ombrel Audio";

// The paths, computed once and read-only afterwards (any thread may read).
// Per-user paths need their base folder: when the platform gives no
// application-data or documents folder, every path below it stays empty and
// nothing is created (rather than landing in the working directory).
class CAudioPluginFilePathsBase : public virtual IAudioPluginDataPath
{
public:
    CAudioPluginFilePathsBase() = default;
    CAudioPluginFilePathsBase(const CAudioPluginFilePathsBase&) = delete;
    CAudioPluginFilePathsBase& operator=(const CAudioPluginFilePathsBase&) = delete;

    const char* GetModelFilePath() const override { return m_modelFile.GetString(); }
    const char* GetSharedModelFilePath() const override { return m_sharedModelFile.GetString(); }
    const char* GetGlobalModelFilePath() const override { return m_globalModelFile.GetString(); }
    const char* GetManualFilePath() const override { return m_manualFile.GetString(); }
    const char* GetAboutFilePath() const override { return m_aboutFile.GetString(); }
    const char* GetDefaultSkinFilePath() const override { return m_defaultSkinFile.GetString(); }
    const char* GetFactoryPresetsPath() const override { return m_factoryPresetsFolder.GetString(); }
    const char* GetFactorySkinsPath() const override { return m_factorySkinsFolder.GetString(); }
    const char* GetLegalPath() const override { return m_legalFolder.GetString(); }
    const char* GetGlobalSettingsFilePath() const override { return m_globalSettingsFile.GetString(); }
    const char* GetGlobalDataPath() const override { return m_globalDataFolder.GetString(); }
    const char* GetUserDocumentsPath() const override { return m_userDocumentsFolder.GetString(); }
    const char* GetUserPresetsPath() const override { return m_userPresetsFolder.GetString(); }
    const char* GetUserSkinsPath() const override { return m_userSkinsFolder.GetString(); }

protected:
    Core::CCharString m_modelFile;
    Core::CCharString m_sharedModelFile;
    Core::CCharString m_globalModelFile;
    Core::CCharString m_manualFile;
    Core::CCharString m_aboutFile;
    Core::CCharString m_defaultSkinFile;
    Core::CCharString m_factorySkinsFolder;
    Core::CCharString m_factoryPresetsFolder;
    Core::CCharString m_legalFolder;
    Core::CCharString m_globalSettingsFile;
    Core::CCharString m_globalDataFolder;
    Core::CCharString m_userDocumentsFolder;
    Core::CCharString m_userPresetsFolder;
    Core::CCharString m_userSkinsFolder;
};

// The plug-in library's layout: data beside the library ("<name> data"),
// "<app data>/Ombrel Audio/<name>/global.pref" and
// "<documents>/Ombrel Audio/<name>/" with "Skins/" and "Presets/".
class CAudioPluginDllFilePaths : public CAudioPluginFilePathsBase
{
public:
    // From the library holding this code and the user's folders.
    CAudioPluginDllFilePaths();
    // From the given library file and base folders ("" or null: none).
    CAudioPluginDllFilePaths(const char* libraryPath, const char* appDataBase, const char* documentsBase);

private:
    void Build(const char* libraryPath, const char* appDataBase, const char* documentsBase);
};

// The layout of a plug-in core inside another program: data eight levels
// above the program's data folder under "Plugins/", settings and user
// folders under the program's name. Empty until BuildPaths.
class CAudioPluginDummyFilePaths : public CAudioPluginFilePathsBase
{
public:
    CAudioPluginDummyFilePaths() = default;

    // For the running program and the user's folders.
    void BuildPaths(const char* name);
    void BuildPaths(const char* name, const char* programPath, const char* appDataBase,
                    const char* documentsBase);
};

} // namespace Morvo::Audio::Plugin
