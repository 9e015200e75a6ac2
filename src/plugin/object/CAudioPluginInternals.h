#pragma once

#include "plugin/object/CAudioPluginInternalsBase.h"

namespace Morvo::Audio::Plugin
{

// The plug-in object of a plug-in library: the base over the per-process
// settings of the library's layout, built by the first instance and kept
// until the process ends.
class CAudioPluginInternals : public CAudioPluginInternalsBase
{
public:
    explicit CAudioPluginInternals(const CAudioPluginDescriptor& descriptor);

    static IStaticSettings& GetStaticSettings();
};

} // namespace Morvo::Audio::Plugin
