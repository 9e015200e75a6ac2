#pragma once

#include "ws/types.h"

#include <cstddef>
#include <cstdint>
#include <functional>

// Per-thread message queues. Every thread that calls the window system gets
// a queue on first use; a window's messages are delivered only by the thread
// that created it. Window procedures never run under a lock of this layer.
//
// Retrieval order on a thread: incoming cross-thread sends (run, never
// returned), posted messages (FIFO, filtered; those of windows that died
// after posting are dropped), input, quit, paint, timer.

// Exported from libvandrel-ws.so, which host and plug-in share.
#pragma GCC visibility push(default)

namespace ws
{

// Any thread. Appends to the window's thread queue and wakes that thread.
// False when the window is invalid or its thread's queue has shut down.
bool post(WindowId window, uint32_t code, uintptr_t p1, intptr_t p2);

// Any thread. On the window's own thread the procedure is called directly.
// From another thread the caller blocks until the owner thread handles it
// in one of its retrieval calls, and meanwhile serves sends made to its own
// thread, so A -> B -> A sends nest instead of deadlocking. Not delivered
// when the window is invalid, dies first, or its thread ends first.
SendResult send(WindowId window, uint32_t code, uintptr_t p1, intptr_t p2);

enum class Take
{
    keep,
    remove,
};

// Owner-thread retrieval. A null filter takes every window; lo = hi = 0
// takes every code. Runs pending incoming sends first. False when nothing
// matches.
bool peek(Message& message, WindowId filter = {}, uint32_t lo = 0, uint32_t hi = 0, Take take = Take::remove);

// Like peek, waiting (see wait) until something matches. 0 when the message
// is quit, 1 otherwise.
int get(Message& message, WindowId filter = {}, uint32_t lo = 0, uint32_t hi = 0);

// Calls the target window's current procedure; 0 for a null or dead target.
intptr_t dispatch(const Message& message);

// Key translation arrives with input; for now nothing is translated.
bool translate(const Message& message);

// Blocks until something new arrives for the calling thread; what happens
// when nothing comes is the backend's policy (headless: see backend.h).
void wait();

// Quit is retrieved after the posted messages; get then returns 0.
void post_quit(int exit_code);

// peek + translate + dispatch until idle or `max` messages; returns how many
// were dispatched. A pending quit is left in place.
size_t pump(size_t max = SIZE_MAX);

// Pumps until `done` answers true (true) or `real_timeout_ms` of real time
// passed (false); sleeps on the queue in between.
bool run_until(const std::function<bool()>& done, uint32_t real_timeout_ms);

// Called on the dispatching thread for every message handed to a procedure
// by dispatch (sent = false) or send (sent = true). Empty to remove.
using DispatchObserver = std::function<void(const Message&, bool sent)>;
void set_dispatch_observer(DispatchObserver observer);

} // namespace ws

#pragma GCC visibility pop
