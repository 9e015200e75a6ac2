/*
 * Supplies a backend without a screen and holds the one backend the process uses. Time comes from
 * the virtual clock, and the screen notifications do nothing. A thread that waits too long without
 * news is reported as starved, and the process aborts once that repeats up to the configured
 * limit.
 */
#include "detail.h"
#include "modal_idle.h"
#include "window_state.h"
#include "ws/queue.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace ws
{
namespace
{

class HeadlessBackend final : public Backend
{
public:
    explicit HeadlessBackend(const HeadlessOptions& options) : m_options(options) {}

    uint64_t now_ms() override { return detail::virtual_clock(); }
    // Nothing to do: wait blocks on the queue itself, which wake_takers notifies before it calls
    // this.
    void wake(ThreadId) override {}

    // Ignores the deadline. Modal idle work is offered first, then the queue gets idle_grace_ms to
    // produce news.
    WaitOutcome wait(ThreadQueue& queue, std::optional<uint64_t>) override
    {
        if (detail::offer_modal_idle())
            return WaitOutcome::news;
        if (queue.wait_for_news(m_options.idle_grace_ms))
            return WaitOutcome::news;
        const int in_a_row = queue.note_starvation();
        std::fprintf(stderr, "ws: thread %" PRIu32 " starved (%d in a row)\n%s", queue.thread(), in_a_row,
                     detail::dump_tree().c_str());
        if (in_a_row >= m_options.starvation_limit)
        {
            std::fprintf(stderr, "ws: giving up after %d starvations with nothing dispatched\n", in_a_row);
            std::abort();
        }
        detail::apply_starvation_default();
        return WaitOutcome::starved;
    }

    void top_level_changed(WindowId, TopChange) override {}
    void present(WindowId, Rect) override {}
    void cursor_changed(CursorId) override {}
    Rect virtual_screen() override { return m_options.screen; }

private:
    HeadlessOptions m_options;
};

struct Current
{
    std::mutex mutex;
    std::shared_ptr<Backend> backend = std::make_shared<HeadlessBackend>(HeadlessOptions{});
};

Current& current()
{
    static Current* instance = new Current;
    return *instance;
}

} // namespace

std::unique_ptr<Backend> make_headless_backend(const HeadlessOptions& options)
{
    return std::make_unique<HeadlessBackend>(options);
}

// Null restores a headless backend with default options.
void use_backend(std::unique_ptr<Backend> backend)
{
    std::shared_ptr<Backend> shared = backend ? std::shared_ptr<Backend>(std::move(backend))
                                              : std::make_shared<HeadlessBackend>(HeadlessOptions{});
    std::lock_guard lock(current().mutex);
    current().backend = std::move(shared);
}

namespace detail
{

// Returns a shared reference, so a backend replaced meanwhile lives until its callers finish.
std::shared_ptr<Backend> backend()
{
    std::lock_guard lock(current().mutex);
    return current().backend;
}

} // namespace detail
} // namespace ws
