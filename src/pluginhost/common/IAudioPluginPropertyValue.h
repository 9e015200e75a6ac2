#pragma once

#include "core/containers/RefCountItem.h"
#include "core/runtime/RegisteredIds.h"
#include "core/serialization/IDynamicPropertyValue.h"
#include "core/strings/CCharString.h"
#include "plugin/object/CustomValueInterfaces.h"

namespace Morvo::Audio::Plugin
{
class IAudioPlugin;
}

namespace Morvo::Audio::DSP
{
class CProcessorIOMap;
}

namespace Morvo::Audio::PluginHost
{

// The value of a skin's custom property that holds one hosted plug-in,
// whatever its format. It is told the plug-in's audio set-up, metadata and
// preferences, and (re)initialises the hosted processor when the plug-in,
// the set-up or the I/O map change.
class IAudioPluginPropertyValue : public virtual DataModel::Objects::IDynamicPropertyValue,
                                  public virtual Plugin::IAudioInit,
                                  public virtual Plugin::IPreferencesConnect,
                                  public virtual Plugin::IMetadataConnect
{
public:
    static constexpr const char* InterfaceId = Runtime::InterfaceIds::IAudioPluginPropertyValue;
    using PluginItem = Core::IRefCountItem<Plugin::IAudioPlugin*>;

    // The loaded plug-in's name; else the name stored with the state; else
    // the module's file name without extension.
    virtual Core::CCharString GetPluginName() const = 0;
    // The shared holder of the loaded plug-in, null when none is loaded. A
    // caller may take a reference of its own to keep the plug-in alive.
    virtual PluginItem* GetPlugin() const = 0;
    virtual const DSP::CProcessorIOMap& GetIOMap() const = 0;
    // An equal map changes nothing; another one re-initialises the
    // processor.
    virtual void SetIOMap(const DSP::CProcessorIOMap& map) = 0;
};

} // namespace Morvo::Audio::PluginHost
