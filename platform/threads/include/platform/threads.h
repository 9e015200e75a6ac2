#pragma once

#include <cstdint>
#include <functional>
#include <memory>

// Threads of the process as the framework sees them: small identifiers that
// are never reused, started threads that can be waited for by handle or by
// identifier, and best-effort priorities.

// Exported from libvandrel-ws.so, which host and plug-in share.
#pragma GCC visibility push(default)

namespace platform::threads
{

// 1 for the first thread that asks, then counting up; never 0, never reused.
using ThreadId = uint32_t;

// The calling thread's identifier, given on first use. A thread not started
// here gets one too, but it cannot be waited for and its priority is not set
// through it.
ThreadId current_id();

enum class WaitResult
{
    ended,
    timed_out,
    failed,
};

// One started thread. Dropping the last handle neither stops nor waits for
// it. A wait that sees it end also joins the native thread, so that none of
// its exit code still runs afterwards; threads that ended unwaited are
// joined when the next one starts.
class Thread
{
public:
    virtual ThreadId id() const = 0;
    // A negative time-out waits without limit.
    virtual WaitResult wait(int timeout_ms) = 0;
    virtual bool ended() const = 0;
    // The body's result once ended, 0 before.
    virtual int exit_code() const = 0;
    virtual ~Thread() = default;
};

// Starts `body` on a new thread whose identifier is known when this returns.
// Null when the system refuses a thread.
std::shared_ptr<Thread> start(std::function<int()> body);

// Blocks until the thread of that identifier has ended. False at once for an
// identifier that names no live thread, or the calling thread itself.
bool wait_for_id(ThreadId id);

enum class Priority
{
    idle,
    lowest,
    below_normal,
    normal,
    above_normal,
    highest,
    time_critical,
};

// Maps the priority onto the thread's scheduling weight. False when the
// thread is unknown or the system does not permit the change (raising a
// priority usually needs a privilege).
bool set_priority(ThreadId id, Priority priority);

} // namespace platform::threads

#pragma GCC visibility pop
