#include "plugin/object/CAudioPluginInternals.h"

#include "plugin/settings/CAudioPluginFilePaths.h"
#include "plugin/settings/TAudioPluginConfig.h"

namespace Morvo::Audio::Plugin
{

CAudioPluginInternals::CAudioPluginInternals(const CAudioPluginDescriptor& descriptor)
    : CAudioPluginInternalsBase(descriptor, &GetStaticSettings())
{
}

IStaticSettings& CAudioPluginInternals::GetStaticSettings()
{
    static TAudioPluginConfig<CAudioPluginDllFilePaths> settings;
    return settings;
}

} // namespace Morvo::Audio::Plugin
