#pragma once

#include "ws/types.h"

// Native child windows that a foreign editor (a hosted plug-in's own) draws
// into by itself: a child of the native window showing a top-level, laid
// over one of our windows. Only a backend that shows windows natively (the
// X11 presenter) makes them; headless there are none. The calling thread
// owns the windows given.

// Exported from libvandrel-ws.so, which host and plug-in share.
#pragma GCC visibility push(default)

namespace ws
{

// An X11 window id under the X11 presenter; 0 stands for none.
using NativeId = unsigned long;

// True when the backend shows the calling thread's top-level windows as
// native windows.
bool native_windows();

// A new native child window over `window`'s client area, inside the native
// window of `window`'s top-level (which is made now when the top-level was
// never shown). 0 headless, for an invalid or another thread's window, or
// when the backend cannot make one.
NativeId create_native_child(WindowId window);

// Lays the child over `window`'s client area again, after a move or a
// change of size.
void place_native_child(NativeId child, WindowId window);

// Destroys the child and whatever a foreign editor made inside it; nothing
// for 0 or an unknown id.
void destroy_native_child(NativeId child);

} // namespace ws

#pragma GCC visibility pop
