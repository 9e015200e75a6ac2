#pragma once

#include "ws/types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Test driver of the window system; linked only by tests.
namespace ws::test
{

struct Options
{
    bool auto_pump = true;
    bool strict = true;
    Rect screen{0, 0, 1920, 1080};
    // Real time a waiting thread gives workers before it counts as starved.
    uint32_t idle_grace_ms = 2000;
};

// One per test, on the test's main thread. Installs a headless backend and
// a 10 s watchdog on cross-thread sends (abort with a diagnostic instead of
// hanging). Its tear-down destroys the windows the thread left, drops its
// queued messages, clears the class registry and forgets the clipboard's
// formats and blocks.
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

private:
    Options m_options;
};

// The calling thread's windows, indented by depth, with class, title,
// styles, rectangle and thread; other threads' windows with class and thread
// only (their threads change the rest unlocked).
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
