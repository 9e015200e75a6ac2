/*
 * Holds the table of product functions that the adapter calls and the process info derived from
 * it. Everything here goes through the current table, so replacing it changes what later
 * descriptors and process info are built from.
 */
#include "hosts/rtas/RTASProduct.h"

#include "dsp/io/CProcessInfo.h"
#include "dsp/processing/IFilter.h"
#include "effect/product/VandrelHooks.h"
#include "plugin/object/ProductPluginHooks.h"

#include <memory>
#include <new>

namespace MorvoExt::RTASPlugin
{

namespace
{

// Entries are matched to the struct's fields by position. The type code and maker code functions
// share a signature, so swapping them would still compile.
const SRTASProductHooks kProductHooks = {
    &PluginsFilters::VandrelHooks::CreateEffect,
    &PluginsFilters::VandrelHooks::GetProductInfo,
    &PluginsFilters::VandrelHooks::GetOptions,
    &PluginsFilters::VandrelHooks::CreateEditor,
    &PluginsFilters::VandrelHooks::GetTypeCode,
    &PluginsFilters::VandrelHooks::GetMakerCode,
    &PluginsFilters::VandrelHooks::HasExtraMonoType,
    &PluginsFilters::VandrelHooks::GetDefaultOutputRefreshRate,
};

const SRTASProductHooks* g_hooks = &kProductHooks;
// Freed when the module unloads.
std::unique_ptr<Morvo::Audio::DSP::CProcessInfo> g_processInfo;

} // namespace

const SRTASProductHooks& GetRTASProductHooks()
{
    return *g_hooks;
}

void SetRTASProductHooks(const SRTASProductHooks* hooks)
{
    // Only the pointer is kept, so a table passed in must live as long as it is in use.
    g_hooks = hooks ? hooks : &kProductHooks;
    // The kept info came from the previous table's effect. Dropping it invalidates pointers handed
    // out earlier.
    g_processInfo.reset();
}

Morvo::Audio::Plugin::CAudioPluginDescriptor MakeRTASPluginDescriptor()
{
    const SRTASProductHooks& hooks = GetRTASProductHooks();
    Morvo::Audio::Plugin::CAudioPluginDescriptor descriptor;
    descriptor.effect = hooks.createEffect();
    descriptor.editor = hooks.createEditor();
    descriptor.defaultOutputRefreshRate = hooks.getDefaultOutputRefreshRate();
    descriptor.productInfo = hooks.getProductInfo();
    descriptor.options = hooks.getOptions();
    return descriptor;
}

const Morvo::Audio::DSP::CProcessInfo* GetRTASProductProcessInfo()
{
    if (!g_processInfo) {
        std::unique_ptr<Morvo::Audio::DSP::IFilter> effect(GetRTASProductHooks().createEffect());
        if (!effect)
            return nullptr;
        // The copy outlives the temporary effect, which is deleted when this block ends. A failure
        // leaves the pointer empty, so the next call tries again.
        g_processInfo.reset(new (std::nothrow) Morvo::Audio::DSP::CProcessInfo(effect->GetProcessInfo()));
    }
    return g_processInfo.get();
}

} // namespace MorvoExt::RTASPlugin
