#pragma once

#include <cstddef>

namespace Morvo::System
{

// For a module about to be unloaded, or one whose last instance is gone:
// destroys the calling thread's windows that this module made (their timers
// with them) and unregisters every window class it registered, so that no
// message can reach its code once it is unmapped. Windows of the module's
// other threads go when those threads end. Returns the number of windows
// destroyed.
size_t ReleaseModuleWindows();

} // namespace Morvo::System
