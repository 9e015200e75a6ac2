/*
 * Supplies known path texts to tests that need the interface but no disk. Each getter returns a
 * literal, so there is no state to set up and the pointers stay valid even after the object is
 * gone.
 */
#pragma once

#include "plugin/settings/IAudioPluginDataPath.h"

namespace PluginTests
{

// The plug-in's folders at fixed places that need not exist: data in /data,
// documents in /user; every other path empty.
class FixedDataPaths : public Morvo::Audio::Plugin::IAudioPluginDataPath
{
public:
    // Empty text and not null, so a caller can read it like any other path.
    const char* GetModelFilePath() const override { return ""; }
    const char* GetSharedModelFilePath() const override { return ""; }
    const char* GetGlobalModelFilePath() const override { return ""; }
    const char* GetManualFilePath() const override { return ""; }
    const char* GetAboutFilePath() const override { return ""; }
    const char* GetDefaultSkinFilePath() const override { return ""; }
    // Folder paths end in a slash, as the real ones do, so a file name can follow directly.
    const char* GetFactoryPresetsPath() const override { return "/data/Presets/"; }
    const char* GetFactorySkinsPath() const override { return "/data/Skins/"; }
    const char* GetLegalPath() const override { return ""; }
    const char* GetGlobalSettingsFilePath() const override { return ""; }
    const char* GetGlobalDataPath() const override { return ""; }
    const char* GetUserDocumentsPath() const override { return "/user/"; }
    const char* GetUserPresetsPath() const override { return "/user/Presets/"; }
    const char* GetUserSkinsPath() const override { return "/user/Skins/"; }
};

} // namespace PluginTests
