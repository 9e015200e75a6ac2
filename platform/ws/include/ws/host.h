#pragma once

#include "ws/types.h"

#include <cstddef>
#include <cstdint>

typedef struct _cairo_surface cairo_surface_t;

// What a program that drives the window system itself needs: the offline
// host pumps its main thread on the virtual clock, paints a window on
// demand, reads its pixels and counts windows. The calling thread owns the
// windows given.

// Exported from libvandrel-ws.so, which host and plug-in share.
#pragma GCC visibility push(default)

namespace ws
{

// Headless: moves the virtual clock forward by `ms` in steps of `step_ms`
// (at least 1), pumping the calling thread's queue before the first step
// and after each one; timers due within a step fire at its end. Returns the
// number of messages dispatched.
size_t advance_clock(uint32_t ms, uint32_t step_ms);

// Invalidates the window and every descendant and paints them now, parents
// first. False for an invalid handle or another thread's window.
bool paint_now(WindowId window);

// The backing store of a top-level window's client area (ARGB32), as a new
// reference the caller destroys; null for a child, a hidden window that
// never painted, or an invalid handle. The surface stops following the
// window when the window is resized.
cairo_surface_t* backing_store(WindowId top_level);

// Live windows of every thread.
size_t window_count();
// Registered classes of every module, and window timers of every thread.
size_t class_count();
size_t timer_count();

} // namespace ws

#pragma GCC visibility pop
