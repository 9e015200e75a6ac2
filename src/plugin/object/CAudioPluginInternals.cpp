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
    // Never destroyed: a plug-in object released during static destruction
    // (a host's global, the module unloading) still takes its listeners off
    // these settings' events.
    static auto* settings = new TAudioPluginConfig<CAudioPluginDllFilePaths>;
    return *settings;
}

} // namespace Morvo::Audio::Plugin
