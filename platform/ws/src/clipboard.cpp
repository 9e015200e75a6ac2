/*
 * Holds clipboard contents in process memory, as one list of format and block pairs behind a
 * mutex. A thread must open() before it can empty, set, get or walk the formats, and close() gives
 * up the hold but leaves the contents. Registering and naming formats, available() and sequence()
 * work without holding it. Each successful empty() or set() moves the sequence number on.
 */
#include "ws/clipboard.h"

#include "detail.h"
#include "platform/threads.h"

#include <algorithm>
#include <mutex>

namespace ws::clipboard
{
namespace
{

// Registered numbers run from first_registered up to 0xFFFF, so this many names fit.
constexpr uint32_t kRegisteredCount = 0x10000 - first_registered;

struct Entry
{
    uint32_t format = 0;
    std::shared_ptr<const Block> block;
};

struct State
{
    std::mutex mutex;
    // Index + first_registered is the format number.
    std::vector<std::string> names;
    // 0 means that no thread holds the clipboard.
    ThreadId holder = 0;
    WindowId owner = nullptr;
    // Makes open() fail for every thread, but does not take the clipboard from a thread already
    // holding it.
    bool held_elsewhere = false;
    // In the order the formats were first stored.
    std::vector<Entry> entries;
    uint32_t sequence = 0;
};

State& state()
{
    static State* instance = new State;
    return *instance;
}

// Call with s.mutex held.
bool held_here(const State& s)
{
    return s.holder != 0 && s.holder == platform::threads::current_id();
}

std::vector<Entry>::iterator find_entry(State& s, uint32_t format)
{
    return std::find_if(s.entries.begin(), s.entries.end(), [&](const Entry& e) { return e.format == format; });
}

} // namespace

bool open(WindowId owner_or_null)
{
    // The thread's queue carries the thread-exit cleanup that releases the
    // clipboard should the thread end holding it.
    detail::current_queue();
    State& s = state();
    std::lock_guard lock(s.mutex);
    const ThreadId me = platform::threads::current_id();
    // The holder may open again, which replaces the owner window. Opens are not counted, so one
    // close() releases them all.
    if (s.held_elsewhere || (s.holder != 0 && s.holder != me))
        return false;
    s.holder = me;
    s.owner = owner_or_null;
    return true;
}

bool close()
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (!held_here(s))
        return false;
    s.holder = 0;
    s.owner = nullptr;
    return true;
}

bool empty()
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (!held_here(s))
        return false;
    s.entries.clear();
    // Counts as a change even when there was nothing to clear.
    ++s.sequence;
    return true;
}

uint32_t register_format(std::string_view name)
{
    if (name.empty())
        return 0;
    State& s = state();
    std::lock_guard lock(s.mutex);
    // Names compare exactly, and a known one gets its old number back. With two names stored, a
    // new third one becomes first_registered + 2.
    auto found = std::find(s.names.begin(), s.names.end(), name);
    if (found != s.names.end())
        return first_registered + static_cast<uint32_t>(found - s.names.begin());
    if (s.names.size() >= kRegisteredCount)
        return 0;
    s.names.emplace_back(name);
    return first_registered + static_cast<uint32_t>(s.names.size() - 1);
}

bool set(uint32_t format, Block block)
{
    if (format == 0)
        return false;
    auto shared = std::make_shared<const Block>(std::move(block));
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (!held_here(s))
        return false;
    auto found = find_entry(s, format);
    // A replaced format keeps its place, so the order next_format() walks does not change.
    if (found != s.entries.end())
        found->block = std::move(shared);
    else
        s.entries.push_back({format, std::move(shared)});
    ++s.sequence;
    return true;
}

std::shared_ptr<const Block> get(uint32_t format)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (!held_here(s))
        return nullptr;
    auto found = find_entry(s, format);
    // The shared pointer keeps the block readable after close(), empty() or a later set().
    return found == s.entries.end() ? nullptr : found->block;
}

bool available(uint32_t format)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    return find_entry(s, format) != s.entries.end();
}

uint32_t next_format(uint32_t after)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (!held_here(s))
        return 0;
    auto next = s.entries.begin();
    // With formats 1 and 13 stored, 0 gives 1, 1 gives 13 and 13 gives 0. A format that is not
    // stored also gives 0.
    if (after != 0)
    {
        next = find_entry(s, after);
        if (next != s.entries.end())
            ++next;
    }
    return next == s.entries.end() ? 0 : next->format;
}

std::string format_name(uint32_t format)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    // The first test keeps the unsigned subtraction from wrapping for smaller format numbers.
    if (format < first_registered || format - first_registered >= s.names.size())
        return {};
    return s.names[format - first_registered];
}

uint32_t sequence()
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.sequence;
}

} // namespace ws::clipboard

namespace ws::detail
{

void reset_clipboard()
{
    clipboard::State& s = clipboard::state();
    std::lock_guard lock(s.mutex);
    s.names.clear();
    s.entries.clear();
    s.holder = 0;
    s.owner = nullptr;
    s.held_elsewhere = false;
}

void release_clipboard_of(ThreadId thread)
{
    clipboard::State& s = clipboard::state();
    std::lock_guard lock(s.mutex);
    // Only the hold goes; what the thread stored stays available.
    if (s.holder != 0 && s.holder == thread)
    {
        s.holder = 0;
        s.owner = nullptr;
    }
}

void hold_clipboard_elsewhere(bool held)
{
    clipboard::State& s = clipboard::state();
    std::lock_guard lock(s.mutex);
    s.held_elsewhere = held;
}

} // namespace ws::detail
