/*
 * Turns injected mouse and key events into window messages. The functions in input put raw events
 * on one queue shared by all threads and wake the threads likely to want them. No target is chosen
 * at that point: take_input resolves the front event when a thread asks for messages, using the
 * capture, window positions and focus of that moment. Key state is kept twice, once globally as of
 * injection and once per thread as of retrieval.
 */
#include "ws/input.h"
#include "detail.h"
#include "platform/threads.h"
#include "window_state.h"
#include "ws/codes.h"
#include "ws/queue.h"
#include "ws/timer.h"
#include "ws/window.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>

namespace ws
{
namespace
{

using detail::WindowRecord;

constexpr uint64_t kDoubleClickMs = 500;
constexpr int kDoubleClickBox = 4;

// An event as injected, with no window yet. Which fields count depends on kind.
struct Raw
{
    enum class Kind
    {
        move,
        button,
        wheel,
        key,
    } kind = Kind::move;
    // Lets take_input recognise the front event after it has let go of the lock.
    uint64_t serial = 0;
    Point at;
    input::Button button = input::Button::left;
    bool down = false;
    int delta = 0;
    uint8_t vk = 0;
    // Buttons and modifiers at the time of injection, so a late retrieval still reports them as
    // they were.
    uintptr_t mk = 0;
    uint64_t time = 0;
};

// Shared by injecting and retrieving threads, under mutex. In async, as in ThreadInput::keys, bit
// 0x80 means down and bit 0x01 flips with each new press.
struct Global
{
    std::mutex mutex;
    std::deque<Raw> queue;
    uint64_t next_serial = 1;
    std::array<uint8_t, 256> async{};
    Point cursor;
};

Global& global()
{
    static Global* instance = new Global;
    return *instance;
}

// The last press, which the next one is compared with to detect a double click.
struct Click
{
    WindowId window = nullptr;
    input::Button button = input::Button::left;
    uint64_t time = 0;
    Point at;
};

// Owner-thread state of the pointer and keys.
struct ThreadInput
{
    std::array<uint8_t, 256> keys{};
    // The window the pointer was last delivered to. leave_window is the one that asked through
    // track_mouse to be told when the pointer leaves.
    WindowId over = nullptr;
    WindowId leave_window = nullptr;
    Click last;
};
thread_local ThreadInput t_input;

uint8_t button_vk(input::Button b)
{
    switch (b)
    {
    case input::Button::left:
        return key::l_button;
    case input::Button::right:
        return key::r_button;
    case input::Button::middle:
        return key::m_button;
    case input::Button::x1:
        return key::x_button1;
    case input::Button::x2:
        return key::x_button2;
    }
    return 0;
}

// Under the global lock.
uintptr_t mk_flags(const std::array<uint8_t, 256>& k)
{
    uintptr_t mk = 0;
    if (k[key::l_button] & 0x80)
        mk |= mk::l_button;
    if (k[key::r_button] & 0x80)
        mk |= mk::r_button;
    if (k[key::m_button] & 0x80)
        mk |= mk::m_button;
    if (k[key::x_button1] & 0x80)
        mk |= mk::x_button1;
    if (k[key::x_button2] & 0x80)
        mk |= mk::x_button2;
    if (k[key::shift] & 0x80)
        mk |= mk::shift;
    if (k[key::control] & 0x80)
        mk |= mk::control;
    return mk;
}

// The toggle bit changes only on a fresh press, not on a repeated one. From 0x00, a press gives
// 0x81, a repeat keeps 0x81, the release gives 0x01, the next press 0x80 and its release 0x00.
void press(std::array<uint8_t, 256>& k, uint8_t vk, bool down)
{
    auto apply = [&](uint8_t code)
    {
        if (down)
        {
            if (!(k[code] & 0x80))
                k[code] ^= 0x01;
            k[code] |= 0x80;
        }
        else
        {
            k[code] &= uint8_t(~0x80);
        }
    };
    apply(vk);
    // The general shift and control codes also move their left-hand variants, so both report the
    // same state.
    if (vk == key::shift)
        apply(key::l_shift);
    if (vk == key::control)
        apply(key::l_control);
}

// All under one lock, so serials follow queue order. Key state changes before mk is taken: a
// button press carries its own button in mk, and the release no longer does.
void queue_raw(Raw raw, uint8_t vk_pressed, bool down)
{
    Global& g = global();
    std::lock_guard lock(g.mutex);
    if (vk_pressed)
        press(g.async, vk_pressed, down);
    raw.serial = g.next_serial++;
    raw.mk = mk_flags(g.async);
    raw.time = clock::now_ms();
    if (raw.kind != Raw::Kind::key)
        raw.at = g.cursor;
    g.queue.push_back(raw);
}

// Input may come from any thread: wake the threads likely to take it, the
// one holding the capture and the one with the window activated last.
void wake_takers()
{
    // Window ids are gathered under the table lock, and the queues are signalled only after it is
    // released.
    std::vector<WindowId> windows;
    {
        std::shared_lock lock(detail::table_mutex());
        const detail::Board& b = detail::board();
        windows.push_back(b.capture);
        if (auto it = b.threads.find(b.foreground); it != b.threads.end())
            windows.push_back(it->second.active);
    }
    for (WindowId w : windows)
    {
        std::shared_ptr<detail::Queue> queue = detail::queue_of(w);
        // Either window may be missing, and the calling thread needs no wake-up from itself.
        if (!queue || queue->m_id == platform::threads::current_id())
            continue;
        {
            std::lock_guard lock(queue->mutex);
            // The count changes under the queue's mutex and before the notification, so a waiter
            // that tests it under that mutex cannot miss the arrival.
            ++queue->arrivals;
            queue->changed.notify_all();
        }
        detail::backend()->wake(queue->m_id);
    }
}

// Walks a window and its children, top first, for the one that takes the
// point; the window itself is asked last. Null when every candidate is
// transparent.
WindowRecord* hit(WindowRecord& r, Point screen, intptr_t& code)
{
    // A copy, because the recursion sends nc_hit_test to window procedures, which may change the
    // list during the walk.
    const std::vector<WindowRecord*> children = r.children;
    for (WindowRecord* child : children)
    {
        if (!(child->style & styles::visible) || (child->style & styles::disabled) || !is_window(child->id))
            continue;
        if (!detail::contains(window_rect(child->id), screen))
            continue;
        // A child whose whole subtree is transparent gives null, and the walk goes on to the
        // sibling below it.
        if (WindowRecord* found = hit(*child, screen, code))
            return found;
    }
    if (!is_window(r.id))
        return nullptr;
    code = send(r.id, msg::nc_hit_test, 0, detail::pack_point(screen)).value;
    // Looked up again because the procedure that answered may have destroyed its own window.
    return code == ht::transparent ? nullptr : detail::own_record(r.id);
}

// Relies on the codes for down, up and double click following each other for each button: a second
// left press gives l_button_down + 2. Both x buttons share one set of codes, and resolve_mouse
// tells them apart in p1.
uint32_t button_code(input::Button b, bool down, bool twice)
{
    const int step = twice ? 2 : down ? 0 : 1;
    switch (b)
    {
    case input::Button::left:
        return msg::l_button_down + step;
    case input::Button::right:
        return msg::r_button_down + step;
    case input::Button::middle:
        return msg::m_button_down + step;
    default:
        return msg::x_button_down + step;
    }
}

// A null filter accepts any window, and a range of 0 to 0 accepts any code.
bool matches(const Message& m, WindowId filter, uint32_t lo, uint32_t hi)
{
    if (filter && m.window != filter)
        return false;
    return (lo == 0 && hi == 0) || (m.code >= lo && m.code <= hi);
}

// With none the event stays queued for another thread, while drop removes it for good.
enum class Outcome
{
    none, // nothing for this thread now
    drop, // the event goes nowhere
    ready,
};

struct Resolved
{
    Message message;
    bool captured = false;
    intptr_t hit = ht::client;
    bool double_click = false;
};

// Finds the target window and builds its message without changing input state. A capture wins over
// position. The hit test sends messages, so this must not be called with the global lock held.
Outcome resolve_mouse(const Raw& raw, Resolved& out)
{
    const ThreadId me = platform::threads::current_id();
    WindowId captured_by = nullptr;
    ThreadId capture_thread = 0;
    {
        std::shared_lock lock(detail::table_mutex());
        captured_by = detail::board().capture;
        capture_thread = detail::board().capture_thread;
    }
    WindowRecord* target = nullptr;
    if (captured_by)
    {
        // The capture belongs to another thread, which has to take the event itself.
        if (capture_thread != me)
            return Outcome::none;
        target = detail::own_record(captured_by);
        if (!target)
            return Outcome::drop;
        out.captured = true;
    }
    else
    {
        std::vector<detail::TopEntry> tops = detail::top_levels();
        bool found_top = false;
        for (const detail::TopEntry& e : tops)
        {
            if (!e.visible || !detail::contains(e.rect, raw.at))
                continue;
            // Another thread's window lies under the pointer. If nothing of ours was above it, the
            // event is left for that thread; if one of our windows was there but transparent, the
            // event is dropped and not passed across threads.
            if (e.thread != me)
                return found_top ? Outcome::drop : Outcome::none;
            found_top = true;
            if (!e.enabled)
            {
                std::fprintf(stderr, "ws: input to %p blocked_by_modal\n", static_cast<void*>(e.window));
                return Outcome::drop;
            }
            WindowRecord* top = detail::own_record(e.window);
            // When this window and its children are all transparent, the search continues with the
            // next top-level window.
            if (top && (target = hit(*top, raw.at, out.hit)))
                break;
        }
        if (!target)
            return Outcome::drop;
    }
    Message& m = out.message;
    m.window = target->id;
    m.time_ms = uint32_t(raw.time);
    m.cursor = raw.at;
    const bool client = out.captured || out.hit == ht::client;
    const Point local = to_client(target->id, raw.at);
    // Moves become mouse_move in client coordinates whatever the hit code, so a point on the frame
    // can give negative values.
    if (raw.kind == Raw::Kind::move)
    {
        m.code = msg::mouse_move;
        m.p1 = raw.mk;
        m.p2 = detail::pack_point(local);
        return Outcome::ready;
    }
    // Outside the client area a left press reports the hit code and screen coordinates, and its
    // release produces no message. Other buttons continue below as client messages.
    if (!client && raw.button == input::Button::left)
    {
        if (!raw.down)
            return Outcome::drop;
        m.code = msg::nc_l_button_down;
        m.p1 = uintptr_t(out.hit);
        m.p2 = detail::pack_point(raw.at);
        return Outcome::ready;
    }
    // Only classes with the double_clicks style get double clicks. The same button on the same
    // window counts when it comes within 500 ms and 4 pixels each way: 300 ms and 3 pixels
    // qualify, 600 ms does not.
    if (raw.down && (target->window_class->desc.class_style & cs::double_clicks))
    {
        const Click& last = t_input.last;
        out.double_click = last.window == target->id && last.button == raw.button &&
                           raw.time - last.time <= kDoubleClickMs &&
                           std::abs(raw.at.x - last.at.x) <= kDoubleClickBox &&
                           std::abs(raw.at.y - last.at.y) <= kDoubleClickBox;
    }
    m.code = button_code(raw.button, raw.down, out.double_click);
    m.p1 = raw.mk;
    // The high word of p1 names the x button: 0x10000 for x1 and 0x20000 for x2.
    if (raw.button == input::Button::x1 || raw.button == input::Button::x2)
        m.p1 |= uintptr_t(raw.button == input::Button::x1 ? 1 : 2) << 16;
    m.p2 = detail::pack_point(local);
    return Outcome::ready;
}

// Handles keys and also the wheel, which therefore goes to the focused window and not to the one
// under the pointer. Without a focus the active window gets it.
Outcome resolve_key(const Raw& raw, Resolved& out)
{
    ThreadId foreground;
    {
        std::shared_lock lock(detail::table_mutex());
        foreground = detail::board().foreground;
    }
    // Events wait while another thread is in the foreground, but are dropped when no thread is, as
    // nobody would ever collect them.
    if (foreground != platform::threads::current_id())
        return foreground ? Outcome::none : Outcome::drop;
    WindowId target = focus();
    if (!target)
        target = active();
    if (!target)
        return Outcome::drop;
    Message& m = out.message;
    m.window = target;
    m.time_ms = uint32_t(raw.time);
    m.cursor = cursor_pos();
    if (raw.kind == Raw::Kind::wheel)
    {
        m.code = msg::mouse_wheel;
        // The delta travels as a signed 16-bit value in the high word: -120 becomes 0xFF880000
        // with the mk flags below it.
        m.p1 = (raw.mk & 0xFFFF) | uintptr_t(uint16_t(int16_t(raw.delta))) << 16;
        m.p2 = detail::pack_point(raw.at);
    }
    else
    {
        m.code = raw.down ? msg::key_down : msg::key_up;
        m.p1 = raw.vk;
        // A press carries 1; a release also sets the two top bits, giving 0xC0000001.
        m.p2 = raw.down ? 1 : intptr_t(1 | 0xC0000000u);
    }
    return Outcome::ready;
}

// The pointer is now over `target`: the window it left gets mouse_leave
// when it tracks leaving, and its hover ends.
void leave_to(WindowId target)
{
    if (t_input.over == target)
        return;
    const WindowId old = t_input.over;
    // Both fields are updated before mouse_leave is sent, so the receiving procedure sees the new
    // state and can call track_mouse again. Tracking ends after one leave.
    t_input.over = target;
    if (old && old == t_input.leave_window)
    {
        t_input.leave_window = nullptr;
        send(old, msg::mouse_leave, 0, 0);
    }
    detail::cancel_hover(old);
}

// Leave, set_cursor and activation that come with a retrieved mouse event.
void deliver_mouse(const Raw& raw, const Resolved& r)
{
    // Runs once for an event, after take_input has removed it. With a capture, hover changes and
    // set_cursor are skipped, because the pointer may be over a different window.
    const WindowId target = r.message.window;
    if (!r.captured)
        leave_to(target);
    if (raw.kind == Raw::Kind::move)
        detail::rest_hover(target);
    // The mouse_leave handler may have destroyed the target. The low word of p2 holds the hit
    // code, the high word the mouse message that follows.
    if (!r.captured && is_window(target))
        send(target, msg::set_cursor, reinterpret_cast<uintptr_t>(target),
             intptr_t(uint16_t(int16_t(r.hit))) | intptr_t(r.message.code) << 16);
    if (raw.kind == Raw::Kind::button)
    {
        press(t_input.keys, button_vk(raw.button), raw.down);
        if (raw.down)
        {
            // Cleared after a double click, so a third quick press starts a new pair and is not a
            // second double click.
            if (r.double_click)
                t_input.last = Click{};
            else
                t_input.last = Click{target, raw.button, raw.time, raw.at};
            // Looked up afresh since the set_cursor handler may have destroyed the window.
            // Activation happens before the caller receives the button message.
            if (WindowRecord* rec = detail::own_record(target))
            {
                WindowRecord& top = detail::top_of(*rec);
                if (active() != top.id)
                    activate(top.id);
            }
        }
    }
}

} // namespace

namespace detail
{

// Copies the front event, resolves it unlocked, then removes it if it is still in front. Only the
// front is considered, so an event meant for another thread or failing the filter holds back those
// behind it. Take::keep returns the message without removing the event or touching key, hover or
// activation state.
bool take_input(Message& message, WindowId filter, uint32_t lo, uint32_t hi, Take take)
{
    Global& g = global();
    for (;;)
    {
        Raw raw;
        {
            std::lock_guard lock(g.mutex);
            if (g.queue.empty())
                return false;
            raw = g.queue.front();
        }
        Resolved resolved;
        const Outcome outcome = raw.kind == Raw::Kind::key || raw.kind == Raw::Kind::wheel
                                    ? resolve_key(raw, resolved)
                                    : resolve_mouse(raw, resolved);
        if (outcome == Outcome::none)
            return false;
        if (outcome == Outcome::ready && !matches(resolved.message, filter, lo, hi))
            return false;
        if (outcome == Outcome::ready && take == Take::keep)
        {
            message = resolved.message;
            return true;
        }
        {
            std::lock_guard lock(g.mutex);
            // Resolving ran without the lock. If the front event has changed since, start over
            // with the new one.
            if (g.queue.empty() || g.queue.front().serial != raw.serial)
                continue; // another thread took it meanwhile
            g.queue.pop_front();
        }
        if (outcome == Outcome::drop)
        {
            // The pointer left every window of this thread.
            if (raw.kind == Raw::Kind::move && !resolved.captured)
                leave_to(nullptr);
            continue;
        }
        // The thread's key state moves only now, so key_state matches the messages retrieved so
        // far, not the events still queued.
        if (raw.kind == Raw::Kind::key)
            press(t_input.keys, raw.vk, raw.down);
        else if (raw.kind != Raw::Kind::wheel)
            deliver_mouse(raw, resolved);
        // Handlers called during delivery may have destroyed the target; its message is then
        // discarded.
        if (!is_window(resolved.message.window))
            continue;
        message = resolved.message;
        return true;
    }
}

// Clears every reference to the window from the calling thread's input state, so it has to run on
// the thread that owns the window.
void forget_pointer(WindowId window)
{
    if (t_input.over == window)
        t_input.over = nullptr;
    if (t_input.leave_window == window)
        t_input.leave_window = nullptr;
    if (t_input.last.window == window)
        t_input.last = Click{};
}

// next_serial keeps counting, so a take_input in progress cannot mistake a new event for the one
// it copied. Of the per-thread states only the caller's is reset.
void reset_input()
{
    Global& g = global();
    {
        std::lock_guard lock(g.mutex);
        g.queue.clear();
        g.async = {};
        g.cursor = {};
    }
    t_input = ThreadInput{};
}

// Returns 0 for a key that makes no character. Control with a letter gives 1 to 26, so control and
// A is 1, and control overrides shift. Shift and '1' picks index 1 of the digit string, '!'.
char key_char(uint8_t vk, bool shift, bool ctrl)
{
    if (vk >= 'A' && vk <= 'Z')
        return ctrl ? char(vk - 'A' + 1) : shift ? char(vk) : char(vk - 'A' + 'a');
    if (ctrl)
        return 0;
    if (vk >= '0' && vk <= '9')
        return shift ? ")!@#$%^&*("[vk - '0'] : char(vk);
    switch (vk)
    {
    case key::space:
        return ' ';
    case key::enter:
        return '\r';
    case key::tab:
        return '\t';
    case key::back:
        return '\b';
    case key::escape:
        return 27;
    default:
        break;
    }
    static constexpr struct
    {
        uint8_t vk;
        char plain, shifted;
    } punctuation[] = {
        {key::semicolon, ';', ':'},     {key::equals, '=', '+'},       {key::comma, ',', '<'},
        {key::minus, '-', '_'},         {key::period, '.', '>'},       {key::slash, '/', '?'},
        {key::grave, '`', '~'},         {key::open_bracket, '[', '{'}, {key::backslash, '\\', '|'},
        {key::close_bracket, ']', '}'}, {key::quote, '\'', '"'}};
    for (const auto& p : punctuation)
        if (p.vk == vk)
            return shift ? p.shifted : p.plain;
    return 0;
}

} // namespace detail

bool track_mouse(WindowId window, uint32_t flags, uint32_t hover_ms)
{
    if (!detail::own_record(window))
        return false;
    if (flags & track::cancel)
    {
        // Cancelling affects only what this window requested; a leave request by another window
        // stays.
        if ((flags & track::leave) && t_input.leave_window == window)
            t_input.leave_window = nullptr;
        if (flags & track::hover)
            detail::cancel_hover(window);
        return true;
    }
    if (flags & track::leave)
    {
        // The pointer is already elsewhere, so no later move would trigger the message; it is
        // posted at once.
        if (t_input.over != window)
            post(window, msg::mouse_leave, 0, 0);
        else
            t_input.leave_window = window;
    }
    // Both 0 and hover_default stand for 400 ms.
    if (flags & track::hover)
        detail::arm_hover(window, hover_ms == 0 || hover_ms == track::hover_default ? 400 : hover_ms);
    return true;
}

int16_t key_state(uint8_t vk)
{
    const uint8_t k = t_input.keys[vk];
    // A held key gives a negative result: 0x81 becomes 0xFF81, with the toggle in the lowest bit.
    // A released key with its toggle set gives 1.
    return int16_t(((k & 0x80) ? 0xFF80 : 0) | (k & 0x01));
}

// Unlike key_state, reads the shared state at injection, which may be ahead of the messages
// retrieved.
int16_t async_key_state(uint8_t vk)
{
    Global& g = global();
    std::lock_guard lock(g.mutex);
    const uint8_t k = g.async[vk];
    return int16_t(((k & 0x80) ? 0xFF80 : 0) | (k & 0x01));
}

// Inverse of key_char. Control characters map to letters, 3 to control and C, except those with a
// key of their own. '\n' is treated as enter, although key_char gives '\r' for that key.
std::optional<KeyScan> char_to_key(char c)
{
    const auto u = static_cast<unsigned char>(c);
    if (u >= 1 && u <= 26 && c != '\b' && c != '\t' && c != '\r' && c != '\n')
        return KeyScan{uint8_t('A' + u - 1), false, true};
    if (c == '\n')
        return KeyScan{key::enter, false, false};
    // Lower codes and the unshifted form win. The test against 0 keeps a null character from
    // matching the first key that makes no character.
    for (int vk = 1; vk < 256; ++vk)
        for (bool shift : {false, true})
            if (detail::key_char(uint8_t(vk), shift, false) == c && c != 0)
                return KeyScan{uint8_t(vk), shift, false};
    return std::nullopt;
}

Point cursor_pos()
{
    Global& g = global();
    std::lock_guard lock(g.mutex);
    return g.cursor;
}

void set_cursor_pos(Point screen)
{
    Global& g = global();
    std::lock_guard lock(g.mutex);
    g.cursor = screen;
}

namespace input
{

void mouse_move(Point screen)
{
    // Must come first: queue_raw stamps the event with the global cursor position.
    set_cursor_pos(screen);
    Raw raw;
    raw.kind = Raw::Kind::move;
    queue_raw(raw, 0, false);
    wake_takers();
}

void mouse_button(Button button, bool down)
{
    Raw raw;
    raw.kind = Raw::Kind::button;
    raw.button = button;
    raw.down = down;
    queue_raw(raw, button_vk(button), down);
    wake_takers();
}

void mouse_wheel(int delta)
{
    Raw raw;
    raw.kind = Raw::Kind::wheel;
    raw.delta = delta;
    queue_raw(raw, 0, false);
    wake_takers();
}

void key(uint8_t vk, bool down)
{
    Raw raw;
    raw.kind = Raw::Kind::key;
    raw.vk = vk;
    raw.down = down;
    queue_raw(raw, vk, down);
    wake_takers();
}

// Characters without a key are skipped. 'A' becomes shift down, key down, key up, shift up, so
// modifiers enclose the key. The modifier names need ws:: because the function key hides the
// namespace of that name here.
void text(std::string_view ascii)
{
    for (char c : ascii)
    {
        const std::optional<KeyScan> scan = char_to_key(c);
        if (!scan)
            continue;
        if (scan->shift)
            key(ws::key::shift, true);
        if (scan->ctrl)
            key(ws::key::control, true);
        key(scan->vk, true);
        key(scan->vk, false);
        if (scan->ctrl)
            key(ws::key::control, false);
        if (scan->shift)
            key(ws::key::shift, false);
    }
}

// Posted straight to the window, bypassing the raw queue and key state. The modifiers fill the low
// word of p2 and the key the next: modifiers 2 with key 0x41 give 0x410002.
void hot_key(WindowId window, int id, uint32_t modifiers, uint8_t vk)
{
    post(window, msg::hot_key, uintptr_t(id), intptr_t((modifiers & 0xFFFF) | uint32_t(vk) << 16));
}

} // namespace input
} // namespace ws
