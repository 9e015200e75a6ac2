/*
 * Gives every instance built here the same settings object, passed to the base at construction.
 */
#include "audio/plugin/object/CAudioPluginInternals.h"

#include "audio/plugin/settings/CAudioPluginFilePaths.h"
#include "audio/plugin/settings/TAudioPluginConfig.h"

namespace Morvo::Audio::Plugin
{

CAudioPluginInternals::CAudioPluginInternals(const CAudioPluginDescriptor& descriptor)
    : CAudioPluginInternalsBase(descriptor, &GetStaticSettings())
{
}

IStaticSettings& CAudioPluginInternals::GetStaticSettings()
{
    // Built on the first call, which comes before the base exists, so this method must not touch
    // instance members.
    static TAudioPluginConfig<CAudioPluginDllFilePaths> settings;
    return settings;
}

} // namespace Morvo::Audio::Plugin
