#pragma once

#include "ws/types.h"

namespace VandrelHost
{

// A visible top-level window of the window system that a plug-in's view is
// opened in, as a host's editor window would be; its class is registered
// on first use.
ws::WindowId MakeHostPortWindow(const char* className, int width, int height);

} // namespace VandrelHost
