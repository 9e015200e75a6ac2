/*
 * Keeps the process-wide table that turns window ids into records, and runs a window's life from
 * create_window to release. An id names a slot and its generation, so an id kept after its window
 * is gone stops resolving instead of reaching the slot's next user. Threads may look up slots
 * under the table lock, but own_record gives a record's pointer only to the thread that owns it.
 * Messages reach procedures through call_window, which counts nested calls so that a window
 * destroyed inside its own procedure is freed only when the last call returns. Procedures run
 * without the table lock held, since they may create, destroy or look up windows themselves.
 */
#include "control_classes.h"
#include "detail.h"
#include "platform/threads.h"
#include "window_state.h"
#include "ws/codes.h"
#include "ws/host.h"
#include "ws/queue.h"
#include "ws/window.h"

#include <dlfcn.h>

#include <algorithm>
#include <cassert>
#include <cinttypes>
#include <cstdio>
#include <shared_mutex>

namespace ws
{
namespace
{

static_assert(sizeof(uintptr_t) == 8, "handles pack kind, slot and generation into 64 bits");

// Sits in the top 16 bits of an id. Being non-zero, it keeps an encoded id from ever equalling the
// null id.
constexpr uintptr_t kWindowKind = 1;

struct Slot
{
    // Compared with the low 16 bits of an id; starts at 1 and skips 0 when it wraps.
    uint16_t generation = 1;
    detail::WindowRecord* record = nullptr;
    ThreadId thread = 0;
    // Shared, so a sender that got it from queue_of can go on using the queue after the slot is
    // freed.
    std::shared_ptr<detail::Queue> queue;
};

// Slots are touched under the table lock; records only by their thread,
// except for what is fixed before a record is published (id, thread, class).
struct Table
{
    std::shared_mutex mutex;
    std::vector<Slot> slots;
    // Indices of empty slots; the one freed last is reused first.
    std::vector<uint32_t> free;
};

Table& table()
{
    // Allocated once and not deleted, so code that runs during static destruction can still use
    // the table.
    static Table* instance = new Table;
    return *instance;
}

WindowId encode(uint32_t slot, uint16_t generation)
{
    // Slot 2 with generation 3 gives 0x0001000000020003.
    return reinterpret_cast<WindowId>(kWindowKind << 48 | uintptr_t(slot) << 16 | generation);
}

// Under the table lock.
Slot* live_slot(Table& t, WindowId window)
{
    const auto value = reinterpret_cast<uintptr_t>(window);
    if (value >> 48 != kWindowKind)
        return nullptr;
    // The cast drops the kind bits: for 0x0001000000020003 the shift leaves 0x100000002, and the
    // low 32 bits are slot 2.
    const auto index = uint32_t(value >> 16);
    if (index >= t.slots.size())
        return nullptr;
    Slot& slot = t.slots[index];
    // An empty slot has no record, and a reused one has moved on to another generation; either way
    // the old id fails here.
    if (!slot.record || slot.generation != uint16_t(value))
        return nullptr;
    return &slot;
}

// Gives the record its id before other threads can reach it.
WindowId insert(detail::WindowRecord* record, std::shared_ptr<detail::Queue> queue)
{
    Table& t = table();
    std::unique_lock lock(t.mutex);
    uint32_t index;
    if (!t.free.empty())
    {
        index = t.free.back();
        t.free.pop_back();
    }
    else
    {
        index = uint32_t(t.slots.size());
        // Growing the vector may move the slots, so a Slot pointer or reference must not be kept
        // once the table lock is released.
        t.slots.emplace_back();
    }
    Slot& slot = t.slots[index];
    record->id = encode(index, slot.generation);
    slot.record = record;
    slot.thread = record->thread;
    slot.queue = std::move(queue);
    return record->id;
}

// The caller holds the table lock exclusively and has already taken what it needs from the slot.
// Raising the generation here makes ids of the old window fail even after the slot is reused;
// 65535 wraps to 0 and becomes 1.
void free_slot(Slot& slot, uint32_t index, Table& t)
{
    slot.record = nullptr;
    slot.thread = 0;
    slot.queue.reset();
    if (++slot.generation == 0)
        slot.generation = 1;
    t.free.push_back(index);
}

// Last step of a window's life. Input, timers and the parent link are cleaned up while the id
// still resolves, then the slot is freed. The lock covers only that step: own_record takes the
// same lock, which is not recursive. The record may be deleted on return, so callers must not
// touch it afterwards.
void release(detail::WindowRecord& record)
{
    detail::forget_input(record);
    detail::forget_timers(record.id);
    if (!record.parent)
        detail::forget_top_level(record.id);
    if (detail::WindowRecord* parent = detail::own_record(record.parent))
        std::erase(parent->children, &record);
    {
        Table& t = table();
        std::unique_lock lock(t.mutex);
        if (Slot* slot = live_slot(t, record.id))
            free_slot(*slot, uint32_t(reinterpret_cast<uintptr_t>(record.id) >> 16), t);
    }
    --record.window_class->windows;
    if (!record.parent)
        detail::backend()->top_level_changed(record.id, TopChange::destroyed);
    // A depth above 0 means a procedure of this window is still on the stack; the Depth guard in
    // call_window then deletes the record when the outermost call ends.
    if (record.depth == 0)
        delete &record;
    else
        record.dead = true;
}

// Flags the whole subtree before the first destroy message goes out, so a handler that calls
// destroy_window on any part of it gets false instead of starting a second teardown.
void mark_destroying(detail::WindowRecord& record)
{
    record.destroying = true;
    for (detail::WindowRecord* child : record.children)
        mark_destroying(*child);
}

// Records of a tree being destroyed stay allocated until release: nested
// destroy_window calls on them are refused and create_window refuses them
// as parents.
void send_destroy(detail::WindowRecord& record)
{
    detail::call_window(record, msg::destroy, 0, 0, true);
    const std::vector<detail::WindowRecord*> children = record.children;
    for (detail::WindowRecord* child : children)
        send_destroy(*child);
}

// Works from the leaves up, the reverse of send_destroy. For A with child B the messages are
// destroy A, destroy B, nc_destroy B, nc_destroy A.
void finish(detail::WindowRecord& record)
{
    // A copy, because releasing a child erases it from record.children during the loop.
    const std::vector<detail::WindowRecord*> children = record.children;
    for (detail::WindowRecord* child : children)
        finish(*child);
    detail::call_window(record, msg::nc_destroy, 0, 0, true);
    release(record);
}

// Returns ids rather than pointers, since destroying one owned window may take others in the list
// with it.
std::vector<WindowId> owned_windows(WindowId owner, ThreadId thread)
{
    std::vector<WindowId> owned;
    Table& t = table();
    std::shared_lock lock(t.mutex);
    for (const Slot& slot : t.slots)
        if (slot.record && slot.thread == thread && slot.record->owner == owner && !slot.record->destroying)
            owned.push_back(slot.record->id);
    return owned;
}

// dladdr finds the loaded object that contains the procedure, so `module` matches only if it is
// that object's load base address.
bool code_of_module(WindowProc proc, const void* module)
{
    Dl_info info;
    return proc && dladdr(reinterpret_cast<void*>(proc), &info) && info.dli_fbase == module;
}

// What is fixed before a record is published, so any thread may read it.
bool created_by_module(const detail::WindowRecord& record, const void* module)
{
    // A window may name one module at creation while its class was registered by another; either
    // one counts.
    return record.module == module || record.window_class->desc.module == module;
}

std::mutex& observer_mutex()
{
    static std::mutex* instance = new std::mutex;
    return *instance;
}

// The caller holds observer_mutex() while reading or replacing the pointer.
std::shared_ptr<const DispatchObserver>& observer()
{
    static auto* instance = new std::shared_ptr<const DispatchObserver>;
    return *instance;
}

} // namespace

namespace detail
{

// Null for a null or stale id and for another thread's window; the last also asserts in debug
// builds unless owner_only is false. The lock is released on return, so the pointer is good only
// until the window is destroyed. After running a procedure, look the id up again, as create_window
// does.
WindowRecord* own_record(WindowId window, [[maybe_unused]] bool owner_only)
{
    if (!window)
        return nullptr;
    const ThreadId me = platform::threads::current_id();
    Table& t = table();
    std::shared_lock lock(t.mutex);
    Slot* slot = live_slot(t, window);
    if (!slot)
        return nullptr;
    if (slot->thread != me)
    {
        assert(!owner_only && "window used outside its own thread");
        return nullptr;
    }
    return slot->record;
}

std::shared_ptr<Queue> queue_of(WindowId window)
{
    Table& t = table();
    std::shared_lock lock(t.mutex);
    Slot* slot = live_slot(t, window);
    return slot ? slot->queue : nullptr;
}

// Runs the window's procedure directly on the calling thread, after showing the message to the
// observer. `sent` is only passed on to the observer.
intptr_t call_window(WindowRecord& record, uint32_t code, uintptr_t p1, intptr_t p2, bool sent)
{
    current_queue().starved_in_a_row = 0;
    std::shared_ptr<const DispatchObserver> watcher;
    {
        std::lock_guard lock(observer_mutex());
        // Copying the pointer lets the observer run without the mutex. It may replace itself
        // through set_dispatch_observer without deadlock, and the copy keeps it alive until this
        // call ends.
        watcher = observer();
    }
    if (watcher)
        (*watcher)(Message{record.id, code, p1, p2, 0, {}}, sent);

    // Guards the record while its procedure runs, also when it leaves by an exception. If a
    // handler at depth 1 destroys its own window, the nested messages go to 2 and back, release
    // sees 1 and only sets `dead`, and this destructor deletes the record on reaching 0.
    struct Depth
    {
        WindowRecord& record;
        explicit Depth(WindowRecord& r) : record(r) { ++record.depth; }
        ~Depth()
        {
            if (--record.depth == 0 && record.dead)
                delete &record;
        }
    } depth(record);
    // Read once before the call, so a set_window_proc made by the handler takes effect from the
    // next message.
    WindowProc proc = record.proc ? record.proc : default_proc;
    return proc(record.id, code, p1, p2);
}

// Drops a thread's windows without sending them any message. Slots are freed first, so the ids
// stop resolving before the records go; forget_thread still needs the records allocated. Parents'
// child lists are left alone, because a child shares its parent's thread and both go in this call.
size_t release_thread_windows(ThreadId thread)
{
    std::vector<WindowRecord*> records;
    {
        Table& t = table();
        std::unique_lock lock(t.mutex);
        for (uint32_t index = 0; index < t.slots.size(); ++index)
        {
            Slot& slot = t.slots[index];
            if (slot.record && slot.thread == thread)
            {
                records.push_back(slot.record);
                free_slot(slot, index, t);
            }
        }
    }
    forget_thread(thread, records);
    for (WindowRecord* record : records)
    {
        if (!record->parent)
            forget_top_level(record->id);
        --record->window_class->windows;
        if (record->depth == 0)
            delete record;
        else
            record->dead = true;
    }
    return records.size();
}

// In slot order, which is not the stacking order; windows being destroyed are included until
// release.
std::vector<WindowId> own_top_levels()
{
    const ThreadId me = platform::threads::current_id();
    std::vector<WindowId> windows;
    Table& t = table();
    std::shared_lock lock(t.mutex);
    for (const Slot& slot : t.slots)
        if (slot.record && slot.thread == me && !slot.record->parent)
            windows.push_back(slot.record->id);
    return windows;
}

std::string dump_tree()
{
    // The calling thread's windows in full, as trees; of other threads'
    // windows only what is fixed before they are published, as their own
    // threads change the rest without the table lock.
    const ThreadId me = platform::threads::current_id();
    std::string text;
    // snprintf cuts a longer line to 511 characters, so a very long title loses the fields after
    // it and the line break.
    char line[512];
    Table& t = table();
    std::shared_lock lock(t.mutex);
    // A lambda has no name inside its own body, so it receives itself as `self` to recurse into
    // children.
    auto print = [&](auto& self, const WindowRecord& r, int level) -> void
    {
        std::snprintf(line, sizeof line,
                      "%*s%p class \"%s\" title \"%s\" style 0x%08" PRIx32 " ex 0x%08" PRIx32
                      " rect (%d,%d,%d,%d) thread %" PRIu32 "%s%s\n",
                      level * 2, "", static_cast<void*>(r.id), r.window_class->desc.name.c_str(),
                      r.title.c_str(), r.style, r.ex_style, r.rect.left, r.rect.top, r.rect.right,
                      r.rect.bottom, r.thread, r.owner ? " owned" : "", r.destroying ? " destroying" : "");
        text += line;
        for (const WindowRecord* child : r.children)
            self(self, *child, level + 1);
    };
    for (const Slot& slot : t.slots)
        if (slot.record && slot.thread == me && !slot.record->parent)
            print(print, *slot.record, 0);
    for (const Slot& slot : t.slots)
        if (slot.record && slot.thread != me)
        {
            const WindowRecord& r = *slot.record;
            std::snprintf(line, sizeof line, "%p class \"%s\" thread %" PRIu32 " (another thread's)\n",
                          static_cast<void*>(r.id), r.window_class->desc.name.c_str(), slot.thread);
            text += line;
        }
    if (text.empty())
        text = "(no windows)\n";
    // Still under the shared lock, which dump_board requires of its caller.
    return text + dump_board(board());
}

// The same mutex guards the slots and the board. Don't call own_record, is_window or other
// functions that lock it while holding it.
std::shared_mutex& table_mutex()
{
    return table().mutex;
}

} // namespace detail

// Returns null if the class is unknown, the parent is unusable, or the window does not survive its
// own creation. A bad parent fails the call, while a bad owner just leaves the window without one.
WindowId create_window(const CreateParams& params)
{
    std::shared_ptr<detail::ClassRecord> window_class = detail::find_class(params.class_name, params.module);
    if (!window_class)
    {
        // The built-in controls exist without registration.
        detail::register_control_classes();
        window_class = detail::find_class(params.class_name, params.module);
    }
    if (!window_class)
        return nullptr;
    detail::WindowRecord* parent = nullptr;
    WindowId owner = nullptr;
    if (params.style & styles::child)
    {
        parent = detail::own_record(params.parent_or_owner);
        if (!parent || parent->destroying)
            return nullptr;
    }
    else if (is_window(params.parent_or_owner))
    {
        owner = params.parent_or_owner;
        // A child stands for its top-level ancestor.
        if (detail::WindowRecord* o = detail::own_record(owner, false))
            owner = detail::top_of(*o).id;
    }
    const bool top_level = !parent;
    auto extent = [&](int v)
    {
        // clamp_extent gives no negative value, so -1 can mark a default size. A top-level window
        // with default w and h 200 becomes 640 by 200; a child with the same values gets width 0.
        return v == use_default ? (top_level ? -1 : 0) : detail::clamp_extent(v);
    };
    int w = extent(params.w), h = extent(params.h);
    if (w < 0 || h < 0)
    {
        w = w < 0 ? 640 : w;
        h = h < 0 ? 480 : h;
    }
    const int x = params.x == use_default ? 0 : detail::clamp_coordinate(params.x);
    const int y = params.y == use_default ? 0 : detail::clamp_coordinate(params.y);

    auto* record = new detail::WindowRecord;
    record->thread = platform::threads::current_id();
    record->window_class = window_class;
    record->proc = window_class->desc.proc;
    // Shown once the create is accepted.
    record->style = params.style & ~styles::visible;
    record->ex_style = params.ex_style;
    record->parent = parent ? parent->id : nullptr;
    record->owner = owner;
    // Position and size are each at most 1 << 28, so x + w stays within 1 << 29 and fits an int.
    record->rect = Rect{x, y, x + w, y + h};
    record->title = params.title;
    record->menu = params.menu;
    record->module = params.module;
    // From here other threads can find the window, so its thread, class and module must be set by
    // now.
    insert(record, detail::current_queue_ptr());
    ++window_class->windows;
    if (parent)
    {
        parent->children.push_back(record);
    }
    else
    {
        detail::note_top_level(*record, true);
        detail::backend()->top_level_changed(record->id, TopChange::created);
    }

    // Kept apart from the record, because the create handler may destroy the window and with it
    // the record; below this call only the id is used.
    const WindowId id = record->id;
    CreateInfo info{&params};
    const intptr_t answer =
        detail::call_window(*record, msg::create, 0, reinterpret_cast<intptr_t>(&info), true);
    if (!is_window(id))
        return nullptr;
    if (answer == create_abort)
    {
        // The refused window still gets destroy and nc_destroy, so its procedure can free what it
        // set up during create.
        destroy_window(id);
        return nullptr;
    }
    detail::finish_create(id, params.style & styles::visible);
    // Size and move handlers run in finish_create and may destroy the window too.
    return is_window(id) ? id : nullptr;
}

// Works only on the owning thread, and returns false for a window already being destroyed. Owned
// windows go first, each through its full teardown, before this window gets its destroy message.
bool destroy_window(WindowId window)
{
    detail::WindowRecord* record = detail::own_record(window);
    if (!record || record->destroying)
        return false;
    // Must run while the record is still linked and shown, as its rectangle tells which part of
    // the parent is uncovered.
    if (detail::WindowRecord* p = detail::own_record(record->parent); p && detail::shown(*record))
        detail::expose(*p, detail::Region(record->rect));
    mark_destroying(*record);
    for (WindowId owned : owned_windows(window, record->thread))
        destroy_window(owned);
    send_destroy(*record);
    finish(*record);
    return true;
}

// Destroys only the calling thread's windows. Ids are collected under the lock and destroyed after
// it is released, because destroy_window locks the table exclusively and runs handlers. The count
// leaves out windows that went along with a parent or owner.
size_t release_module(const void* module)
{
    if (!module)
        return 0;
    const ThreadId me = platform::threads::current_id();
    std::vector<WindowId> windows;
    {
        Table& t = table();
        std::shared_lock lock(t.mutex);
        for (const Slot& slot : t.slots)
            if (slot.record && slot.thread == me && !slot.record->destroying &&
                (created_by_module(*slot.record, module) || code_of_module(slot.record->proc, module)))
                windows.push_back(slot.record->id);
    }
    size_t destroyed = 0;
    // A window may already have gone with its parent or owner.
    for (WindowId window : windows)
        if (destroy_window(window))
            ++destroyed;
    detail::unregister_module_classes(module);
    return destroyed;
}

// Covers windows of all threads by their creation and class modules, but looks at the current
// procedure only for the calling thread's, since other threads may change theirs without the lock.
size_t module_window_count(const void* module)
{
    const ThreadId me = platform::threads::current_id();
    Table& t = table();
    std::shared_lock lock(t.mutex);
    return size_t(std::count_if(t.slots.begin(), t.slots.end(),
                                [&](const Slot& slot)
                                {
                                    return slot.record &&
                                           (created_by_module(*slot.record, module) ||
                                            (slot.thread == me && code_of_module(slot.record->proc, module)));
                                }));
}

size_t window_count()
{
    Table& t = table();
    std::shared_lock lock(t.mutex);
    return size_t(
        std::count_if(t.slots.begin(), t.slots.end(), [](const Slot& slot) { return slot.record; }));
}

// Callable from any thread. A window counts until release, so this is still true inside its
// destroy and nc_destroy handlers.
bool is_window(WindowId window)
{
    Table& t = table();
    std::shared_lock lock(t.mutex);
    return live_slot(t, window) != nullptr;
}

ThreadId window_thread(WindowId window)
{
    Table& t = table();
    std::shared_lock lock(t.mutex);
    Slot* slot = live_slot(t, window);
    return slot ? slot->thread : 0;
}

// Null means either that the window is not the caller's or that it had no procedure. Setting null
// makes call_window fall back to default_proc.
WindowProc set_window_proc(WindowId window, WindowProc proc)
{
    detail::WindowRecord* record = detail::own_record(window);
    if (!record)
        return nullptr;
    WindowProc previous = record->proc;
    record->proc = proc;
    return previous;
}

// A plain call that bypasses the observer and the depth count, and gives 0 for a null procedure
// instead of using default_proc.
intptr_t call_proc(WindowProc proc, WindowId window, uint32_t code, uintptr_t p1, intptr_t p2)
{
    return proc ? proc(window, code, p1, p2) : 0;
}

intptr_t default_proc(WindowId window, uint32_t code, uintptr_t p1, intptr_t p2)
{
    if (code == msg::close)
    {
        // When reached through call_window the record outlives this call, as the depth count is
        // still above 0.
        destroy_window(window);
        return 0;
    }
    return detail::default_handling(window, code, p1, p2);
}

void* user_data(WindowId window)
{
    detail::WindowRecord* record = detail::own_record(window);
    return record ? record->user_data : nullptr;
}

void set_user_data(WindowId window, void* data)
{
    if (detail::WindowRecord* record = detail::own_record(window))
        record->user_data = data;
}

uint32_t style(WindowId window)
{
    detail::WindowRecord* record = detail::own_record(window);
    return record ? record->style : 0;
}

void set_style(WindowId window, uint32_t value)
{
    if (detail::WindowRecord* record = detail::own_record(window))
    {
        record->style = value;
        // Top-level windows have a copy of their state that other threads read through
        // top_levels(), so it must be refreshed.
        if (!record->parent)
            detail::note_top_level(*record, false);
    }
}

uint32_t ex_style(WindowId window)
{
    detail::WindowRecord* record = detail::own_record(window);
    return record ? record->ex_style : 0;
}

void set_ex_style(WindowId window, uint32_t value)
{
    if (detail::WindowRecord* record = detail::own_record(window))
        record->ex_style = value;
}

WindowId parent(WindowId window)
{
    detail::WindowRecord* record = detail::own_record(window);
    return record ? record->parent : nullptr;
}

WindowId owner(WindowId window)
{
    detail::WindowRecord* record = detail::own_record(window);
    return record ? record->owner : nullptr;
}

// Ignored for child windows. As in create_window, an invalid owner becomes none and a child of
// this thread is replaced by its top-level ancestor.
void set_owner(WindowId window, WindowId new_owner)
{
    if (detail::WindowRecord* record = detail::own_record(window))
        if (!record->parent)
        {
            WindowId o = is_window(new_owner) ? new_owner : nullptr;
            if (detail::WindowRecord* r = detail::own_record(o, false))
                o = detail::top_of(*r).id;
            record->owner = o;
            detail::note_top_level(*record, false);
        }
}

void set_dispatch_observer(DispatchObserver watcher)
{
    // An empty function is stored as a null pointer, which call_window takes as having no
    // observer.
    auto shared = watcher ? std::make_shared<const DispatchObserver>(std::move(watcher)) : nullptr;
    std::lock_guard lock(observer_mutex());
    observer() = std::move(shared);
}

} // namespace ws
