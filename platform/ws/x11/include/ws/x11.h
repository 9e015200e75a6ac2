#pragma once

#include "ws/types.h"

#include <string>

// The optional presenter: the top-level windows of the thread that installs
// it appear as real X windows, X input goes through the window system's
// input pipeline and the clock is real. Only programs that show something
// link it; everything else stays headless.

#pragma GCC visibility push(default)

namespace ws::x11
{

// Opens `display` (null: $DISPLAY), replaces the backend and the responder
// and serves the calling thread. Meant to be called once, before the first
// window. False with a one-line reason when no display opens.
bool install(const char* display, std::string* error = nullptr);
bool installed();

// Reads what the X server sent so far into the input pipeline without
// waiting (the installing thread; wait() does this too).
void dispatch_events();

// The X window showing a top-level window, 0 while it has none.
unsigned long x_window(WindowId top_level);

// Writes the root window as PNG; false when nothing is installed or the file
// cannot be written.
bool grab_root_png(const std::string& path);

// Writes what the X server shows of a top-level window's client area (the
// root window clipped to it, with whatever native children draw) as PNG;
// false when the window is not shown here or the file cannot be written.
bool grab_window_png(WindowId top_level, const std::string& path);

} // namespace ws::x11

#pragma GCC visibility pop
