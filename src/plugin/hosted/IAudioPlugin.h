#pragma once

#include "core/containers/IVector.h"
#include "core/serialization/ISerializable.h"
#include "plugin/hosted/IAudioProcessor.h"
#include "plugin/hosted/IPluginEditor.h"
#include "plugin/presets/IPreset.h"

namespace Morvo::Audio::DSP
{
class IConstFilterProductInfo;
}

namespace Morvo::Audio::Plugin
{

// A plug-in run by a host program, whatever its format. Its serialised form
// is the plug-in's own state.
class IAudioPlugin : public virtual Serialization::ISerializable
{
public:
    // Under which a hosted plug-in's property value hands it out.
    static constexpr const char* TypeId = "{E900AD5C-B0A3-480f-A963-328411029EE6}";

    // Never null while the plug-in exists.
    virtual const DSP::IConstFilterProductInfo& GetInfo() const = 0;
    virtual IAudioProcessor* GetProcessor() = 0;
    // Null when the plug-in has no editor of its own.
    virtual IPluginEditor* GetEditor() = 0;
    // Possibly empty.
    virtual const Containers::IConstVector<IPreset>& GetPresets() = 0;
    ~IAudioPlugin() override = default;
};

} // namespace Morvo::Audio::Plugin
