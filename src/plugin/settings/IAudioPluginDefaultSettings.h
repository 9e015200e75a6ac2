#pragma once

#include "core/containers/IVector.h"
#include "plugin/midi/IMIDICCSetting.h"

namespace Morvo::Core
{
class IEventProvider;
}

namespace Morvo::Audio::Plugin
{

// The settings shared by every instance for one user: the global skin, the
// default MIDI mappings of inputs and outputs, the output refresh rate and
// the program-change channel (-1 none, 0 all, 1..16), kept in "global.pref".
// Texts handed out are new[] copies that the caller delete[]s. MIDI settings
// are copied index by index over the smaller count.
class IAudioPluginDefaultSettings
{
public:
    // Back to the defaults, then the file's values (the channel is kept).
    virtual void Load() = 0;
    virtual void Save() = 0;
    virtual void SetSkinFile(const char* path) = 0;
    virtual void SetInputCCSettings(const Containers::IConstVector<IMIDICCSetting>& settings) = 0;
    virtual void SetOutputCCSettings(const Containers::IConstVector<IMIDICCSetting>& settings) = 0;
    virtual void SetOutputRefreshRate(double rate) = 0;
    virtual void SetProgramChangeChannel(int channel) = 0;
    virtual void GetSkinFile(char** out) const = 0;
    virtual void GetInputCCSettings(Containers::IVector<IMIDICCSetting>& settings) const = 0;
    virtual void GetOutputCCSettings(Containers::IVector<IMIDICCSetting>& settings) const = 0;
    virtual double GetOutputRefreshRate() const = 0;
    virtual int GetProgramChangeChannel() const = 0;
    // The factory's default skin.
    virtual void GetDefaultSkinFile(char** out) const = 0;
    virtual void ResetInputCCSettings(Containers::IVector<IMIDICCSetting>& settings) const = 0;
    virtual void ResetOutputCCSettings(Containers::IVector<IMIDICCSetting>& settings) const = 0;
    virtual double GetDefaultOutputRefreshRate() const = 0;
    virtual Core::IEventProvider* GetInputCCSettingsChangedEvent() const = 0;
    virtual Core::IEventProvider* GetOutputCCSettingsChangedEvent() const = 0;
    virtual Core::IEventProvider* GetOutputRefreshRateChangedEvent() const = 0;
    virtual ~IAudioPluginDefaultSettings() = default;
};

} // namespace Morvo::Audio::Plugin
