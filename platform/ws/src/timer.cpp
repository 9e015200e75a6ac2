/*
 * Keeps each thread's timers and its one pending hover, and turns them into messages when the
 * thread retrieves. Nothing fires on its own: take_timer builds a message for what is due, and
 * next_due gives the time at which a waiting thread has to look again. Timers with code msg::timer
 * are also listed on a shared board, guarded by the table mutex, from which timer_count counts.
 * The hover and the timers themselves need no lock, being thread-local.
 */
#include "ws/timer.h"
#include "detail.h"
#include "window_state.h"
#include "ws/codes.h"
#include "ws/host.h"
#include "ws/input.h"
#include "ws/window.h"

#include <algorithm>
#include <atomic>

namespace ws
{
namespace
{

std::atomic<uint64_t> g_clock_ms{0};

// Identified by window, id and code together, so the layer's own timer can share an id with one
// set through set_timer.
struct Timer
{
    WindowId window;
    uintptr_t id;
    uint32_t period_ms;
    uint64_t due_ms;
    uint64_t order; // when it was set, for timers due together
    uint32_t code;  // msg::timer, or msg::sys_timer for the layer's own
};

// No hover is pending while window is null. hover_ms is kept so that rest_hover can start the
// delay again.
struct Hover
{
    WindowId window = nullptr;
    uint32_t hover_ms = 0;
    uint64_t due_ms = 0;
};

// Owner-thread state.
struct ThreadTimers
{
    std::vector<Timer> timers;
    uint64_t next_order = 0;
    Hover hover;
};
thread_local ThreadTimers t_timers;

// Mirrors one timer on the board: a null set removes its entry, otherwise the entry is added or
// its period updated.
void note(const Timer* set, WindowId window, uintptr_t id)
{
    std::unique_lock lock(detail::table_mutex());
    auto& notes = detail::board().timers;
    auto it = std::find_if(notes.begin(), notes.end(),
                           [&](const auto& n) { return n.window == window && n.id == id; });
    if (!set)
    {
        if (it != notes.end())
            notes.erase(it);
    }
    else if (it != notes.end())
    {
        it->period_ms = set->period_ms;
    }
    else
    {
        notes.push_back(detail::TimerNote{window, id, set->period_ms});
    }
}

bool matches(WindowId window, uint32_t code, WindowId filter, uint32_t lo, uint32_t hi)
{
    if (filter && window != filter)
        return false;
    return (lo == 0 && hi == 0) || (code >= lo && code <= hi);
}

} // namespace

namespace clock
{

uint64_t now_ms()
{
    return detail::backend()->now_ms();
}

} // namespace clock

namespace detail
{

uint64_t virtual_clock()
{
    return g_clock_ms.load();
}

void set_clock(uint64_t now_ms)
{
    g_clock_ms = now_ms;
}

bool take_timer(Message& message, WindowId filter, uint32_t lo, uint32_t hi, Take take)
{
    const uint64_t now = clock::now_ms();
    Hover& h = t_timers.hover;
    if (h.window && h.due_ms <= now && matches(h.window, msg::mouse_hover, filter, lo, hi))
    {
        const Point at = cursor_pos();
        uintptr_t mk = 0;
        if (key_state(key::l_button) < 0)
            mk |= mk::l_button;
        if (key_state(key::r_button) < 0)
            mk |= mk::r_button;
        message =
            Message{h.window, msg::mouse_hover, mk, pack_point(to_client(h.window, at)), uint32_t(now), at};
        // A hover is reported once, then has to be armed again.
        if (take == Take::remove)
            h = Hover{};
        return true;
    }
    Timer* first = nullptr;
    // The earliest due timer wins, and of two due together the one with the lower order.
    for (Timer& t : t_timers.timers)
    {
        if (t.due_ms > now || !matches(t.window, t.code, filter, lo, hi))
            continue;
        if (!first || t.due_ms < first->due_ms || (t.due_ms == first->due_ms && t.order < first->order))
            first = &t;
    }
    if (!first)
        return false;
    message = Message{first->window, first->code, first->id, 0, uint32_t(now), cursor_pos()};
    // Counted from now, so missed periods are not made up: a timer of period 100, due at 100 and
    // taken at 350, is next due at 450.
    if (take == Take::remove)
        first->due_ms = now + first->period_ms;
    return true;
}

// Empty when nothing is pending; the time may already be past.
std::optional<uint64_t> next_due()
{
    std::optional<uint64_t> due;
    for (const Timer& t : t_timers.timers)
        if (!due || t.due_ms < *due)
            due = t.due_ms;
    const Hover& h = t_timers.hover;
    if (h.window && (!due || h.due_ms < *due))
        due = h.due_ms;
    return due;
}

void forget_timers(WindowId window)
{
    auto& timers = t_timers.timers;
    const auto before = timers.size();
    std::erase_if(timers, [&](const Timer& t) { return t.window == window; });
    // The shared table is locked only if this thread had timers for the window.
    if (timers.size() != before)
    {
        std::unique_lock lock(table_mutex());
        std::erase_if(board().timers, [&](const auto& n) { return n.window == window; });
    }
    cancel_hover(window);
}

bool set_timer_of(WindowId window, uintptr_t id, uint32_t period_ms, uint32_t code)
{
    if (!own_record(window))
        return false;
    // A period of 0 would make the timer due at every retrieval.
    const uint32_t period = std::max(period_ms, min_timer_period_ms);
    const uint64_t due = clock::now_ms() + period;
    auto& timers = t_timers.timers;
    auto it = std::find_if(timers.begin(), timers.end(),
                           [&](const Timer& t) { return t.window == window && t.id == id && t.code == code; });
    if (it == timers.end())
    {
        timers.push_back(Timer{window, id, period, due, t_timers.next_order++, code});
        // push_back may move the elements, so the iterator is taken afresh.
        it = timers.end() - 1;
    }
    else
    {
        // Setting a timer again restarts its period but keeps its order.
        it->period_ms = period;
        it->due_ms = due;
    }
    if (code == msg::timer)
        note(&*it, window, id);
    return true;
}

bool kill_timer_of(WindowId window, uintptr_t id, uint32_t code)
{
    auto& timers = t_timers.timers;
    auto it = std::find_if(timers.begin(), timers.end(),
                           [&](const Timer& t) { return t.window == window && t.id == id && t.code == code; });
    if (it == timers.end())
        return false;
    timers.erase(it);
    if (code == msg::timer)
        note(nullptr, window, id);
    return true;
}

void reset_timers()
{
    t_timers = ThreadTimers{};
    set_clock(0);
}

void arm_hover(WindowId window, uint32_t hover_ms)
{
    // Replaces any hover armed before, even for another window.
    t_timers.hover = Hover{window, hover_ms, clock::now_ms() + hover_ms};
}

void rest_hover(WindowId window)
{
    Hover& h = t_timers.hover;
    // Armed with 400 at time 1000, a hover is due at 1400; a call at 1300 moves it to 1700.
    if (h.window == window)
        h.due_ms = clock::now_ms() + h.hover_ms;
}

void cancel_hover(WindowId window)
{
    if (window && t_timers.hover.window == window)
        t_timers.hover = Hover{};
}

} // namespace detail

bool set_timer(WindowId window, uintptr_t id, uint32_t period_ms)
{
    return detail::set_timer_of(window, id, period_ms, msg::timer);
}

bool kill_timer(WindowId window, uintptr_t id)
{
    return detail::kill_timer_of(window, id, msg::timer);
}

size_t timer_count()
{
    std::unique_lock lock(detail::table_mutex());
    return detail::board().timers.size();
}

} // namespace ws
