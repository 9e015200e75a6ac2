#pragma once

#include "rtaskit/KitStructs.h"

namespace RTASKit
{

// Calls into the services table the host passed when it opened the module.
// Without one (module not open, or no function given) they answer "no
// window", origin (0, 0) and RTK_ERR_STATE.

// A window handle for the port, or 0 for "no window".
uintptr_t GetPortWindow(Port port);
// The port's origin in its window, vertical first.
int32_t GetPortOrigin(Port port, SPoint16* origin);
// Passes the 40 bytes to the host unchanged.
int32_t DispatchToken(const SHostToken* token);
// A line for the host's log (level: 0 error, 1 warning, 2 information);
// nothing without a log function. Not for render.
void LogToHost(int32_t level, const char* text);

namespace detail
{
// Installs a copy of the host's table (null removes it); the module entry's job.
void SetHostServices(const RTKHostServices* services);
}

} // namespace RTASKit
