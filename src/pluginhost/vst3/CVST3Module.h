#pragma once

#include "pluginhost/vst3/TVST3Ptr.h"
#include "pluginhost/vst3/abi/IPluginFactory.h"

namespace Morvo::Audio::VST3Host
{

// One loaded VST 3 module file (an ELF shared object) and its factory.
// Loading runs "InitDll" when exported (false fails) and needs a factory
// from "GetPluginFactory"; unloading runs "ExitDll" when exported, only
// after an initialisation that succeeded, and then frees the library. A
// failed load leaves nothing mapped.
class CVST3Module
{
public:
    explicit CVST3Module(const char* path);
    CVST3Module(const CVST3Module&) = delete;
    CVST3Module& operator=(const CVST3Module&) = delete;
    ~CVST3Module() { Unload(); }

    bool IsLoaded() const { return m_handle != nullptr; }
    // Empty when not loaded.
    const TVST3Ptr<ABI::IPluginFactory>& GetFactory() const { return m_factory; }
    // Releases the factory first; nothing when not loaded.
    void Unload();

private:
    void* m_handle = nullptr;
    bool m_initialized = false;
    TVST3Ptr<ABI::IPluginFactory> m_factory;
};

} // namespace Morvo::Audio::VST3Host
