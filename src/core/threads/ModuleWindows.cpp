#include "core/threads/ModuleWindows.h"

#include "core/system/CModuleFile.h"
#include "ws/window.h"

namespace Morvo::System
{

size_t ReleaseModuleWindows()
{
    // The module holding this very code.
    const void* module = CModuleFile(static_cast<const void*>(nullptr)).GetHandle();
    return ws::release_module(module);
}

} // namespace Morvo::System
