#pragma once

// Internals shared by geometry, input, timers and painting.

#include "detail.h"
#include "ws/queue.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Exported as well: the test driver (ws_test) reaches these internals.
#pragma GCC visibility push(default)

namespace ws::detail
{

// ---- notes that any thread may read (guarded by table_mutex())

struct TimerNote
{
    WindowId window;
    uintptr_t id;
    uint32_t period_ms;
};

struct Board
{
    struct PerThread
    {
        WindowId focus = nullptr;
        WindowId active = nullptr;
    };
    std::map<ThreadId, PerThread> threads;
    WindowId capture = nullptr;
    ThreadId capture_thread = 0;
    // Thread of the window activated last: keys and the wheel go there.
    ThreadId foreground = 0;
    std::vector<TimerNote> timers;
};

// Under table_mutex().
Board& board();
// Focus, capture, active windows and timers; the caller holds table_mutex().
std::string dump_board(const Board& b);
void reset_board();
// Drops what an ending thread left on the board: its focus and active
// window, a capture it held, its windows' timer notes.
void forget_thread(ThreadId thread, const std::vector<WindowRecord*>& windows);

WindowId board_focus();
WindowId board_active();
void set_board_focus(WindowId window);
void set_board_active(WindowId window);

// ---- geometry (geometry.cpp); owner thread

// Frame insets (left, top, right, bottom) of a style.
Rect frame_insets(uint32_t style, uint32_t ex_style, bool menu);
// The client rectangle in the parent's client coordinates (screen for a
// top-level window).
Rect client_in_parent(const WindowRecord& r);
Point client_origin_on_screen(const WindowRecord& r);
WindowRecord& top_of(WindowRecord& r);
// The client origin in the top-level window's store.
Point store_origin(const WindowRecord& r);
// Own flag and every ancestor's.
bool shown(const WindowRecord& r);
bool within(const WindowRecord& r, WindowId ancestor);

// The process's top-level windows, top first, as seen from any thread.
struct TopEntry
{
    WindowId window;
    ThreadId thread;
    WindowId owner;
    Rect rect; // screen, frame included
    bool visible;
    bool enabled;
};
std::vector<TopEntry> top_levels();
void note_top_level(const WindowRecord& r, bool insert);
void forget_top_level(WindowId window);

// Sends size and move after an accepted create, then shows a window
// created visible.
void finish_create(WindowId window, bool visible);

// ---- painting (paint.cpp); owner thread

// Adds a client-coordinate region to the window's update region, and to
// its descendants' when `children` is set.
void invalidate_record(WindowRecord& r, Region area, bool erase, bool children);
// Invalidates what shows in an area of a window: the window itself and the
// shown children under it.
void expose(WindowRecord& r, Region area);
// Sizes the store of a top-level window to its client area, keeping the
// top-left content.
void size_store(WindowRecord& top);
// Moves invalidations made on other threads into the records.
void apply_invalidations(Queue& queue);
bool take_paint(Message& message, WindowId filter, uint32_t lo, uint32_t hi);
// The part of the store the window's client area may draw on.
Region visible_region(const WindowRecord& r);

// ---- input (input.cpp); owner thread

bool take_input(Message& message, WindowId filter, uint32_t lo, uint32_t hi, Take take);
// Clears focus, activation, capture and tracking of a window going away.
void forget_input(WindowRecord& r);
void reset_input();
// Forgets a window as the one under the pointer, tracked or last clicked.
void forget_pointer(WindowId window);
// The character a key gives on the US layout; 0 for none.
char key_char(uint8_t vk, bool shift, bool ctrl);
intptr_t default_handling(WindowId window, uint32_t code, uintptr_t p1, intptr_t p2);

// ---- timers (timer.cpp); owner thread

bool take_timer(Message& message, WindowId filter, uint32_t lo, uint32_t hi, Take take);
// The next due time of the calling thread's timers and hover tracking.
std::optional<uint64_t> next_due();
void set_clock(uint64_t now_ms);
uint64_t virtual_clock();
void forget_timers(WindowId window);
void reset_timers();
// Window timers (msg::timer) and the layer's own (msg::sys_timer, which
// the default procedure handles and dump_tree does not list).
bool set_timer_of(WindowId window, uintptr_t id, uint32_t period_ms, uint32_t code);
bool kill_timer_of(WindowId window, uintptr_t id, uint32_t code);
// Hover tracking lives with the timers (due times).
void arm_hover(WindowId window, uint32_t hover_ms);
void rest_hover(WindowId window);
void cancel_hover(WindowId window);

// ---- cursors (cursor.cpp)

void reset_cursors();

// ---- message boxes (responder.cpp)

void reset_responder();

using ws::pack_point;
using ws::unpack_point;

// Coordinates and sizes are kept within this bound, so sums never overflow.
inline constexpr int kCoordinateLimit = 1 << 28;
inline int clamp_coordinate(int64_t v)
{
    return int(v < -kCoordinateLimit ? -kCoordinateLimit : v > kCoordinateLimit ? kCoordinateLimit : v);
}
inline int clamp_extent(int64_t v)
{
    return int(v < 0 ? 0 : v > kCoordinateLimit ? kCoordinateLimit : v);
}

inline bool contains(const Rect& r, Point p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

} // namespace ws::detail

#pragma GCC visibility pop
