#pragma once

#include <cstdint>

namespace Morvo::Audio::DSP
{
class IFilter;
class IConstFilterProductInfo;
} // namespace Morvo::Audio::DSP

namespace PluginsFilters::VandrelHooks
{

// What makes the shared plug-in layer and host adapter this product. The
// hooks that return plug-in layer types (options, editor) live above it.

constexpr uint32_t FourCharCode(const char (&code)[5])
{
    return (static_cast<uint32_t>(static_cast<unsigned char>(code[0])) << 24) |
           (static_cast<uint32_t>(static_cast<unsigned char>(code[1])) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(code[2])) << 8) |
           static_cast<uint32_t>(static_cast<unsigned char>(code[3]));
}

// A new two-channel effect, owned by the caller; null when out of memory.
Morvo::Audio::DSP::IFilter* CreateEffect();
// One static object for the whole process.
const Morvo::Audio::DSP::IConstFilterProductInfo* GetProductInfo();
uint32_t GetTypeCode();
uint32_t GetMakerCode();
bool HasExtraMonoType();
// Hz.
double GetDefaultOutputRefreshRate();

} // namespace PluginsFilters::VandrelHooks
