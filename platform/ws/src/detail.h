#pragma once

// Shared internals of the window system; no other target includes this.

#include "region.h"
#include "ws/backend.h"
#include "ws/types.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

// Exported as well: the test driver (ws_test) reaches these internals.
#pragma GCC visibility push(default)

namespace ws::detail
{

// ---- classes (class_registry.cpp)

struct ClassRecord
{
    ClassDesc desc;
    uint16_t atom = 0;
    std::atomic<int> windows{0};
};

// For the module first, then the first class of that name.
std::shared_ptr<ClassRecord> find_class(std::string_view name, const void* module);
void reset_classes();
// Unregisters every class of the module; returns how many.
size_t unregister_module_classes(const void* module);

// ---- queues (thread_queue.cpp)

class Queue;

// A cross-thread send waiting in the target's inbox. Lives on the sender's
// stack; completed under the sender queue's lock, never touched afterwards.
struct SentRecord
{
    Message message;
    std::shared_ptr<Queue> sender;
    bool done = false;
    SendResult result;
};

class Queue final : public ThreadQueue
{
public:
    explicit Queue(ThreadId id) : m_id(id) {}

    ThreadId thread() const override { return m_id; }
    bool wait_for_news(uint32_t real_ms) override;
    int note_starvation() override { return ++starved_in_a_row; }

    const ThreadId m_id;
    std::mutex mutex;
    std::condition_variable changed;
    // Guarded by mutex.
    std::deque<Message> posted;
    std::deque<SentRecord*> inbox;
    bool quit = false;
    int quit_code = 0;
    bool shut_down = false;
    uint64_t arrivals = 0;
    // Invalidations made on other threads, applied before the next retrieval.
    struct Invalidation
    {
        WindowId window = nullptr;
        bool whole = true;
        Rect rect;
        bool erase = false;
        bool children = false;
    };
    std::vector<Invalidation> invalidations;
    // Owner thread only.
    uint64_t seen = 0;
    int starved_in_a_row = 0;
};

// The calling thread's queue, created on first use.
Queue& current_queue();
std::shared_ptr<Queue> current_queue_ptr();
// Drops the calling thread's posted messages and quit (test sessions).
void clear_current_queue();
void set_send_watchdog(uint32_t real_ms);

// ---- windows (window_table.cpp)

struct Store; // paint.cpp

struct WindowRecord
{
    WindowId id = nullptr;
    ThreadId thread = 0;
    std::shared_ptr<ClassRecord> window_class;
    WindowProc proc = nullptr;
    void* user_data = nullptr;
    uint32_t style = 0;
    uint32_t ex_style = 0;
    WindowId parent = nullptr;
    WindowId owner = nullptr;
    // Top first.
    std::vector<WindowRecord*> children;
    Rect rect;
    std::string title;
    MenuId menu = nullptr;
    const void* module = nullptr;
    // Procedure calls running on the stack.
    int depth = 0;
    bool destroying = false;
    bool dead = false;

    std::map<std::string, void*, std::less<>> props;
    // Area waiting for paint, in client coordinates.
    Region update;
    bool erase = false;
    // Top-level windows: the backing store of the client area (null while
    // empty or too large).
    std::shared_ptr<Store> store;
    uint8_t alpha = 255;
    bool layered_alpha = false;
    WindowId last_popup = nullptr;
};

// The record of a valid window of the calling thread, else null (asserting
// when the window belongs to another thread and `owner_only` is set).
WindowRecord* own_record(WindowId window, bool owner_only = true);
// The queue of a valid window's thread, else null. Any thread.
std::shared_ptr<Queue> queue_of(WindowId window);
// Calls the current procedure with depth tracking; frees a record that died
// meanwhile once the outermost call returns.
intptr_t call_window(WindowRecord& record, uint32_t code, uintptr_t p1, intptr_t p2, bool sent);
// Frees the calling thread's windows without sending messages.
size_t release_thread_windows(ThreadId thread);
// The calling thread's windows that have no parent.
std::vector<WindowId> own_top_levels();
std::string dump_tree();
// Guards the handle table; also guards the focus, activation, capture and
// timer notes that dump_tree shows (window_state.h).
std::shared_mutex& table_mutex();

// ---- clipboard (clipboard.cpp)

// Forgets every format, block and holder (test sessions).
void reset_clipboard();
// Closes the clipboard when that (ending) thread holds it.
void release_clipboard_of(ThreadId thread);
// While set, opening fails as if another program held the clipboard.
void hold_clipboard_elsewhere(bool held);

// ---- backend (headless_backend.cpp)

std::shared_ptr<Backend> backend();

} // namespace ws::detail

#pragma GCC visibility pop
