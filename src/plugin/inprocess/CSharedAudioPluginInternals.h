#pragma once

#include "plugin/object/CAudioPluginInternalsBase.h"
#include "plugin/settings/CAudioPluginConfigHolder.h"

namespace Morvo::Audio::Plugin
{

// The plug-in object for host programs that name no folders: its static
// settings are the configuration shared by every use of the core's name in
// this process. The holder comes first so that it outlives the object.
class CSharedAudioPluginInternals : public CAudioPluginConfigHolder, public CAudioPluginInternalsBase
{
public:
    CSharedAudioPluginInternals(const char* name, const CAudioPluginDescriptor& descriptor);
};

// `existing` when not null, else a new shared plug-in object; the caller
// owns the result.
CAudioPluginInternalsBase* CreateSharedAudioPluginInternals(const char* name,
                                                            const CAudioPluginDescriptor& descriptor,
                                                            CAudioPluginInternalsBase* existing);

} // namespace Morvo::Audio::Plugin
