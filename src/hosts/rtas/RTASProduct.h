#pragma once

#include "plugin/object/CAudioPluginDescriptor.h"

#include <cstdint>

namespace Morvo::Audio::DSP
{
class CProcessInfo;
class IFilter;
class IConstFilterProductInfo;
} // namespace Morvo::Audio::DSP

namespace Morvo::Audio::Plugin
{
class IPluginGUI;
}

namespace MorvoExt::RTASPlugin
{

// The product hooks the adapter builds its group and processes from: the
// product's own, unless a test puts others in place.
struct SRTASProductHooks
{
    Morvo::Audio::DSP::IFilter* (*createEffect)();
    const Morvo::Audio::DSP::IConstFilterProductInfo* (*getProductInfo)();
    Morvo::Audio::Plugin::CAudioPluginOptions (*getOptions)();
    Morvo::Audio::Plugin::IPluginGUI* (*createEditor)();
    uint32_t (*getTypeCode)();
    uint32_t (*getMakerCode)();
    bool (*hasExtraMonoType)();
    double (*getDefaultOutputRefreshRate)();
};

const SRTASProductHooks& GetRTASProductHooks();
// Null brings the product's own hooks back. Also drops the kept process
// info. Only while no group or process exists.
void SetRTASProductHooks(const SRTASProductHooks* hooks);

// Defaults, then the hooks' values: a new effect and editor, refresh rate,
// product info and options.
Morvo::Audio::Plugin::CAudioPluginDescriptor MakeRTASPluginDescriptor();

// The effect's supported configurations, read from a temporary effect the
// first time and kept until the module unloads; null when no effect could
// be made.
const Morvo::Audio::DSP::CProcessInfo* GetRTASProductProcessInfo();

} // namespace MorvoExt::RTASPlugin
