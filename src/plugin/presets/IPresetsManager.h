#pragma once

#include "core/containers/Folder.h"
#include "core/containers/IVector.h"
#include "plugin/presets/IPreset.h"

namespace Morvo::Core
{
class IEventProvider;
}

namespace Morvo::Audio::Plugin
{

// The presets of a plug-in: factory presets (numbered 0 to F-1), then user
// presets (F on), each list with its folder tree whose items index the list.
class IPresetsManager
{
public:
    using Presets = Containers::IVector<IPreset>;
    using FolderView = Containers::IFolder<int>;

    virtual Presets& GetPresets() = 0;
    virtual const FolderView& GetPresetsFolder() const = 0;
    virtual Presets& GetUserPresets() = 0;
    virtual const FolderView& GetUserPresetsFolder() const = 0;
    // Scans the user presets folder again.
    virtual void RefreshPresets() = 0;
    // New[] copies the caller delete[]s, made under the presets lock.
    virtual char* GetCurrentPresetName() const = 0;
    virtual char* GetCurrentPresetFilePath() const = 0;
    virtual void PreviousPreset() = 0;
    virtual void NextPreset() = 0;
    // Fired after every preset save, load, selection and state load.
    virtual Core::IEventProvider* GetEventProvider() = 0;
    // False when the state cannot be written or the file saved.
    virtual bool SavePreset(const char* path) = 0;
    // False, changing nothing, for a file that is not a readable XML
    // document with a root element.
    virtual bool LoadPreset(const char* path) = 0;
    virtual bool SaveAsDefault() = 0;
    virtual bool LoadDefault() = 0;
    virtual void DeleteDefault() = 0;
    virtual ~IPresetsManager() = default;
};

} // namespace Morvo::Audio::Plugin
