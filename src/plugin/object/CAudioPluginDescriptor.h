#pragma once

#include "plugin/object/CAudioPluginOptions.h"

namespace Morvo::Audio::DSP
{
class IFilter;
class IConstFilterProductInfo;
} // namespace Morvo::Audio::DSP

namespace Morvo::Audio::Plugin
{

class IPluginGUI;

// What a host adapter hands to a new plug-in object, which owns the effect
// and the editor from then on.
struct CAudioPluginDescriptor
{
    DSP::IFilter* effect = nullptr;
    IPluginGUI* editor = nullptr;
    // Refreshes per second.
    double defaultOutputRefreshRate = 50.0;
    const DSP::IConstFilterProductInfo* productInfo = nullptr;
    CAudioPluginOptions options;
};

} // namespace Morvo::Audio::Plugin
