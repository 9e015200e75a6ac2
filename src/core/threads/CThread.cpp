/*
 * Runs a callback on a system thread and can be started again while earlier threads still run.
 * Start hands copies of the callback and its pointer to StartBody, which records the new thread as
 * the current one before its body may proceed. Wait looks at the latest thread, WaitForAll at the
 * earlier ones too; both copy the shared pointers under m_mutex and wait outside it, so a long
 * wait does not block Start.
 */
#include "core/threads/CThread.h"

#include "core/threads/CEvent.h"
#include "platform/threads.h"

#include <algorithm>

namespace Morvo::System
{

namespace threads = platform::threads;

CThread::CThread(Callback callback, void* userPointer, bool start)
    : m_userPointer(userPointer), m_callback(callback)
{
    if (start)
        Start();
}

CThread::~CThread() = default;

CThread::Handle CThread::Start()
{
    // The body takes its own copies: this object may be gone before the
    // thread first looks at them.
    Callback callback = m_callback;
    void* userPointer = m_userPointer;
    return StartBody([callback, userPointer] { return callback && callback(userPointer) ? 1 : 0; });
}

CThread::Handle CThread::StartBody(std::function<int()> body)
{
    // The body waits until the identifier is stored, so that IsCurrentThread
    // already holds on the new thread.
    auto stored = std::make_shared<CEvent>(false);
    std::shared_ptr<threads::Thread> thread = threads::start(
        [stored, body = std::move(body)]
        {
            stored->Wait(-1);
            return body();
        });
    // On failure the body never runs and the previous thread, if there was one, stays current.
    if (!thread)
        return nullptr;
    {
        std::lock_guard lock(m_mutex);
        // Keeps the list from growing with each restart. The thread replaced just below is added
        // even if it has ended, and goes at a later start.
        std::erase_if(m_earlier, [](const auto& t) { return t->ended(); });
        if (m_handle)
            m_earlier.push_back(std::move(m_handle));
        m_handle = thread;
        m_threadId = thread->id();
    }
    stored->Set();
    return thread.get();
}

bool CThread::Terminate()
{
    return false;
}

unsigned CThread::Wait(int timeoutMs)
{
    // This copy keeps the thread object alive if another Start replaces m_handle during the wait.
    std::shared_ptr<threads::Thread> thread;
    {
        std::lock_guard lock(m_mutex);
        thread = m_handle;
    }
    if (!thread)
        return kWaitFailed;
    switch (thread->wait(timeoutMs))
    {
    case threads::WaitResult::ended:
        return kWaitEnded;
    case threads::WaitResult::timed_out:
        return kWaitTimeout;
    case threads::WaitResult::failed:
        break;
    }
    return kWaitFailed;
}

void CThread::WaitForAll()
{
    std::vector<std::shared_ptr<threads::Thread>> started;
    {
        std::lock_guard lock(m_mutex);
        started = m_earlier;
        if (m_handle)
            started.push_back(m_handle);
    }
    // The caller may be one of these threads; it cannot end while it is in here, so it is skipped.
    const threads::ThreadId self = threads::current_id();
    for (const auto& thread : started)
        if (thread->id() != self)
            thread->wait(-1);
}

unsigned CThread::GetThreadId() const
{
    return m_threadId;
}

bool CThread::IsCurrentThread() const
{
    // Compares with the newest thread only: after a restart, an earlier thread that still runs
    // gets false.
    const unsigned id = m_threadId;
    return id != 0 && id == threads::current_id();
}

} // namespace Morvo::System
