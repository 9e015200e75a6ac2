#pragma once

#include "ws/types.h"

#include <cstdint>
#include <string_view>

// Window classes and window records. The class registry and the queries
// is_window and window_thread may be used from any thread; everything else
// belongs to the thread that created the window.
namespace ws
{

// A non-zero atom, or 0 when the name is already registered for that module
// or the description has no name or procedure.
uint16_t register_class(const ClassDesc& description);
// False when the class is unknown or windows of it still exist.
bool unregister_class(std::string_view name, const void* module);

// The calling thread owns the window. Sends create with p2 pointing to a
// CreateInfo; an answer of create_abort destroys the window again and gives
// null. Null as well for an unknown class, or a child without a valid
// parent on this thread. A class is looked up for the module first, then by
// name alone.
WindowId create_window(const CreateParams& params);

// Destroys, in this order: the owned windows of this thread; destroy to the
// window, then to its children (top down); nc_destroy to the children, then
// to the window (bottom up). Each handle is invalid after its nc_destroy; a
// record whose procedure is still running is freed once it returns, so a
// window may destroy itself from its own handler. False for an invalid
// handle, a window of another thread, or one already being destroyed.
bool destroy_window(WindowId window);

bool is_window(WindowId window);
// 0 for an invalid handle.
ThreadId window_thread(WindowId window);

// Returns the previous procedure (for subclassing); null for an invalid
// handle.
WindowProc set_window_proc(WindowId window, WindowProc proc);
intptr_t call_proc(WindowProc proc, WindowId window, uint32_t code, uintptr_t p1, intptr_t p2);
// close destroys the window; everything else answers 0.
intptr_t default_proc(WindowId window, uint32_t code, uintptr_t p1, intptr_t p2);

void* user_data(WindowId window);
void set_user_data(WindowId window, void* data);
uint32_t style(WindowId window);
void set_style(WindowId window, uint32_t style);
uint32_t ex_style(WindowId window);
void set_ex_style(WindowId window, uint32_t ex_style);

// A child's parent; null for a top-level window.
WindowId parent(WindowId window);
// A top-level window's owner, which may live on another thread.
WindowId owner(WindowId window);
void set_owner(WindowId window, WindowId new_owner);

} // namespace ws
