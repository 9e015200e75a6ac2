/*
 * Keeps range, page and position for each window's two scroll bars and turns the mouse on them
 * into scroll messages. scroll_press starts either a hold on an arrow or page area, which
 * scroll_repeat repeats by timer, or a thumb drag, which scroll_drag follows; both take the mouse
 * capture. The mouse alone never changes pos: the window's handler has to answer a request with
 * set_scroll_info. The state is per thread, so a window's calls must come from the thread that
 * owns it.
 */
#include "scroll_state.h"
#include "detail.h"
#include "window_state.h"
#include "ws/codes.h"
#include "ws/controls.h"
#include "ws/input.h"
#include "ws/paint.h"
#include "ws/queue.h"
#include "ws/window.h"

#include <algorithm>
#include <array>
#include <map>

namespace ws
{
namespace
{

constexpr int kBar = 17;
constexpr int kMinThumb = 8;
// A held arrow or page area repeats its request: first after a pause, then
// steadily, on the window's own system timer.
constexpr uint32_t kRepeatDelayMs = 400;
constexpr uint32_t kRepeatPeriodMs = 50;
constexpr uintptr_t kRepeatTimer = 1;

// A null window means no drag. grab keeps the thumb from jumping so that its start meets the
// cursor.
struct Drag
{
    WindowId window = nullptr;
    int bar = 0;
    int grab = 0; // cursor offset into the thumb
};

// An arrow or page area held down.
struct Hold
{
    WindowId window = nullptr;
    int bar = 0;
    uint32_t what = 0; // the request it repeats
    bool repeating = false;
};

// Owner thread only.
thread_local std::map<WindowId, std::array<ScrollInfo, 2>> t_bars;
thread_local Drag t_drag;
thread_local Hold t_hold;

std::array<ScrollInfo, 2>& bars_of(WindowId window)
{
    // Entries of destroyed windows are dropped on each call, so the map does not keep growing. The
    // map leaves its elements in place, so the returned reference stays valid until its own entry
    // is erased.
    for (auto it = t_bars.begin(); it != t_bars.end();)
        it = is_window(it->first) ? std::next(it) : t_bars.erase(it);
    return t_bars[window];
}

int max_pos(const ScrollInfo& s)
{
    // The last position at which a page still fits: 0 to 99 with a page of 10 stops at 90.
    return std::max(s.min, s.max - std::max(int(s.page) - 1, 0));
}

void clamp(ScrollInfo& s)
{
    // The order counts: max_pos uses the range and the page, so both must be valid before the
    // positions are clamped.
    s.max = std::max(s.max, s.min);
    const long long span = static_cast<long long>(s.max) - s.min + 1;
    s.page = uint32_t(std::clamp<long long>(s.page, 0, span));
    s.pos = std::clamp(s.pos, s.min, max_pos(s));
    s.track_pos = std::clamp(s.track_pos, s.min, max_pos(s));
}

// Along the bar: its length, the thumb's start and size.
struct Track
{
    int length = 0;
    int thumb_at = 0;
    int thumb_size = 0;
};

// A bar 234 long has 200 between the arrows. With 0 to 99, page 10 and pos 45 the thumb is 200 *
// 10 / 100 = 20 long and starts at 17 + 180 * 45 / 90 = 107.
Track thumb_track_of(WindowId window, int bar, const ScrollInfo& s)
{
    const Rect c = client_rect(window);
    Track t;
    t.length = bar == sb::vert ? c.bottom : c.right;
    const int inner = std::max(t.length - 2 * kBar, 0);
    const long long span = static_cast<long long>(s.max) - s.min + 1;
    t.thumb_size = s.page ? int(std::max<long long>(kMinThumb, inner * static_cast<long long>(s.page) / span))
                          : kBar;
    t.thumb_size = std::min(t.thumb_size, inner);
    const int room = inner - t.thumb_size;
    const int range = max_pos(s) - s.min;
    t.thumb_at = kBar + (range > 0 ? int(static_cast<long long>(room) * (s.pos - s.min) / range) : 0);
    return t;
}

void request(WindowId window, int bar, uint32_t what, int pos = 0)
{
    // Only 16 bits of the position fit: 70000 arrives as 4464. A handler with a larger range has
    // to read track_pos through scroll_info.
    send(window, bar == sb::vert ? msg::v_scroll : msg::h_scroll, what | uintptr_t(uint16_t(pos)) << 16, 0);
}

constexpr uint32_t kOnThumb = ~0u;

// The request a point along the bar asks for, or kOnThumb.
uint32_t request_at(WindowId window, int bar, const ScrollInfo& s, int along)
{
    const Track t = thumb_track_of(window, bar, s);
    if (along < kBar)
        return sb::line_up;
    if (along >= t.length - kBar)
        return sb::line_down;
    if (along < t.thumb_at)
        return sb::page_up;
    if (along >= t.thumb_at + t.thumb_size)
        return sb::page_down;
    return kOnThumb;
}

void end_hold()
{
    // Copied and cleared first, so that handlers reached through the release or the last request
    // see no hold and cannot end it twice.
    const WindowId window = t_hold.window;
    const int bar = t_hold.bar;
    t_hold = {};
    detail::kill_timer_of(window, kRepeatTimer, msg::sys_timer);
    if (capture() == window)
        release_capture();
    request(window, bar, sb::end_scroll);
}

int pos_at(WindowId window, int bar, const ScrollInfo& s, int along)
{
    const Track t = thumb_track_of(window, bar, s);
    // At least 1, to avoid dividing by zero when the thumb fills the bar.
    const int room = std::max(t.length - 2 * kBar - t.thumb_size, 1);
    const int range = max_pos(s) - s.min;
    const int at = std::clamp(along - t_drag.grab - kBar, 0, room);
    // The reverse of thumb_at: on a bar of 234 with a thumb of 20 and a range of 90, grab 5 and
    // along 112 give at = 90 and position 90 * 90 / 180 = 45.
    return s.min + int(static_cast<long long>(range) * at / room);
}

} // namespace

int set_scroll_info(WindowId window, int bar, const ScrollInfo& info, bool redraw)
{
    if (!detail::own_record(window) || (bar != sb::horz && bar != sb::vert))
        return 0;
    ScrollInfo& s = bars_of(window)[size_t(bar)];
    if (info.mask & sif::range)
    {
        s.min = info.min;
        s.max = info.max;
    }
    if (info.mask & sif::page)
        s.page = info.page;
    if (info.mask & sif::pos)
        s.pos = info.pos;
    // Runs after all the fields are in, so a new position is judged by the range set with it; the
    // caller gets the clamped result back.
    clamp(s);
    if (redraw)
        invalidate(window, nullptr, false);
    return s.pos;
}

bool scroll_info(WindowId window, int bar, ScrollInfo& out)
{
    if (!detail::own_record(window) || (bar != sb::horz && bar != sb::vert))
        return false;
    const ScrollInfo& s = bars_of(window)[size_t(bar)];
    const uint32_t mask = out.mask;
    if (mask & sif::range)
    {
        out.min = s.min;
        out.max = s.max;
    }
    if (mask & sif::page)
        out.page = s.page;
    if (mask & sif::pos)
        out.pos = s.pos;
    if (mask & sif::track_pos)
        out.track_pos = s.track_pos;
    return true;
}

bool scroll_window(WindowId window, int dx, int dy)
{
    if (!detail::own_record(window))
        return false;
    for (WindowId c = relative(window, Rel::first_child); c; c = relative(c, Rel::next))
    {
        const Rect r = window_rect(c);
        const Point at = to_client(window, {r.left, r.top});
        // Keeping the z-order matters here, since the loop steps to the next sibling after the
        // move.
        set_pos(c, nullptr, {at.x + dx, at.y + dy, at.x + dx + (r.right - r.left), at.y + dy + (r.bottom - r.top)},
                pos::no_size | pos::no_activate | pos::no_zorder);
    }
    return invalidate(window, nullptr, true);
}

namespace detail
{

intptr_t scroll_hit(WindowId window, Point screen)
{
    const WindowRecord* r = own_record(window);
    if (!r || !(r->style & (styles::h_scroll | styles::v_scroll)))
        return ht::nowhere;
    const Point at = to_client(window, screen);
    const Rect c = client_rect(window);
    // The bars lie just outside the client area: if that is 300 wide, the vertical one covers x
    // 300 to 316. The corner where both would meet belongs to neither.
    if ((r->style & styles::v_scroll) && at.x >= c.right && at.x < c.right + kBar && at.y >= 0 && at.y < c.bottom)
        return ht::v_scroll;
    if ((r->style & styles::h_scroll) && at.y >= c.bottom && at.y < c.bottom + kBar && at.x >= 0 && at.x < c.right)
        return ht::h_scroll;
    return ht::nowhere;
}

bool scroll_press(WindowId window, intptr_t hit, Point screen)
{
    if (hit != ht::v_scroll && hit != ht::h_scroll)
        return false;
    const int bar = hit == ht::v_scroll ? sb::vert : sb::horz;
    const Point at = to_client(window, screen);
    const int along = bar == sb::vert ? at.y : at.x;
    ScrollInfo& s = bars_of(window)[size_t(bar)];
    const Track t = thumb_track_of(window, bar, s);
    if (const uint32_t what = request_at(window, bar, s, along); what != kOnThumb)
    {
        // Held first, so that a handler that ends the hold finds it.
        t_hold = {window, bar, what, false};
        set_capture(window);
        detail::set_timer_of(window, kRepeatTimer, kRepeatDelayMs, msg::sys_timer);
        request(window, bar, what);
        return true;
    }
    t_drag = {window, bar, along - t.thumb_at};
    // Starts equal to pos, so a move that changes nothing sends no request.
    s.track_pos = s.pos;
    set_capture(window);
    return true;
}

bool scroll_repeat(WindowId window, uintptr_t id)
{
    if (id != kRepeatTimer)
        return false;
    if (t_hold.window != window)
    {
        detail::kill_timer_of(window, kRepeatTimer, msg::sys_timer); // left over from an earlier hold
        return true;
    }
    if (capture() != window || key_state(key::l_button) >= 0)
    {
        end_hold(); // the release went elsewhere, or its handler kept it
        return true;
    }
    if (!t_hold.repeating)
    {
        // The first tick ends the long pause by setting the same timer again with the short
        // period.
        t_hold.repeating = true;
        detail::set_timer_of(window, kRepeatTimer, kRepeatPeriodMs, msg::sys_timer);
    }
    // Only while the pointer stays on what was pressed; a page stops once
    // the thumb reaches the pointer.
    if (scroll_hit(window, cursor_pos()) != (t_hold.bar == sb::vert ? ht::v_scroll : ht::h_scroll))
        return true;
    const Point at = to_client(window, cursor_pos());
    const ScrollInfo& s = bars_of(window)[size_t(t_hold.bar)];
    if (request_at(window, t_hold.bar, s, t_hold.bar == sb::vert ? at.y : at.x) == t_hold.what)
        request(window, t_hold.bar, t_hold.what);
    return true;
}

bool scroll_drag(WindowId window, uint32_t code, intptr_t p2)
{
    if (t_hold.window == window && code == msg::l_button_up)
    {
        end_hold();
        return true;
    }
    if (t_drag.window != window || !is_window(window))
        return false;
    // Signed halves, since captured moves can lie left of or above the window: 0xFFFB is -5.
    const Point at{int16_t(uint16_t(p2)), int16_t(uint16_t(uintptr_t(p2) >> 16))};
    const int bar = t_drag.bar;
    ScrollInfo& s = bars_of(window)[size_t(bar)];
    if (code == msg::mouse_move)
    {
        const int pos = pos_at(window, bar, s, bar == sb::vert ? at.y : at.x);
        if (pos != s.track_pos)
        {
            s.track_pos = pos;
            request(window, bar, sb::thumb_track, pos);
        }
        return true;
    }
    if (code == msg::l_button_up)
    {
        // Cleared before the calls that can run other code, which could otherwise find the drag
        // still active.
        t_drag = {};
        release_capture();
        request(window, bar, sb::thumb_position, bars_of(window)[size_t(bar)].track_pos);
        request(window, bar, sb::end_scroll);
        return true;
    }
    return false;
}

void reset_scroll_bars()
{
    t_bars.clear();
    t_drag = {};
    t_hold = {};
}

} // namespace detail
} // namespace ws
