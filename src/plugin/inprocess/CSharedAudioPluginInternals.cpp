/*
 * Builds the plug-in object on top of a configuration holder for its name, or passes on one that
 * exists.
 */
#include "plugin/inprocess/CSharedAudioPluginInternals.h"

namespace Morvo::Audio::Plugin
{

// The holder is the first base, so it is already built when GetStaticSettings is called for the
// second.
CSharedAudioPluginInternals::CSharedAudioPluginInternals(const char* name,
                                                         const CAudioPluginDescriptor& descriptor)
    : CAudioPluginConfigHolder(name), CAudioPluginInternalsBase(descriptor, GetStaticSettings())
{
}

CAudioPluginInternalsBase* CreateSharedAudioPluginInternals(const char* name,
                                                            const CAudioPluginDescriptor& descriptor,
                                                            CAudioPluginInternalsBase* existing)
{
    // The name and the descriptor are not used in this case.
    if (existing)
        return existing;
    return new CSharedAudioPluginInternals(name, descriptor);
}

} // namespace Morvo::Audio::Plugin
