#pragma once

#include "CHostViewServices.h"
#include "CPluginModule.h"

namespace VandrelHost
{

// The open module behind a CPluginModule and its instances: the last owner
// closes the module and unloads its code.
struct CPluginModule::SLoaded
{
    void* handle = nullptr;
    const RTKPlugInAPI* api = nullptr;
    bool opened = false;
    // What the module's services table answers; lives until after the
    // module is closed.
    CHostViewServices views;
    uint32_t lastHostReference = 0;

    SLoaded() = default;
    SLoaded(const SLoaded&) = delete;
    SLoaded& operator=(const SLoaded&) = delete;
    ~SLoaded();
};

} // namespace VandrelHost
