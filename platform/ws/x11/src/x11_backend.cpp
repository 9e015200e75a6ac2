/*
 * Shows ws top-level windows on an X display and turns X events into ws input. install() opens the
 * connection, fills g_connection, sets g_installed and registers a presenter and a responder;
 * after that, calls that change windows take effect only on the installing thread. Window changes
 * arrive through top_level_changed(), which makes X windows on first need, and present() copies
 * backing stores into them. In the other direction wait() sleeps on the X socket and an eventfd,
 * while dispatch() feeds input, repaints exposed areas and posts close requests. The PNG grabs at
 * the end read pixels back from the root window.
 */
#include "platform/threads.h"
#include "presenter.h"
#include "presenter_responder.h"
#include "ws/backend.h"
#include "ws/codes.h"
#include "ws/cursor.h"
#include "ws/host.h"
#include "ws/input.h"
#include "ws/queue.h"
#include "ws/responder.h"
#include "ws/window.h"
#include "ws/x11.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <cairo-xlib.h>
#include <cairo.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

extern char* program_invocation_short_name;

namespace ws::x11
{
namespace
{

// Longest single wait, so that a thread never sleeps on a stale due time.
constexpr int kMaxWaitMs = 250;

// Written once, inside install(), before g_installed turns true; code on other threads must check
// that flag before reading it.
detail::Connection g_connection;
std::atomic<bool> g_installed{false};
// An eventfd that wake() writes and wait() polls, so that another thread can end the GUI thread's
// sleep.
int g_wake_fd = -1;

int OnXError(Display*, XErrorEvent*)
{
    // A window that went away between request and reply; nothing to do.
    return 0;
}

// Called by Xlib on a fatal I/O error and directly by wait() on a hang-up. _Exit skips static
// destructors and atexit handlers, which could otherwise make X calls on the dead connection.
[[noreturn]] int OnXConnectionLost(Display*)
{
    std::fprintf(stderr, "%s: the X display closed the connection\n", program_invocation_short_name);
    std::_Exit(1);
}

bool on_gui_thread()
{
    // The flag is tested first: its atomic store in install() comes after the thread id was
    // written, so a true flag guarantees a complete g_connection.
    return g_installed && platform::threads::current_id() == g_connection.thread;
}

// Maps a system cursor id to a glyph of the X cursor font. Several ids may share a glyph, as wait
// and app_starting do, and an id without a case gets the plain arrow.
unsigned int font_cursor_of(int system_id)
{
    switch (system_id)
    {
    case cursor_id::ibeam:
        return XC_xterm;
    case cursor_id::wait:
    case cursor_id::app_starting:
        return XC_watch;
    case cursor_id::cross:
        return XC_crosshair;
    case cursor_id::up_arrow:
        return XC_sb_up_arrow;
    case cursor_id::size_nwse:
        return XC_bottom_right_corner;
    case cursor_id::size_nesw:
        return XC_bottom_left_corner;
    case cursor_id::size_we:
        return XC_sb_h_double_arrow;
    case cursor_id::size_ns:
        return XC_sb_v_double_arrow;
    case cursor_id::size_all:
        return XC_fleur;
    case cursor_id::no:
        return XC_X_cursor;
    case cursor_id::hand:
        return XC_hand2;
    default:
        return XC_left_ptr;
    }
}

// Keeps one X window per top-level window that has been shown or was given a native child. The map
// m_shown is used without a lock, so methods that touch it must stay on the connection's thread.
class X11Presenter final : public Backend
{
public:
    // Reads g_connection.display, so install() has to fill the connection before it builds the
    // presenter.
    X11Presenter() : m_screen(DefaultScreen(g_connection.display))
    {
        Display* d = g_connection.display;
        m_root = RootWindow(d, m_screen);
        m_screen_rect = Rect{0, 0, DisplayWidth(d, m_screen), DisplayHeight(d, m_screen)};
    }

    ~X11Presenter() override
    {
        // forget() leaves emptied entries in the map; the map itself goes right after this body.
        for (auto& [id, shown] : m_shown)
            forget(shown);
    }

    uint64_t now_ms() override
    {
        // A steady clock keeps due times valid when the wall clock is set forward or back.
        return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count());
    }

    void wake(ThreadId thread) override
    {
        // Other threads sleep in their queue's wait_for_news(), not on this descriptor, so there
        // is nothing to write for them.
        if (thread != g_connection.thread)
            return;
        const uint64_t one = 1;
        // A full counter already wakes the thread.
        [[maybe_unused]] const ssize_t written = ::write(g_wake_fd, &one, sizeof one);
    }

    // Waits for news on the queue's thread, at most until the due time or kMaxWaitMs. A timed_out
    // result may therefore come before the due time, and the caller has to look at the clock
    // again.
    WaitOutcome wait(ThreadQueue& queue, std::optional<uint64_t> due_ms) override
    {
        const uint64_t now = now_ms();
        // The signed difference lets an overdue time clamp to zero instead of wrapping. With now
        // at 900, a due time of 1000 waits 100 ms, 500 waits 0 ms and 5000 waits 250 ms.
        const int timeout =
            due_ms ? int(std::clamp<int64_t>(int64_t(*due_ms) - int64_t(now), 0, kMaxWaitMs)) : kMaxWaitMs;
        if (queue.thread() != g_connection.thread)
            return queue.wait_for_news(uint32_t(timeout)) ? WaitOutcome::news : WaitOutcome::timed_out;
        // Xlib may have read events into its own queue already during an earlier request. The
        // socket would then look idle to poll(), so these events must be drained before sleeping.
        if (dispatch())
            return WaitOutcome::news;
        pollfd fds[2] = {{g_wake_fd, POLLIN, 0}, {ConnectionNumber(g_connection.display), POLLIN, 0}};
        // An interrupted poll leaves both revents at their initial zero, so the code below just
        // tries dispatch() and reports a time-out if nothing came.
        if (::poll(fds, 2, timeout) < 0 && errno != EINTR)
            return WaitOutcome::timed_out;
        bool woken = false;
        if (fds[0].revents & POLLIN)
        {
            uint64_t count = 0;
            // One read resets the eventfd counter to zero, so several wake() calls before it end
            // up as a single wake-up.
            woken = ::read(g_wake_fd, &count, sizeof count) == sizeof count;
        }
        // A server that went away leaves the socket hung up; Xlib only
        // notices on a round trip, which then ends the process.
        if (fds[1].revents & (POLLHUP | POLLERR))
            OnXConnectionLost(g_connection.display);
        // Runs after a wake-up or a time-out too, since events may have arrived meanwhile.
        const bool read_x = dispatch();
        // A readable socket without an event may be a reply, an error or a closed connection. The
        // round trip settles which; passing False keeps events that arrive during it in the queue
        // for the next dispatch().
        if ((fds[1].revents & POLLIN) && !read_x)
            XSync(g_connection.display, False);
        return woken || read_x ? WaitOutcome::news : WaitOutcome::timed_out;
    }

    // Mirrors a change of a ws window onto its X window. The X window is made lazily, so changes
    // to a window without one are dropped: create() reads the current position, size, title and
    // alpha when it is needed.
    void top_level_changed(WindowId window, TopChange change) override
    {
        if (!on_gui_thread())
            return;
        Display* d = g_connection.display;
        auto it = m_shown.find(window);
        switch (change)
        {
        case TopChange::created:
            return;
        case TopChange::shown:
            // The entry may exist already, either from an earlier show or because
            // create_native_child() made it first.
            if (it == m_shown.end())
                it = m_shown.emplace(window, create(window)).first;
            XMapRaised(d, it->second.xid);
            // present() draws only while this is set; Expose events then bring the content in
            // after the map.
            it->second.mapped = true;
            break;
        case TopChange::hidden:
            if (it == m_shown.end())
                return;
            XUnmapWindow(d, it->second.xid);
            it->second.mapped = false;
            break;
        case TopChange::moved:
        {
            if (it == m_shown.end())
                return;
            const Point at = to_screen(window, Point{0, 0});
            XMoveWindow(d, it->second.xid, at.x, at.y);
            break;
        }
        case TopChange::resized:
        {
            if (it == m_shown.end())
                return;
            // X rejects a zero width or height, so an empty client area becomes 1 by 1.
            const Rect c = client_rect(window);
            const int w = std::max(1, c.right);
            const int h = std::max(1, c.bottom);
            // The size hints pin minimum and maximum to the old size, so they are renewed before
            // the resize; a window manager could otherwise hold the window to the old limits.
            fix_size(it->second.xid, w, h);
            XResizeWindow(d, it->second.xid, unsigned(w), unsigned(h));
            // Cairo does not learn of the resize by itself and would go on clipping drawing to the
            // old size.
            cairo_xlib_surface_set_size(it->second.surface, w, h);
            break;
        }
        case TopChange::title:
            if (it == m_shown.end())
                return;
            set_title(it->second.xid, window);
            break;
        case TopChange::alpha:
            if (it == m_shown.end())
                return;
            set_opacity(it->second.xid, window);
            break;
        case TopChange::destroyed:
            if (it == m_shown.end())
                return;
            // The X resources are released first, because erasing the entry frees only the
            // bookkeeping.
            forget(it->second);
            m_shown.erase(it);
            break;
        }
        // Another client (a test, a screenshot) sees the change at once.
        XSync(d, False);
    }

    void present(WindowId top, Rect dirty) override
    {
        if (!on_gui_thread())
            return;
        const auto it = m_shown.find(top);
        // Nothing is lost by skipping an unmapped window: once it is mapped, the server sends
        // Expose and handle() copies from the backing store.
        if (it == m_shown.end() || !it->second.mapped)
            return;
        copy(top, it->second, dirty);
        // A flush sends the requests without waiting for the server, which keeps frequent repaints
        // cheaper than the XSync used for window changes.
        XFlush(g_connection.display);
    }

    void cursor_changed(CursorId cursor) override
    {
        if (!on_gui_thread())
            return;
        CursorInfo info;
        // A null cursor, or one whose info cannot be read, shows as the arrow.
        const int id = cursor && cursor_info(cursor, info) ? info.system_id : cursor_id::arrow;
        const unsigned int shape = font_cursor_of(id);
        // Font cursors are made once per glyph and reused, so repeated changes do not pile up
        // server resources.
        auto found = m_cursors.find(shape);
        if (found == m_cursors.end())
            found = m_cursors.emplace(shape, XCreateFontCursor(g_connection.display, shape)).first;
        // The new cursor goes to each shown window, not just the one under the pointer.
        for (auto& [window, shown] : m_shown)
            XDefineCursor(g_connection.display, shown.xid, found->second);
        XFlush(g_connection.display);
    }

    Rect virtual_screen() override { return m_screen_rect; }

    bool native_windows() override { return on_gui_thread(); }

    // Makes a mapped child window inside the top-level window for foreign code to draw in, and
    // returns its X id, or 0 off the GUI thread. The id stays valid until destroy_native_child()
    // or the end of the top-level window.
    unsigned long create_native_child(WindowId top, Rect area) override
    {
        if (!on_gui_thread())
            return 0;
        Display* d = g_connection.display;
        // An editor may open before its window is first shown.
        auto it = m_shown.find(top);
        // The new parent stays unmapped with mapped false; a later TopChange::shown finds this
        // entry and maps it, and the child becomes visible with it.
        if (it == m_shown.end())
            it = m_shown.emplace(top, create(top)).first;
        XSetWindowAttributes attributes{};
        attributes.background_pixel = BlackPixel(d, m_screen);
        // Input the foreign editor leaves unhandled stays out of our
        // pipeline.
        attributes.do_not_propagate_mask = KeyPressMask | KeyReleaseMask | ButtonPressMask |
                                           ButtonReleaseMask | PointerMotionMask | ButtonMotionMask;
        const ::Window child =
            XCreateWindow(d, it->second.xid, area.left, area.top, side(area.right - area.left),
                          side(area.bottom - area.top), 0, CopyFromParent, InputOutput, CopyFromParent,
                          CWBackPixel | CWDontPropagate, &attributes);
        if (!child)
            return 0;
        XMapWindow(d, child);
        // This list is how place_native_child() and destroy_native_child() recognise an id as one
        // made here.
        it->second.children.push_back(child);
        // The editor may use the id on a connection of its own at once.
        XSync(d, False);
        return child;
    }

    void place_native_child(unsigned long child, Rect area) override
    {
        // An id that is unknown, or whose top-level window has gone, is ignored, so a late call
        // cannot move some other X window.
        if (!on_gui_thread() || !holder_of(child))
            return;
        XMoveResizeWindow(g_connection.display, child, area.left, area.top, side(area.right - area.left),
                          side(area.bottom - area.top));
        XSync(g_connection.display, False);
    }

    void destroy_native_child(unsigned long child) override
    {
        if (!on_gui_thread())
            return;
        Shown* holder = holder_of(child);
        if (!holder)
            return;
        // Forgetting the id first makes a second destroy of it a no-op.
        std::erase(holder->children, ::Window(child));
        XDestroyWindow(g_connection.display, child);
        XSync(g_connection.display, False);
    }

    // Reads what arrived; true when anything did. Motion is coalesced: only
    // the last position before another event (or the end) enters the
    // pipeline, so a burst of motion never queues up.
    bool dispatch()
    {
        Display* d = g_connection.display;
        bool any = false;
        bool moved = false;
        Point motion{};
        // XPending flushes pending output and reads what is available without blocking, while
        // XNextEvent would block on an empty queue; the count check keeps this loop from sleeping.
        while (XPending(d) > 0)
        {
            XEvent event;
            XNextEvent(d, &event);
            any = true;
            if (event.type == MotionNotify)
            {
                // Motion for an X window that is no longer in the map is dropped, though it still
                // counts as something read.
                if (WindowId top = top_of(event.xmotion.window))
                {
                    motion = to_screen(top, Point{event.xmotion.x, event.xmotion.y});
                    moved = true;
                }
                continue;
            }
            // Held motion has to go in before the event that followed it. For motion to (1,1),
            // motion to (5,5) and a press, the pipeline sees one move to (5,5) and then the press.
            if (moved)
                move_to(motion);
            moved = false;
            handle(event);
        }
        if (moved)
            move_to(motion);
        return any;
    }

    // Returns 0 for a window that has no X window yet.
    unsigned long x_window(WindowId top) const
    {
        const auto it = m_shown.find(top);
        return it == m_shown.end() ? 0 : it->second.xid;
    }

private:
    struct Shown
    {
        ::Window xid = 0;
        // Owned by this entry and bound to xid; forget() releases both.
        cairo_surface_t* surface = nullptr;
        bool mapped = false;
        // Native children made for foreign editors; they go with the window.
        std::vector<::Window> children;
    };

    // Keeps a length valid for X, which refuses zero: left 10 and right 10 give 1, and a reversed
    // area gives 1 as well.
    static unsigned side(int length) { return unsigned(std::max(1, length)); }

    Shown* holder_of(unsigned long child)
    {
        for (auto& [window, shown] : m_shown)
            if (std::find(shown.children.begin(), shown.children.end(), ::Window(child)) !=
                shown.children.end())
                return &shown;
        return nullptr;
    }

    // Makes the X window from the ws window's current state but neither maps it nor enters it in
    // m_shown; the callers do that.
    Shown create(WindowId window)
    {
        Display* d = g_connection.display;
        const Rect c = client_rect(window);
        const int w = std::max(1, c.right);
        const int h = std::max(1, c.bottom);
        const Point at = to_screen(window, Point{0, 0});
        XSetWindowAttributes attributes{};
        attributes.background_pixel = BlackPixel(d, m_screen);
        attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                                KeyPressMask | KeyReleaseMask | StructureNotifyMask;
        // Popups without a caption (tooltips, menus) take no frame from a
        // window manager.
        const uint32_t s = style(window);
        // Every bit of the caption mask must be set to count as a caption. A popup without one
        // bypasses the window manager; a popup with a full caption is managed as usual.
        attributes.override_redirect = (s & styles::popup) && (s & styles::caption) != styles::caption;
        Shown shown;
        shown.xid =
            XCreateWindow(d, m_root, at.x, at.y, unsigned(w), unsigned(h), 0, CopyFromParent, InputOutput,
                          CopyFromParent, CWBackPixel | CWEventMask | CWOverrideRedirect, &attributes);
        // By announcing this protocol the window gets a close request as a ClientMessage. Without
        // it a window manager would typically cut the whole connection to close one window.
        Atom protocols[] = {g_connection.wm_delete};
        XSetWMProtocols(d, shown.xid, protocols, 1);
        fix_size(shown.xid, w, h);
        set_title(shown.xid, window);
        set_opacity(shown.xid, window);
        shown.surface = cairo_xlib_surface_create(d, shown.xid, DefaultVisual(d, m_screen), w, h);
        return shown;
    }

    void forget(Shown& shown)
    {
        // The surface goes before the window it draws on, since cairo may still need the drawable.
        // Destroying the X window takes its native children along.
        cairo_surface_destroy(shown.surface);
        XDestroyWindow(g_connection.display, shown.xid);
        shown = Shown{};
    }

    // The window keeps the ws window's size; a window manager is asked not
    // to change it.
    void fix_size(::Window xid, int w, int h)
    {
        XSizeHints* hints = XAllocSizeHints();
        hints->flags = PMinSize | PMaxSize | PPosition;
        // Equal minimum and maximum sizes are the conventional way to tell a window manager that a
        // window is not resizable.
        hints->min_width = hints->max_width = w;
        hints->min_height = hints->max_height = h;
        XSetWMNormalHints(g_connection.display, xid, hints);
        XFree(hints);
    }

    void set_title(::Window xid, WindowId window)
    {
        const std::string title = text(window);
        Display* d = g_connection.display;
        XStoreName(d, xid, title.c_str());
        // The older WM_NAME above does not say that its bytes are UTF-8, so the title is also
        // stored under the typed property that current window managers prefer. Its length is in
        // bytes, without the terminator.
        XChangeProperty(d, xid, g_connection.net_wm_name, g_connection.utf8, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(title.data()), int(title.size()));
    }

    void set_opacity(::Window xid, WindowId window)
    {
        // Multiplying repeats the 8-bit alpha in all four bytes, which scales it to the full
        // 32-bit range: 128 (0x80) becomes 0x80808080 and 255 becomes 0xFFFFFFFF. A window without
        // alpha counts as opaque.
        const unsigned long value = 0x01010101ul * alpha(window).value_or(255);
        // For format 32 Xlib reads an array of long, even where long has 64 bits, so the value
        // must not be narrowed to uint32_t.
        XChangeProperty(g_connection.display, xid, g_connection.opacity, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&value), 1);
    }

    // The backing store shows at the X window's origin, whatever size a
    // window manager gave it.
    void copy(WindowId top, Shown& shown, Rect area)
    {
        cairo_surface_t* store = backing_store(top);
        if (!store)
            return;
        cairo_t* cr = cairo_create(shown.surface);
        // SOURCE replaces the target pixels instead of blending the store over what was there
        // before.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, store, 0, 0);
        cairo_rectangle(cr, area.left, area.top, area.right - area.left, area.bottom - area.top);
        cairo_clip(cr);
        // The clip limits drawing to the requested area and this rectangle limits it to the store.
        // With a store 100 wide and an area reaching to 200, columns from 100 on keep what they
        // show.
        cairo_rectangle(cr, 0, 0, cairo_image_surface_get_width(store),
                        cairo_image_surface_get_height(store));
        cairo_fill(cr);
        cairo_destroy(cr);
        // backing_store() hands out a reference that has to be dropped here, or each copy would
        // leak one.
        cairo_surface_destroy(store);
        cairo_surface_flush(shown.surface);
    }

    // Finds only top-level X windows; a native child's id yields null, as does a window already
    // forgotten.
    WindowId top_of(::Window xid) const
    {
        for (const auto& [window, shown] : m_shown)
            if (shown.xid == xid)
                return window;
        return nullptr;
    }

    void move_to(Point screen)
    {
        // Repeated positions are dropped, which matters because button() calls this before each
        // press and release even when the pointer has not moved.
        if (m_pointer && m_pointer->x == screen.x && m_pointer->y == screen.y)
            return;
        m_pointer = screen;
        input::mouse_move(screen);
    }

    void handle(const XEvent& event)
    {
        switch (event.type)
        {
        case Expose:
            if (WindowId top = top_of(event.xexpose.window))
            {
                const XExposeEvent& e = event.xexpose;
                // top_of() has just found this key, so the lookup cannot insert an empty entry.
                // The event gives a width and height, while Rect wants right and bottom edges: x
                // 10 with width 30 ends at 40.
                copy(top, m_shown[top], Rect{e.x, e.y, e.x + e.width, e.y + e.height});
                XFlush(g_connection.display);
            }
            return;
        case ButtonPress:
        case ButtonRelease:
            if (WindowId top = top_of(event.xbutton.window))
                button(top, event.xbutton);
            return;
        case KeyPress:
        case KeyRelease:
        {
            XKeyEvent key_event = event.xkey;
            // Index 0 asks for the unshifted symbol, so a key maps to the same code with or
            // without Shift and its press and release match. Keys that key_of() does not map are
            // dropped.
            if (const std::optional<uint8_t> vk = detail::key_of(XLookupKeysym(&key_event, 0)))
                input::key(*vk, event.type == KeyPress);
            return;
        }
        case ClientMessage:
            // The first data word of a WM_PROTOCOLS message names the protocol; others than the
            // delete request are ignored.
            if (WindowId top = top_of(event.xclient.window);
                top && event.xclient.message_type == g_connection.wm_protocols &&
                Atom(event.xclient.data.l[0]) == g_connection.wm_delete)
                post(top, msg::sys_command, sc::close, 0);
            return;
        case MappingNotify:
        {
            XMappingEvent mapping = event.xmapping;
            // Xlib caches the keyboard layout; without the refresh, XLookupKeysym would go on
            // using the old one after a layout change.
            XRefreshKeyboardMapping(&mapping);
            return;
        }
        default:
            return;
        }
    }

    void button(WindowId top, const XButtonEvent& e)
    {
        // The position is updated first so that the click counts at the event's own point, even if
        // no motion event led there.
        move_to(to_screen(top, Point{e.x, e.y}));
        const bool down = e.type == ButtonPress;
        switch (e.button)
        {
        case Button1:
            input::mouse_button(input::Button::left, down);
            return;
        case Button2:
            input::mouse_button(input::Button::middle, down);
            return;
        case Button3:
            input::mouse_button(input::Button::right, down);
            return;
        case Button4:
        case Button5:
            // X reports a wheel notch as a press and a release of button 4 or 5. Counting just the
            // press gives one step per notch, 120 for button 4 and -120 for button 5.
            if (down)
                input::mouse_wheel(e.button == Button4 ? 120 : -120);
            return;
        default:
            return;
        }
    }

    const int m_screen;
    ::Window m_root = 0;
    Rect m_screen_rect;
    std::map<WindowId, Shown> m_shown;
    std::map<unsigned int, ::Cursor> m_cursors;
    // The last screen position passed on; empty until the first one, so that one always goes
    // through.
    std::optional<Point> m_pointer;
};

// Owned by the window system once installed; it lives until the process
// ends, as the connection does.
X11Presenter* g_presenter = nullptr;
PresenterResponder* g_responder = nullptr;

} // namespace

namespace detail
{

const Connection* connection()
{
    return g_installed ? &g_connection : nullptr;
}

} // namespace detail

// Makes the calling thread the GUI thread. A failure returns before g_installed is set, so a later
// call may try again; after a success, further calls fail. The error pointer may be null.
bool install(const char* display, std::string* error)
{
    static std::mutex once;
    std::lock_guard lock(once);
    if (g_installed)
    {
        if (error)
            *error = "the X11 presenter is installed already";
        return false;
    }
    // Has to come before the other Xlib calls, because it sets up the locking they use.
    XInitThreads();
    Display* d = XOpenDisplay(display);
    if (!d)
    {
        // With a null argument Xlib takes the name from DISPLAY, so the message names that value,
        // or an empty name if it is unset.
        const char* name = display ? display : std::getenv("DISPLAY");
        if (error)
            *error = std::string("cannot open the X display \"") + (name ? name : "") + "\"";
        return false;
    }
    // Nonblocking, so that neither a full counter in wake() nor an empty one in wait() can stall a
    // thread.
    g_wake_fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (g_wake_fd < 0)
    {
        XCloseDisplay(d);
        if (error)
            *error = "cannot make the presenter's wake-up descriptor";
        return false;
    }
    XSetErrorHandler(&OnXError);
    XSetIOErrorHandler(&OnXConnectionLost);
    g_connection.display = d;
    g_connection.thread = platform::threads::current_id();
    g_connection.wm_protocols = XInternAtom(d, "WM_PROTOCOLS", False);
    g_connection.wm_delete = XInternAtom(d, "WM_DELETE_WINDOW", False);
    g_connection.opacity = XInternAtom(d, "_NET_WM_WINDOW_OPACITY", False);
    g_connection.net_wm_name = XInternAtom(d, "_NET_WM_NAME", False);
    g_connection.utf8 = XInternAtom(d, "UTF8_STRING", False);
    // Publishes g_connection to the other threads, so the connection's fields must all be set
    // above this line.
    g_installed = true;
    auto presenter = std::make_unique<X11Presenter>();
    // The raw pointer is taken before ownership moves to the window system; dispatch_events() and
    // x_window() go through it.
    g_presenter = presenter.get();
    use_backend(std::move(presenter));
    g_responder = new PresenterResponder;
    set_responder(g_responder);
    return true;
}

bool installed()
{
    return g_installed;
}

// Handles what has arrived without waiting; on other threads, or before install(), it does
// nothing.
void dispatch_events()
{
    if (on_gui_thread())
        g_presenter->dispatch();
}

unsigned long x_window(WindowId top_level)
{
    return on_gui_thread() ? g_presenter->x_window(top_level) : 0;
}

namespace
{

// The root window's pixels in (x, y, w, h), clipped to the screen.
bool write_root_area(int x, int y, int w, int h, const std::string& path)
{
    Display* d = g_connection.display;
    const int screen = DefaultScreen(d);
    // Lets the server finish the drawing requests sent so far, so that they show in the picture.
    XSync(d, False);
    cairo_surface_t* root = cairo_xlib_surface_create(d, RootWindow(d, screen), DefaultVisual(d, screen),
                                                      DisplayWidth(d, screen), DisplayHeight(d, screen));
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::max(1, w), std::max(1, h));
    cairo_t* cr = cairo_create(image);
    // The offset brings root pixel (x, y) to the image's origin: with x 200 and y 100, root pixel
    // (200, 100) lands on (0, 0). Parts beyond the screen have no source and stay black.
    cairo_set_source_surface(cr, root, -x, -y);
    cairo_paint(cr);
    cairo_destroy(cr);
    const bool written = cairo_surface_write_to_png(image, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(image);
    cairo_surface_destroy(root);
    return written;
}

} // namespace

bool grab_root_png(const std::string& path)
{
    if (!g_installed)
        return false;
    Display* d = g_connection.display;
    const int screen = DefaultScreen(d);
    return write_root_area(0, 0, DisplayWidth(d, screen), DisplayHeight(d, screen), path);
}

bool grab_window_png(WindowId top_level, const std::string& path)
{
    // This lookup yields 0 off the GUI thread or for a window without an X window, and the grab
    // then fails.
    const ::Window xid = x_window(top_level);
    if (!xid)
        return false;
    Display* d = g_connection.display;
    XWindowAttributes attributes{};
    int x = 0, y = 0;
    ::Window child = 0;
    // A window manager may put the window inside a frame, which makes the attributes' x and y
    // relative to that frame. Translating the window's (0, 0) gives its true place on the root.
    if (!XGetWindowAttributes(d, xid, &attributes) ||
        !XTranslateCoordinates(d, xid, DefaultRootWindow(d), 0, 0, &x, &y, &child))
        return false;
    // The pixels come from the screen, so another window lying over this one appears in the
    // picture.
    return write_root_area(x, y, attributes.width, attributes.height, path);
}

} // namespace ws::x11
