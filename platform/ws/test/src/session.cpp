/*
 * Gives a test a window system with known state and tears it down afterwards. The Session
 * constructor sets the clock to 0, installs its own responder and a headless backend; the
 * destructor reports script problems, destroys the windows and resets the process-wide tables.
 * Time moves when the test calls advance(), which stops at each due moment on the way. Message
 * spies work beside this: one dispatch observer is shared by all of them and copies matching
 * messages into each spy's state.
 */
#include "detail.h"
#include "gdi_state.h"
#include "menu_state.h"
#include "scroll_state.h"
#include "session_access.h"
#include "window_state.h"
#include "ws/backend.h"
#include "ws/queue.h"
#include "ws/test.h"
#include "ws/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace ws::test
{

// The window and codes are set before the state is published and not changed afterwards, so they
// are read without the lock; the mutex guards seen.
struct MessageSpy::State
{
    WindowId window;
    std::vector<uint32_t> codes;
    mutable std::mutex mutex;
    std::vector<Message> seen;
};

namespace
{

constexpr uint32_t kSendWatchdogMs = 10000;

// Before any fontconfig use: the project's font set, the same everywhere.
const bool kFontsPinned = setenv("FONTCONFIG_FILE", WS_FONTS_CONF, 1) == 0;

// Before the first EGL call: Mesa's software renderer on every machine, so
// GL pixels are the same with or without a graphics card.
const bool kGlPinned = setenv("__EGL_VENDOR_LIBRARY_FILENAMES", WS_MESA_EGL_VENDOR, 1) == 0 &&
                       setenv("GALLIUM_DRIVER", "llvmpipe", 1) == 0 &&
                       setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1) == 0;

struct Spies
{
    std::mutex mutex;
    std::vector<std::shared_ptr<MessageSpy::State>> active;
};

Spies& spies()
{
    // Allocated once and never freed, so it stays usable while other static objects are destroyed.
    static Spies* instance = new Spies;
    return *instance;
}

void observe(const Message& message, bool)
{
    // The list is copied so that its lock is not held while messages are recorded. The shared
    // pointers keep a state alive even if its spy is destroyed meanwhile.
    std::vector<std::shared_ptr<MessageSpy::State>> active;
    {
        std::lock_guard lock(spies().mutex);
        active = spies().active;
    }
    for (const auto& spy : active)
    {
        if (spy->window != message.window ||
            std::find(spy->codes.begin(), spy->codes.end(), message.code) == spy->codes.end())
            continue;
        std::lock_guard lock(spy->mutex);
        spy->seen.push_back(message);
    }
}

void destroy_own_windows()
{
    // Top-level windows of this thread take their children and owned windows
    // with them; repeat until none is left.
    for (;;)
    {
        const std::vector<WindowId> windows = detail::own_top_levels();
        if (windows.empty())
            return;
        for (WindowId w : windows)
            destroy_window(w);
    }
}

} // namespace

Session*& current_session()
{
    // Returned by reference because the Session constructor and destructor assign through it.
    static Session* instance = nullptr;
    return instance;
}

Session::Session(Options options) : m_options(options)
{
    current_session() = this;
    // The variables are set during static initialization, before a test can record a failure, so
    // the result is reported here.
    if (!kFontsPinned)
        ADD_FAILURE() << "ws session: FONTCONFIG_FILE not set";
    if (!kGlPinned)
        ADD_FAILURE() << "ws session: software GL not pinned";
    detail::set_clock(0);
    set_responder(&m_responder);
    HeadlessOptions headless;
    headless.idle_grace_ms = options.idle_grace_ms;
    headless.screen = options.screen;
    use_backend(make_headless_backend(headless));
    detail::set_send_watchdog(kSendWatchdogMs);
}

Session::~Session()
{
    // Problems are collected before the windows go, so requests raised during teardown are not
    // among them.
    if (m_options.strict)
        for (const std::string& problem : m_responder.problems())
            ADD_FAILURE() << "ws session: " << problem;
    // Windows go first, while their classes, the queue and the backend still exist for the
    // messages that destruction sends. The responder is reset before the member it points to dies.
    destroy_own_windows();
    detail::clear_current_queue();
    detail::reset_classes();
    detail::reset_clipboard();
    detail::reset_input();
    detail::reset_timers();
    detail::reset_board();
    detail::reset_cursors();
    detail::reset_responder();
    detail::reset_menus();
    detail::reset_scroll_bars();
    detail::reset_dcs();
    detail::reset_objects();
    detail::reset_private_fonts();
    detail::set_send_watchdog(0);
    use_backend(nullptr);
    current_session() = nullptr;
}

void Session::pump()
{
    ws::pump();
}

void Session::advance(uint32_t ms)
{
    // Jumping straight to the target would run all timers at the final time. With the clock at 0
    // and work due at 30 and 60, advance(100) pumps at 0, 30, 60 and 100.
    const uint64_t target = detail::virtual_clock() + ms;
    ws::pump();
    for (;;)
    {
        const std::optional<uint64_t> due = detail::next_due();
        // Nothing due now is left after a pump, unless nobody retrieves it.
        if (!due || *due > target || *due <= detail::virtual_clock())
            break;
        detail::set_clock(*due);
        ws::pump();
    }
    detail::set_clock(target);
    ws::pump();
}

bool Session::pump_until(const std::function<bool()>& done, uint32_t real_ms)
{
    return run_until(done, real_ms);
}

std::string dump_tree()
{
    return detail::dump_tree();
}

MessageSpy::MessageSpy(WindowId window, std::vector<uint32_t> codes) : m_state(std::make_shared<State>())
{
    m_state->window = window;
    m_state->codes = std::move(codes);
    std::lock_guard lock(spies().mutex);
    // The observer is installed with the first spy and removed with the last, both under the lock
    // that guards the list.
    if (spies().active.empty())
        set_dispatch_observer(observe);
    spies().active.push_back(m_state);
}

MessageSpy::~MessageSpy()
{
    std::lock_guard lock(spies().mutex);
    std::erase(spies().active, m_state);
    if (spies().active.empty())
        set_dispatch_observer(nullptr);
}

std::vector<Message> MessageSpy::seen() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->seen;
}

} // namespace ws::test

namespace ws::clipboard::test
{

void hold_open_elsewhere(bool held)
{
    detail::hold_clipboard_elsewhere(held);
}

} // namespace ws::clipboard::test
