/*
 * Gives each thread a message queue and carries posts and sends between threads. A post is
 * appended to the queue of the window's thread and returns at once; a send to another thread puts
 * a record in that thread's inbox and blocks until it is completed, serving its own inbox
 * meanwhile. Retrieval looks at waiting sends first, then posted messages, input, quit, paint and
 * timers. The counters arrivals and seen tell a thread whether anything came in since it last
 * looked. A queue's mutex is released before a window procedure runs, since that may post or send
 * in turn.
 */
#include "detail.h"
#include "platform/threads.h"
#include "window_state.h"
#include "ws/codes.h"
#include "ws/input.h"
#include "ws/queue.h"
#include "ws/window.h"

#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

namespace ws
{
namespace
{

using Clock = std::chrono::steady_clock;

// Zero lets a send wait without limit.
std::atomic<uint32_t> g_send_watchdog_ms{0};

// Shuts the queue down when its thread exits: later posts fail, waiting
// senders are released undelivered, the thread's windows are freed and the
// clipboard is closed if the thread held it.
struct QueueHolder
{
    std::shared_ptr<detail::Queue> queue;

    ~QueueHolder()
    {
        if (!queue)
            return;
        std::deque<detail::SentRecord*> waiting;
        {
            // Setting the flag and emptying the inbox under one lock leaves no gap: a send either
            // lands in waiting or is refused.
            std::lock_guard lock(queue->mutex);
            queue->shut_down = true;
            queue->posted.clear();
            waiting.swap(queue->inbox);
        }
        for (detail::SentRecord* record : waiting)
            complete(*record, SendResult{});
        if (const size_t left = detail::release_thread_windows(queue->m_id))
            std::fprintf(stderr, "ws: thread %" PRIu32 " ended with %zu window(s) left\n", queue->m_id, left);
        detail::release_clipboard_of(queue->m_id);
    }

    // The record lives on the sender's stack and may be gone as soon as the lock is released with
    // done set. The copied pointer, declared before the lock, keeps the mutex alive through the
    // unlocking, and nothing touches the record after that.
    static void complete(detail::SentRecord& record, SendResult result)
    {
        std::shared_ptr<detail::Queue> sender = record.sender;
        std::lock_guard lock(sender->mutex);
        record.result = result;
        record.done = true;
        sender->changed.notify_all();
    }
};
thread_local QueueHolder t_holder;

void complete(detail::SentRecord& record, SendResult result)
{
    QueueHolder::complete(record, result);
}

// Completes the record even when the window has gone in the meantime; otherwise the sender would
// stay blocked. The result then says undelivered.
void run_sent(detail::SentRecord& record)
{
    SendResult result;
    if (detail::WindowRecord* window = detail::own_record(record.message.window, false))
    {
        const Message& m = record.message;
        result.value = detail::call_window(*window, m.code, m.p1, m.p2, true);
        result.delivered = true;
    }
    complete(record, result);
}

// Runs the incoming sends that are waiting now.
void serve_inbox(detail::Queue& queue)
{
    for (;;)
    {
        detail::SentRecord* record;
        {
            std::lock_guard lock(queue.mutex);
            if (queue.inbox.empty())
                return;
            record = queue.inbox.front();
            queue.inbox.pop_front();
        }
        run_sent(*record);
    }
}

// A null filter accepts any window, and 0, 0 any code; otherwise both bounds are inclusive.
bool matches(const Message& m, WindowId filter, uint32_t lo, uint32_t hi)
{
    if (filter && m.window != filter)
        return false;
    return (lo == 0 && hi == 0) || (m.code >= lo && m.code <= hi);
}

// With a take other than remove, a posted message is copied out and stays queued. with_quit set to
// false leaves a pending quit for a later get or peek.
bool take_message(Message& message, WindowId filter, uint32_t lo, uint32_t hi, Take take, bool with_quit)
{
    detail::Queue& queue = detail::current_queue();
    serve_inbox(queue);
    detail::apply_invalidations(queue);
    {
        std::lock_guard lock(queue.mutex);
        // Whatever arrives from here on makes arrivals differ from seen, so the next wait returns
        // instead of sleeping.
        queue.seen = queue.arrivals;
        for (auto it = queue.posted.begin(); it != queue.posted.end();)
        {
            if (!is_window(it->window))
            {
                it = queue.posted.erase(it);
                continue;
            }
            if (matches(*it, filter, lo, hi))
            {
                message = *it;
                if (take == Take::remove)
                    queue.posted.erase(it);
                return true;
            }
            ++it;
        }
    }
    if (detail::take_input(message, filter, lo, hi, take))
        return true;
    {
        std::lock_guard lock(queue.mutex);
        // The test message borrows the filter's own window, so a window filter never holds quit
        // back; only the code range can.
        if (with_quit && queue.quit && matches(Message{filter, msg::quit, 0, 0, 0, {}}, filter, lo, hi))
        {
            message = Message{nullptr, msg::quit, uintptr_t(queue.quit_code), 0, 0, {}};
            if (take == Take::remove)
                queue.quit = false;
            return true;
        }
    }
    return detail::take_paint(message, filter, lo, hi) || detail::take_timer(message, filter, lo, hi, take);
}

[[noreturn]] void send_watchdog_fired(WindowId window, uint32_t code)
{
    std::fprintf(stderr, "ws: send of message 0x%04" PRIx32 " to %p not handled within %" PRIu32 " ms\n%s",
                 code, static_cast<void*>(window), g_send_watchdog_ms.load(), detail::dump_tree().c_str());
    std::abort();
}

} // namespace

namespace detail
{

// Returns false on timeout. The condition is checked before sleeping as well, so news that came
// before the call is not missed.
bool Queue::wait_for_news(uint32_t real_ms)
{
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::milliseconds(real_ms),
                            [this] { return arrivals != seen || !inbox.empty(); });
}

Queue& current_queue()
{
    return *current_queue_ptr();
}

std::shared_ptr<Queue> current_queue_ptr()
{
    // The thread's identifier is taken before the holder exists, so that the
    // identifier outlives the holder at thread exit.
    const ThreadId id = platform::threads::current_id();
    if (!t_holder.queue)
        t_holder.queue = std::make_shared<Queue>(id);
    return t_holder.queue;
}

// The inbox is left alone, because senders there are still blocked on their records.
void clear_current_queue()
{
    Queue& queue = current_queue();
    std::lock_guard lock(queue.mutex);
    queue.posted.clear();
    queue.quit = false;
    queue.seen = queue.arrivals;
}

void set_send_watchdog(uint32_t real_ms)
{
    g_send_watchdog_ms = real_ms;
}

} // namespace detail

bool post(WindowId window, uint32_t code, uintptr_t p1, intptr_t p2)
{
    std::shared_ptr<detail::Queue> target = detail::queue_of(window);
    if (!target)
        return false;
    {
        std::lock_guard lock(target->mutex);
        if (target->shut_down)
            return false;
        target->posted.push_back(Message{window, code, p1, p2, 0, {}});
        ++target->arrivals;
        target->changed.notify_all();
    }
    if (target->m_id != platform::threads::current_id())
        detail::backend()->wake(target->m_id);
    return true;
}

SendResult send(WindowId window, uint32_t code, uintptr_t p1, intptr_t p2)
{
    std::shared_ptr<detail::Queue> target = detail::queue_of(window);
    if (!target)
        return {};
    std::shared_ptr<detail::Queue> self = detail::current_queue_ptr();
    if (target == self)
    {
        detail::WindowRecord* record = detail::own_record(window);
        if (!record)
            return {};
        return SendResult{true, detail::call_window(*record, code, p1, p2, true)};
    }

    // Only a pointer goes into the inbox; the record may sit on this stack because, once queued,
    // the function does not return before done is set.
    detail::SentRecord record{Message{window, code, p1, p2, 0, {}}, self, false, {}};
    {
        std::lock_guard lock(target->mutex);
        if (target->shut_down)
            return {};
        target->inbox.push_back(&record);
        ++target->arrivals;
        target->changed.notify_all();
    }
    detail::backend()->wake(target->m_id);

    const uint32_t watchdog_ms = g_send_watchdog_ms;
    const auto deadline = Clock::now() + std::chrono::milliseconds(watchdog_ms);
    std::unique_lock lock(self->mutex);
    while (!record.done)
    {
        // If thread A sends to B and B's handler sends back to A, both would block for ever unless
        // A ran that message here.
        if (!self->inbox.empty())
        {
            detail::SentRecord* incoming = self->inbox.front();
            self->inbox.pop_front();
            lock.unlock();
            run_sent(*incoming);
            lock.lock();
            continue;
        }
        // The deadline is fixed before the loop, so serving other sends does not extend it. A
        // completed record or a new incoming send found at the deadline goes before the abort.
        if (watchdog_ms == 0)
            self->changed.wait(lock);
        else if (self->changed.wait_until(lock, deadline) == std::cv_status::timeout && !record.done &&
                 self->inbox.empty())
            send_watchdog_fired(window, code);
    }
    return record.result;
}

bool peek(Message& message, WindowId filter, uint32_t lo, uint32_t hi, Take take)
{
    return take_message(message, filter, lo, hi, take, true);
}

int get(Message& message, WindowId filter, uint32_t lo, uint32_t hi)
{
    while (!peek(message, filter, lo, hi, Take::remove))
        wait();
    return message.code == msg::quit ? 0 : 1;
}

intptr_t dispatch(const Message& message)
{
    detail::WindowRecord* record = detail::own_record(message.window);
    if (!record)
        return 0;
    return detail::call_window(*record, message.code, message.p1, message.p2, false);
}

// Turns a key press into a character message placed ahead of the posted ones, and returns true
// only then. Codes above 0xFF do not fit the 8-bit key argument.
bool translate(const Message& message)
{
    if (message.code != msg::key_down || message.p1 > 0xFF)
        return false;
    const char c =
        detail::key_char(uint8_t(message.p1), key_state(key::shift) < 0, key_state(key::control) < 0);
    if (c == 0)
        return false;
    detail::Queue& queue = detail::current_queue();
    std::lock_guard lock(queue.mutex);
    // Retrieved next.
    queue.posted.push_front(Message{message.window, msg::character, uintptr_t(uint8_t(c)), message.p2,
                                    message.time_ms, message.cursor});
    // No notification is needed: the queue belongs to the calling thread, which cannot be waiting
    // on it now.
    ++queue.arrivals;
    return true;
}

void wait()
{
    detail::Queue& queue = detail::current_queue();
    serve_inbox(queue);
    {
        std::lock_guard lock(queue.mutex);
        // Anything new is marked seen and the caller looks again. A message that the caller's
        // filter rejected was already marked by take_message, so the thread sleeps rather than
        // spins on it.
        if (queue.arrivals != queue.seen)
        {
            queue.seen = queue.arrivals;
            return;
        }
    }
    detail::backend()->wait(queue, detail::next_due());
}

void post_quit(int exit_code)
{
    detail::Queue& queue = detail::current_queue();
    std::lock_guard lock(queue.mutex);
    // A flag, not a queued message, so posted messages and input come out first. A second call
    // replaces the code.
    queue.quit = true;
    queue.quit_code = exit_code;
    ++queue.arrivals;
}

// Handles what is ready without waiting, up to max messages; a quit stays pending.
size_t pump(size_t max)
{
    size_t count = 0;
    Message message;
    while (count < max && take_message(message, nullptr, 0, 0, Take::remove, false))
    {
        translate(message);
        dispatch(message);
        ++count;
    }
    return count;
}

bool run_until(const std::function<bool()>& done, uint32_t real_timeout_ms)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(real_timeout_ms);
    detail::Queue& queue = detail::current_queue();
    for (;;)
    {
        pump();
        if (done())
            return true;
        // Rounded up, so that 0.3 ms left waits 1 ms; rounding down to 0 would give up early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        queue.wait_for_news(uint32_t(left));
    }
}

} // namespace ws
