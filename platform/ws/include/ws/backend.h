#pragma once

#include "ws/types.h"

#include <cstdint>
#include <memory>
#include <optional>

// The backend decides how a thread waits for messages and where top-level
// windows appear. The headless backend is built in and is the default.

// Exported from libvandrel-ws.so, which host and plug-in share.
#pragma GCC visibility push(default)

namespace ws
{

// What a backend may do with the queue of the thread that waits.
class ThreadQueue
{
public:
    virtual ThreadId thread() const = 0;
    // Blocks up to `real_ms` of real time until something new arrives;
    // true when it did.
    virtual bool wait_for_news(uint32_t real_ms) = 0;
    // Counts one starvation; returns how many happened in a row with
    // nothing dispatched in between.
    virtual int note_starvation() = 0;

protected:
    ~ThreadQueue() = default;
};

enum class WaitOutcome
{
    news,
    timed_out,
    starved,
};

enum class TopChange
{
    created,
    destroyed,
    shown,
    hidden,
    moved,
    resized,
    title,
    alpha,
};

class Backend
{
public:
    virtual uint64_t now_ms() = 0;
    // A thread's queue received something from another thread.
    virtual void wake(ThreadId thread) = 0;
    // Called by wait() on the owner thread when nothing is pending; `due_ms`
    // is the next timer due, if any.
    virtual WaitOutcome wait(ThreadQueue& queue, std::optional<uint64_t> due_ms) = 0;
    virtual void top_level_changed(WindowId window, TopChange change) = 0;
    virtual void present(WindowId top, Rect dirty) = 0;
    virtual void cursor_changed(CursorId cursor) = 0;
    virtual Rect virtual_screen() = 0;
    // Native child windows (ws/native.h); `area` is in the top-level's
    // client coordinates. A backend without native windows keeps these.
    virtual bool native_windows() { return false; }
    virtual unsigned long create_native_child(WindowId /*top*/, Rect /*area*/) { return 0; }
    virtual void place_native_child(unsigned long /*child*/, Rect /*area*/) {}
    virtual void destroy_native_child(unsigned long /*child*/) {}
    virtual ~Backend() = default;
};

// Replaces the backend; meant to be called before the first window.
void use_backend(std::unique_ptr<Backend> backend);

struct HeadlessOptions
{
    // Real time a waiting thread gives other threads to post something.
    uint32_t idle_grace_ms = 2000;
    // Starvations in a row (nothing dispatched in between) that abort the
    // process with a diagnostic instead of hanging.
    int starvation_limit = 3;
    Rect screen{0, 0, 1920, 1080};
};

// No display and no real clock. Waiting blocks up to the idle grace for
// other threads; when nothing comes, the thread is starved: the window tree
// is logged to stderr and quit is posted.
std::unique_ptr<Backend> make_headless_backend(const HeadlessOptions& options = {});

} // namespace ws

#pragma GCC visibility pop
