#pragma once

#include "ws/types.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Window classes and window records. The class registry and the queries
// is_window and window_thread may be used from any thread; everything else
// belongs to the thread that created the window.

// Exported from libvandrel-ws.so, which host and plug-in share.
#pragma GCC visibility push(default)

namespace ws
{

// A non-zero atom, or 0 when the name is already registered for that module
// or the description has no name or procedure.
uint16_t register_class(const ClassDesc& description);
// False when the class is unknown or windows of it still exist.
bool unregister_class(std::string_view name, const void* module);

// A window belongs to a module when it was created with it, when the module
// registered its class, or (on the calling thread) when its current
// procedure lies in the module's code.
// Before a module is unloaded: destroys the calling thread's windows that
// belong to it, their timers with them, and unregisters every class the
// module registered, even with windows left. Windows of other threads are
// left to those threads, whose end frees them. Returns the number of
// windows destroyed.
size_t release_module(const void* module);
// Live windows (every thread) and registered classes of the module.
size_t module_window_count(const void* module);
size_t module_class_count(const void* module);

// The calling thread owns the window. Sends create with p2 pointing to a
// CreateInfo; an answer of create_abort destroys the window again and gives
// null. After an accepted create it sends size, then move, and shows a
// window created with styles::visible (invalidated whole, with erase).
// use_default as width or height gives a top-level window an outer 640 x 480
// and a child 0 x 0; as x or y it gives 0; negative sizes read as 0. A new
// child goes below its siblings, a new top-level window on top. A child
// given as owner stands for its top-level ancestor. Null as well for an unknown class, or a child without a
// valid parent on this thread. A class is looked up for the module first, then by name alone.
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
// close destroys the window; sys_command sc::close sends close; paint
// begins and ends a paint pass; set_cursor asks the parent first, then sets
// the class cursor on client hits; the wheel goes to the parent; set_text,
// get_text and get_text_length keep the title; nc_hit_test answers client,
// a frame code for the frame insets, or nowhere. Everything else answers 0.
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
// Moves a child window under another parent of the same thread, on top of
// its new siblings. False for a window that is not a child, an invalid
// parent or one inside the child.
bool set_parent(WindowId child, WindowId new_parent);

// ---- geometry, owner thread. Top-level rectangles are screen coordinates;
// a child's outer rectangle is in its parent's client coordinates.

Rect window_rect(WindowId window); // screen, frame included
Rect client_rect(WindowId window); // (0, 0, w, h)
Point to_screen(WindowId window, Point client);
Point to_client(WindowId window, Point screen);
// Outer rectangle for a client rectangle: caption 23, border 1, dialog
// frame 3, thick frame 4, client edge 2, scroll bar 17, menu bar 20.
Rect frame_for_client(Rect client, uint32_t style, uint32_t ex_style, bool menu);

// Insert-after values of set_pos.
inline const WindowId place_top = reinterpret_cast<WindowId>(uintptr_t(1));
inline const WindowId place_bottom = reinterpret_cast<WindowId>(uintptr_t(2));
inline const WindowId place_topmost = reinterpret_cast<WindowId>(uintptr_t(3));
inline const WindowId place_not_topmost = reinterpret_cast<WindowId>(uintptr_t(4));

// Outer rectangle (its size ignored under pos::no_size, its origin under
// pos::no_move) and z-order (below `after`, or a place_* value; null is
// place_top) with
// pos::* flags. Sends move and size when they change; invalidates what the
// change exposes unless pos::no_redraw. Activates a top-level window unless
// pos::no_activate.
bool set_pos(WindowId window, WindowId after, Rect outer, uint32_t flags);
bool move(WindowId window, Rect outer, bool repaint);

// 0 (sw::hide) hides, any other command shows; showing a top-level window
// activates it unless sw::show_no_activate. Answers whether the window was
// visible before. Hiding or destroying the active window activates its
// owner.
bool show(WindowId window, int command);
// Own flag and every ancestor's.
bool is_visible(WindowId window);
// Sends enable when the state changes; the focus leaves a disabled subtree.
// False for an invalid window.
bool enable(WindowId window, bool enabled);
bool is_enabled(WindowId window);
// Layered constant alpha.
void set_alpha(WindowId window, uint8_t alpha);
std::optional<uint8_t> alpha(WindowId window);

// Siblings are listed top first; top-level windows form one list across
// threads.
enum class Rel
{
    first_child,
    last_child,
    next, // below
    prev, // above
    first,
    last,
    owner,
};
WindowId relative(WindowId window, Rel relation);

// Properties hold a pointer; remove_prop answers the pointer removed.
bool set_prop(WindowId window, std::string_view name, void* value);
void* prop(WindowId window, std::string_view name);
void* remove_prop(WindowId window, std::string_view name);

// Through the set_text, get_text_length and get_text messages.
bool set_text(WindowId window, std::string_view text);
std::string text(WindowId window);

} // namespace ws

#pragma GCC visibility pop
