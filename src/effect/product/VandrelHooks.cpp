/*
 * Answers the shared plug-in layer's questions about this product with constants, one static
 * object and a factory for the effect.
 */
#include "effect/product/VandrelHooks.h"

#include "dsp/descriptions/CFilterProductInfo.h"
#include "effect/chain/CVandrel.h"

#include <new>

namespace PluginsFilters::VandrelHooks
{

namespace
{
constexpr int kCategory = 5;

// Built while the library loads, released at exit.
const Morvo::Audio::DSP::CFilterProductInfo productInfo("Ombrel Audio", "Ombrel's Vandrel", "1.0",
                                                        "Copyright (c) 2016 Ombrel Audio", "", kCategory,
                                                        "OM Vandrel");
} // namespace

Morvo::Audio::DSP::IFilter* CreateEffect()
{
    // nothrow covers the allocation of the object itself; an exception thrown by the constructor
    // would still leave this function.
    return new (std::nothrow) CStereoVandrel();
}

const Morvo::Audio::DSP::IConstFilterProductInfo* GetProductInfo()
{
    return &productInfo;
}

uint32_t GetTypeCode()
{
    return FourCharCode("clit");
}

uint32_t GetMakerCode()
{
    // The first character lands in the top byte: "omvr" gives 0x6F6D7672.
    return FourCharCode("omvr");
}

bool HasExtraMonoType()
{
    return false;
}

double GetDefaultOutputRefreshRate()
{
    return 50.0;
}

} // namespace PluginsFilters::VandrelHooks
