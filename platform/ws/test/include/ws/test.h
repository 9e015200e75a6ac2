#pragma once

#include "ws/controls.h"
#include "ws/input.h"
#include "ws/responder.h"
#include "ws/scripted_responder.h"
#include "ws/types.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Test driver of the window system; linked only by tests.
namespace ws::test
{

struct Options
{
    // Drivers pump after injecting; capture pumps first.
    bool auto_pump = true;
    // Tear-down fails the test on an unscripted request or an unmet
    // expectation of the responder.
    bool strict = true;
    Rect screen{0, 0, 1920, 1080};
    // Real time a waiting thread gives workers before it counts as starved.
    uint32_t idle_grace_ms = 2000;
};

// One per test, on the test's main thread. Installs a headless backend with
// the virtual clock at 0, the scripted responder and a 10 s watchdog on
// cross-thread sends (abort with a diagnostic instead of hanging). Its
// tear-down destroys the windows the thread left, drops its queued messages
// and input, clears the class registry, timers, focus, capture, cursors and
// the clipboard, and in strict mode fails the test on what the responder
// reports.
class Session
{
public:
    explicit Session(Options options = {});
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Dispatches what is queued for the calling thread.
    void pump();
    // Pumps until `done` or `real_ms` of real time; false on time-out.
    bool pump_until(const std::function<bool()>& done, uint32_t real_ms);
    // Moves the virtual clock from due time to due time, pumping at each.
    void advance(uint32_t ms);
    ScriptedResponder& responder() { return m_responder; }
    const Options& options() const { return m_options; }

private:
    Options m_options;
    ScriptedResponder m_responder;
};

// A shown, active top-level window without frame (client = outer).
WindowId make_host_window(Rect outer, std::string title = "host");

// Mouse driver in the client coordinates of one window.
class Pointer
{
public:
    explicit Pointer(WindowId relative_to) : m_window(relative_to) {}
    Pointer& move_to(Point client);
    Pointer& move_by(int dx, int dy);
    Pointer& press(input::Button button = input::Button::left);
    Pointer& release(input::Button button = input::Button::left);
    Pointer& click(input::Button button = input::Button::left);
    Pointer& double_click();
    Pointer& wheel(int notches);

private:
    WindowId m_window;
};

// Modifiers of key().
constexpr uint32_t mod_shift = 1;
constexpr uint32_t mod_ctrl = 2;
constexpr uint32_t mod_alt = 4;
// Key down and up with the modifiers held around them.
void key(uint8_t vk, uint32_t mods = 0);
// Each character as its key on the US layout.
void type(std::string_view text);

class Image
{
public:
    int w = 0;
    int h = 0;
    // Un-premultiplied 0xAARRGGBB.
    uint32_t argb(int x, int y) const;
    bool write_png(const std::string& path) const;

    // Premultiplied, as cairo keeps it.
    std::vector<uint32_t> pixels;
};

// The window's client area as its top-level store shows it; empty without
// a store.
Image capture(WindowId window);
// Compares with a golden PNG: at most `max_bad` pixels with a channel off
// by more than `max_delta`. On a mismatch it writes <name>.actual.png and
// <name>.diff.png under $WS_ARTIFACT_DIR (default: the build tree).
bool matches_png(const Image& image, const std::string& golden, int max_delta, int max_bad);
std::string artifact_dir();

// sys_command sc::close, as the close box would.
void close(WindowId window);
CursorId current_cursor();
// A "tooltips_class32" window's state (valid false for anything else).
TooltipState tooltip(WindowId window);

// The calling thread's windows, indented by depth, with class, title,
// styles, rectangle and thread; other threads' windows with class and thread
// only (their threads change the rest unlocked); then focus, active window,
// capture and timers.
std::string dump_tree();

// Records the messages of the given codes that reach a window's procedure
// (dispatched or sent), on whatever thread they are handled.
class MessageSpy
{
public:
    MessageSpy(WindowId window, std::vector<uint32_t> codes);
    ~MessageSpy();
    MessageSpy(const MessageSpy&) = delete;
    MessageSpy& operator=(const MessageSpy&) = delete;

    std::vector<Message> seen() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

} // namespace ws::test

namespace ws::clipboard::test
{

// Simulates another program holding the clipboard open: every opening
// fails until it is released. A Session's tear-down releases it.
void hold_open_elsewhere(bool held);

} // namespace ws::clipboard::test
