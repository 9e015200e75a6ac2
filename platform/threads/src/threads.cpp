#include "platform/threads.h"

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

namespace platform::threads
{
namespace
{

struct Record
{
    ThreadId id = 0;
    std::mutex mutex;
    std::condition_variable changed;
    pid_t tid = 0;
    bool tid_known = false;
    bool ended = false;
    int exit_code = 0;
};

struct Registry
{
    std::mutex mutex;
    std::unordered_map<ThreadId, std::shared_ptr<Record>> live;
    // Started threads not joined yet. A thread's last thread-exit destructor
    // still runs when it reports its end, and a module whose code it runs
    // cannot be unloaded until it is gone: waiting joins it.
    std::unordered_map<ThreadId, std::thread> unjoined;
    std::atomic<ThreadId> next{1};
};

// Never destroyed: threads still running at exit may end after static
// destructors have run.
Registry& registry()
{
    static Registry* instance = new Registry;
    return *instance;
}

std::shared_ptr<Record> new_record()
{
    auto record = std::make_shared<Record>();
    record->id = registry().next++;
    std::lock_guard lock(registry().mutex);
    registry().live[record->id] = record;
    return record;
}

// Joins the started thread of that identifier once it has ended, unless it
// is the calling thread.
void join_ended(ThreadId id)
{
    std::thread native;
    {
        std::lock_guard lock(registry().mutex);
        auto found = registry().unjoined.find(id);
        if (found == registry().unjoined.end() || found->second.get_id() == std::this_thread::get_id())
            return;
        native = std::move(found->second);
        registry().unjoined.erase(found);
    }
    native.join();
}

// Joins every started thread that has ended without anyone waiting for it,
// so that unwaited threads do not pile up.
void join_all_ended()
{
    std::vector<std::thread> ended;
    {
        std::lock_guard lock(registry().mutex);
        for (auto it = registry().unjoined.begin(); it != registry().unjoined.end();)
        {
            if (registry().live.count(it->first) == 0 && it->second.get_id() != std::this_thread::get_id())
            {
                ended.push_back(std::move(it->second));
                it = registry().unjoined.erase(it);
            }
            else
                ++it;
        }
    }
    for (std::thread& native : ended)
        native.join();
}

void publish_tid(Record& record)
{
    std::lock_guard lock(record.mutex);
    record.tid = gettid();
    record.tid_known = true;
    record.changed.notify_all();
}

// The identifier outlives the holder below, so that code running in later
// thread-exit destructors still gets the same answer.
thread_local ThreadId t_id = 0;

// Marks the thread ended when it exits; registered before any other
// thread-local object of a started thread, so it is destroyed last.
struct Current
{
    std::shared_ptr<Record> record;
    ~Current()
    {
        if (!record)
            return;
        {
            std::lock_guard lock(registry().mutex);
            registry().live.erase(record->id);
        }
        std::lock_guard lock(record->mutex);
        record->ended = true;
        record->changed.notify_all();
    }
};
thread_local Current t_current;

class StartedThread : public Thread
{
public:
    explicit StartedThread(std::shared_ptr<Record> record) : m_record(std::move(record)) {}

    ThreadId id() const override { return m_record->id; }

    WaitResult wait(int timeout_ms) override
    {
        if (m_record->id == t_id)
            return WaitResult::failed;
        std::unique_lock lock(m_record->mutex);
        auto ended = [this]
        {
            return m_record->ended;
        };
        if (timeout_ms < 0)
            m_record->changed.wait(lock, ended);
        else if (!m_record->changed.wait_for(lock, std::chrono::milliseconds(timeout_ms), ended))
            return WaitResult::timed_out;
        lock.unlock();
        join_ended(m_record->id);
        return WaitResult::ended;
    }

    bool ended() const override
    {
        std::lock_guard lock(m_record->mutex);
        return m_record->ended;
    }

    int exit_code() const override
    {
        std::lock_guard lock(m_record->mutex);
        return m_record->exit_code;
    }

private:
    std::shared_ptr<Record> m_record;
};

int nice_value(Priority priority)
{
    switch (priority)
    {
    case Priority::idle:
        return 19;
    case Priority::lowest:
        return 10;
    case Priority::below_normal:
        return 5;
    case Priority::normal:
        return 0;
    case Priority::above_normal:
        return -5;
    case Priority::highest:
        return -10;
    case Priority::time_critical:
        return -20;
    }
    return 0;
}

} // namespace

ThreadId current_id()
{
    // A thread not started here (a host's thread) gets an identifier but no
    // record: a thread-exit destructor would keep a plug-in module holding
    // this code loaded for as long as the host's thread lives.
    if (t_id == 0)
        t_id = registry().next++;
    return t_id;
}

std::shared_ptr<Thread> start(std::function<int()> body)
{
    join_all_ended();
    std::shared_ptr<Record> record = new_record();
    try
    {
        std::thread native(
            [record, body = std::move(body)]
            {
                t_id = record->id;
                t_current.record = record;
                publish_tid(*record);
                const int code = body ? body() : 0;
                std::lock_guard lock(record->mutex);
                record->exit_code = code;
            });
        std::lock_guard lock(registry().mutex);
        registry().unjoined.emplace(record->id, std::move(native));
    }
    catch (const std::system_error&)
    {
        std::lock_guard lock(registry().mutex);
        registry().live.erase(record->id);
        return nullptr;
    }
    return std::make_shared<StartedThread>(std::move(record));
}

bool wait_for_id(ThreadId id)
{
    if (id == 0 || id == current_id())
        return false;
    std::shared_ptr<Record> record;
    {
        std::lock_guard lock(registry().mutex);
        auto found = registry().live.find(id);
        if (found != registry().live.end())
            record = found->second;
    }
    if (!record)
    {
        join_ended(id);
        return false;
    }
    {
        std::unique_lock lock(record->mutex);
        record->changed.wait(lock, [&] { return record->ended; });
    }
    join_ended(id);
    return true;
}

bool set_priority(ThreadId id, Priority priority)
{
    // The registry lock keeps the thread from finishing, so its kernel id
    // cannot be reused while it is in use here.
    std::lock_guard registry_lock(registry().mutex);
    auto found = registry().live.find(id);
    if (found == registry().live.end())
        return false;
    Record& record = *found->second;
    pid_t tid;
    {
        std::unique_lock lock(record.mutex);
        record.changed.wait(lock, [&] { return record.tid_known; });
        tid = record.tid;
    }
    return setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nice_value(priority)) == 0;
}

} // namespace platform::threads
