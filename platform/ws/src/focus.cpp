/*
 * Keeps track of the focused, active and capturing windows, and gives the default answers to
 * window messages. The state sits on one board shared by all threads and guarded by table_mutex:
 * focus and active window are kept per thread, while the capture has a single holder. set_focus
 * first activates the top-level window around its target, and activate moves the focus into the
 * window if it is elsewhere. The board's lock is released before messages are sent or windows
 * moved, because the code these run may come back here and lock again.
 */
#include "control_classes.h"
#include "detail.h"
#include "gdi_state.h"
#include "menu_state.h"
#include "platform/threads.h"
#include "scroll_state.h"
#include "window_state.h"
#include "ws/codes.h"
#include "ws/controls.h"
#include "ws/cursor.h"
#include "ws/input.h"
#include "ws/paint.h"
#include "ws/queue.h"
#include "ws/window.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <utility>

// Focus, activation and capture, kept on the board that dump_tree shows,
// and the default handling of the messages this layer defines.
namespace ws
{
namespace
{

using detail::WindowRecord;

ThreadId me()
{
    return platform::threads::current_id();
}

// Marks a top-level window active without moving the focus.
void make_active(WindowRecord& top)
{
    detail::set_board_active(top.id);
    {
        // Has its own scope: set_board_active above takes the same mutex itself, and set_pos below
        // must run without it.
        std::unique_lock lock(detail::table_mutex());
        detail::board().foreground = me();
    }
    // last_active_popup reads this note from the owner.
    if (WindowRecord* o = detail::own_record(top.owner, false))
        o->last_popup = top.id;
    // Only the stacking order changes. no_activate keeps the raise from starting another
    // activation.
    set_pos(top.id, place_top, {}, pos::no_move | pos::no_size | pos::no_activate | pos::no_redraw);
}

} // namespace

namespace detail
{

// Allocated once and never freed, so it can still be reached while the process shuts down. It
// takes no lock; callers hold table_mutex.
Board& board()
{
    static Board* instance = new Board;
    return *instance;
}

// Takes no lock, so the caller must keep the board from changing meanwhile.
std::string dump_board(const Board& b)
{
    std::string text;
    char line[160];
    for (const auto& [thread, state] : b.threads)
    {
        std::snprintf(line, sizeof line, "thread %" PRIu32 ": focus %p active %p\n", thread,
                      static_cast<void*>(state.focus), static_cast<void*>(state.active));
        text += line;
    }
    if (b.capture)
    {
        std::snprintf(line, sizeof line, "capture %p (thread %" PRIu32 ")\n", static_cast<void*>(b.capture),
                      b.capture_thread);
        text += line;
    }
    for (const TimerNote& t : b.timers)
    {
        std::snprintf(line, sizeof line, "timer %p id %" PRIuPTR " every %" PRIu32 " ms\n",
                      static_cast<void*>(t.window), t.id, t.period_ms);
        text += line;
    }
    return text;
}

void reset_board()
{
    std::unique_lock lock(table_mutex());
    board() = Board{};
}

// Timer notes are matched by window, so the records in the list must still be alive here. The
// capture is cleared only if this thread holds it.
void forget_thread(ThreadId thread, const std::vector<WindowRecord*>& windows)
{
    std::unique_lock lock(table_mutex());
    Board& b = board();
    b.threads.erase(thread);
    if (b.capture_thread == thread)
    {
        b.capture = nullptr;
        b.capture_thread = 0;
    }
    if (b.foreground == thread)
        b.foreground = 0;
    std::erase_if(b.timers,
                  [&](const TimerNote& n)
                  {
                      return std::any_of(windows.begin(), windows.end(),
                                         [&](const WindowRecord* r) { return r->id == n.window; });
                  });
}

WindowId board_focus()
{
    std::shared_lock lock(table_mutex());
    // Uses find because operator[] would insert an entry for an unknown thread, which a shared
    // lock does not permit.
    auto it = board().threads.find(me());
    return it == board().threads.end() ? nullptr : it->second.focus;
}

WindowId board_active()
{
    std::shared_lock lock(table_mutex());
    auto it = board().threads.find(me());
    return it == board().threads.end() ? nullptr : it->second.active;
}

void set_board_focus(WindowId window)
{
    std::unique_lock lock(table_mutex());
    board().threads[me()].focus = window;
}

void set_board_active(WindowId window)
{
    WindowId was = nullptr;
    {
        std::unique_lock lock(table_mutex());
        // The swap yields the previous window under the same lock; its tooltips are hidden after
        // unlocking, and not at all if the same window is activated again.
        was = std::exchange(board().threads[me()].active, window);
    }
    if (was && was != window)
        hide_tooltips_of(was);
}

// Clears every board entry that names this window, looking under the record's own thread instead
// of the caller's.
void forget_input(WindowRecord& r)
{
    bool was_active = false;
    {
        std::unique_lock lock(table_mutex());
        Board& b = board();
        auto it = b.threads.find(r.thread);
        if (it != b.threads.end())
        {
            if (it->second.focus == r.id)
                it->second.focus = nullptr;
            if (it->second.active == r.id)
            {
                it->second.active = nullptr;
                was_active = true;
            }
        }
        if (b.capture == r.id)
        {
            b.capture = nullptr;
            b.capture_thread = 0;
        }
    }
    forget_pointer(r.id);
    // Closing an active popup hands activation back to its owner, if that is visible and not being
    // destroyed itself. This happens only on the window's own thread, and after the lock is gone
    // because activate takes it again.
    if (was_active && r.thread == me())
    {
        hide_tooltips_of(r.id);
        if (WindowRecord* o = own_record(r.owner, false); o && !o->destroying && (o->style & styles::visible))
            activate(o->id);
    }
}

intptr_t default_handling(WindowId window, uint32_t code, uintptr_t p1, intptr_t p2)
{
    WindowRecord* r = own_record(window);
    if (!r)
        return 0;
    switch (code)
    {
    case msg::paint:
    {
        const PaintInfo info = begin_paint(window);
        end_paint(window, info);
        return 0;
    }
    case msg::set_cursor:
    {
        // The parent gets the first chance to choose the cursor; a nonzero answer ends the search.
        if (r->parent && send(r->parent, msg::set_cursor, p1, p2).value != 0)
            return 1;
        // The parent's handler may have destroyed this window, so the record is looked up again
        // before use.
        if (!(r = own_record(window)))
            return 0;
        // The low 16 bits carry the hit code as a signed number: 0xFFFF reads as -1.
        if (int16_t(uint16_t(p2)) == ht::client && r->window_class->desc.cursor)
        {
            set_cursor(r->window_class->desc.cursor);
            return 1;
        }
        return 0;
    }
    case msg::erase_background:
        return erase_with_class_brush(window, reinterpret_cast<DcId>(p1));
    case msg::print:
        return default_print(window, reinterpret_cast<DcId>(p1), uint32_t(p2));
    case msg::nc_l_button_down:
        scroll_press(window, intptr_t(p1), unpack_point(p2));
        return 0;
    case msg::mouse_move:
    case msg::l_button_up:
        scroll_drag(window, code, p2);
        return 0;
    case msg::sys_timer:
        scroll_repeat(window, p1);
        return 0;
    case msg::mouse_wheel:
        // A parent that leaves the message to this default passes it on to its own parent, so the
        // wheel climbs until a window handles it or the top is reached.
        return r->parent ? send(r->parent, code, p1, p2).value : 0;
    case msg::sys_command:
        // The low four bits are ignored in the comparison: 0x1234 would count as 0x1230.
        if ((p1 & 0xFFF0) == sc::close && detail::close_allowed(window))
            send(window, msg::close, 0, 0);
        return 0;
    case msg::set_text:
        r->title = p2 ? reinterpret_cast<const char*>(p2) : "";
        if (!r->parent)
            backend()->top_level_changed(window, TopChange::title);
        return 1;
    case msg::get_text:
    {
        // A size of 0 would wrap in the subtraction below.
        if (p1 == 0 || p2 == 0)
            return 0;
        // The size p1 includes the closing zero: for "hello" and a size of 4, "hel" and the zero
        // are written and 3 is returned.
        const size_t n = std::min(r->title.size(), size_t(p1) - 1);
        char* out = reinterpret_cast<char*>(p2);
        std::memcpy(out, r->title.data(), n);
        out[n] = '\0';
        return intptr_t(n);
    }
    case msg::get_text_length:
        return intptr_t(r->title.size());
    case msg::nc_hit_test:
    {
        // Tests run from the outside in: not in the window, client area, scroll bars, and then
        // what remains of the frame.
        const Point at = unpack_point(p2);
        const Rect outer = window_rect(window);
        if (!contains(outer, at))
            return ht::nowhere;
        const Point local = to_client(window, at);
        if (contains(client_rect(window), local))
            return ht::client;
        if (const intptr_t bar = scroll_hit(window, at); bar != ht::nowhere)
            return bar;
        const Rect in = frame_insets(r->style, r->ex_style, false);
        // Compares against the full mask, so a style with only some of the caption bits does not
        // count.
        const bool captioned = (r->style & styles::caption) == styles::caption;
        // The left inset serves as the frame's thickness at the top. With outer.top 100, in.left 4
        // and in.top 30, rows 104 to 129 are caption and the rest is border.
        return captioned && at.y >= outer.top + in.left && at.y < outer.top + in.top ? ht::caption
                                                                                     : ht::border;
    }
    default:
        return 0;
    }
}

} // namespace detail

// Returns the previous focus, or null when the window has no record here or is being destroyed.
// Passing null takes the focus away without giving it to another window.
WindowId set_focus(WindowId window)
{
    const WindowId old = focus();
    WindowRecord* r = nullptr;
    if (window)
    {
        r = detail::own_record(window);
        if (!r || r->destroying)
            return nullptr;
    }
    if (old == window)
        return old;
    if (r)
    {
        WindowRecord& top = detail::top_of(*r);
        if (active() != top.id)
            make_active(top);
    }
    if (old && is_window(old))
        send(old, msg::kill_focus, reinterpret_cast<uintptr_t>(window), 0);
    // The kill_focus handler, or the activation before it, may have destroyed the target; the
    // board is then left as it is.
    if (window && !is_window(window))
        return old;
    // Written between the two messages: a kill_focus handler that asks focus() still sees the old
    // window, a set_focus handler the new one.
    detail::set_board_focus(window);
    if (window)
        send(window, msg::set_focus, reinterpret_cast<uintptr_t>(old), 0);
    return old;
}

WindowId focus()
{
    return detail::board_focus();
}

// Accepts only top-level windows. make_active runs before set_focus, so set_focus finds the window
// active and does not activate it a second time.
bool activate(WindowId top)
{
    WindowRecord* r = detail::own_record(top);
    if (!r || r->parent || r->destroying)
        return false;
    if (active() != top)
        make_active(*r);
    const WindowId f = focus();
    WindowRecord* fr = detail::own_record(f);
    // A focus already inside the window stays where it is, so activation does not pull it out of a
    // child control.
    if (!fr || !detail::within(*fr, top))
        set_focus(top);
    return true;
}

WindowId active()
{
    return detail::board_active();
}

WindowId last_active_popup(WindowId owner)
{
    WindowRecord* r = detail::own_record(owner);
    if (!r)
        return nullptr;
    // The note may be out of date, so the popup must still exist, have this owner and be visible;
    // otherwise the owner itself is the answer.
    WindowRecord* popup = detail::own_record(r->last_popup);
    if (popup && popup->owner == owner && (popup->style & styles::visible))
        return popup->id;
    return owner;
}

WindowId set_capture(WindowId window)
{
    WindowRecord* r = detail::own_record(window);
    if (!r)
        return nullptr;
    std::unique_lock lock(detail::table_mutex());
    detail::Board& b = detail::board();
    // A capture held by another thread is taken over, but not reported: the caller gets null.
    const WindowId old = b.capture_thread == me() ? b.capture : nullptr;
    b.capture = window;
    b.capture_thread = me();
    return old;
}

bool release_capture()
{
    std::unique_lock lock(detail::table_mutex());
    detail::Board& b = detail::board();
    // Another thread's capture is left alone, and the result is still true.
    if (b.capture_thread == me())
    {
        b.capture = nullptr;
        b.capture_thread = 0;
    }
    return true;
}

WindowId capture()
{
    std::shared_lock lock(detail::table_mutex());
    const detail::Board& b = detail::board();
    return b.capture_thread == me() ? b.capture : nullptr;
}

} // namespace ws
