#pragma once

namespace Morvo::Audio::Plugin
{

// The fourteen files and folders of a plug-in: its data folder (models,
// factory skins and presets, manual, about page, legal texts), the user's
// application data (global settings, global model state) and documents
// (user skins and presets). Texts are the object's own, "" when unknown;
// folders end with a separator.
class IAudioPluginDataPath
{
public:
    virtual const char* GetModelFilePath() const = 0;
    virtual const char* GetSharedModelFilePath() const = 0;
    virtual const char* GetGlobalModelFilePath() const = 0;
    virtual const char* GetManualFilePath() const = 0;
    virtual const char* GetAboutFilePath() const = 0;
    virtual const char* GetDefaultSkinFilePath() const = 0;
    virtual const char* GetFactoryPresetsPath() const = 0;
    virtual const char* GetFactorySkinsPath() const = 0;
    virtual const char* GetLegalPath() const = 0;
    virtual const char* GetGlobalSettingsFilePath() const = 0;
    virtual const char* GetGlobalDataPath() const = 0;
    virtual const char* GetUserDocumentsPath() const = 0;
    virtual const char* GetUserPresetsPath() const = 0;
    virtual const char* GetUserSkinsPath() const = 0;
    virtual ~IAudioPluginDataPath() = default;
};

} // namespace Morvo::Audio::Plugin
