#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::threads
{
class Thread;
}

namespace Morvo::System
{

// A thread that runs a callback with a user pointer. Its exit code is 1 when
// the callback returns true, 0 when it returns false or is missing.
class CThread
{
public:
    using Callback = bool (*)(void* userPointer);
    using Handle = platform::threads::Thread*;

    // Results of Wait.
    static constexpr unsigned kWaitEnded = 0;
    static constexpr unsigned kWaitTimeout = 258;
    static constexpr unsigned kWaitFailed = 0xFFFFFFFF;

    CThread(Callback callback, void* userPointer, bool start);
    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;
    // Neither stops nor waits for a running thread.
    virtual ~CThread();

    // Starts a new thread; a thread started before keeps running and is
    // forgotten. Returns the new thread's handle (owned by this object), or
    // null when the system refused a thread.
    virtual Handle Start();
    // Forcibly ending a thread cannot be done safely here: always false,
    // and the thread keeps running.
    virtual bool Terminate();
    // Waits for the last started thread to end; a negative time-out waits
    // without limit. kWaitFailed before the first start or when called on
    // that thread itself.
    virtual unsigned Wait(int timeoutMs);
    // 0 before the first start.
    virtual unsigned GetThreadId() const;
    virtual bool IsCurrentThread() const;

protected:
    // Runs `body` on a new thread and makes it the current one.
    Handle StartBody(std::function<int()> body);
    // Waits for every thread started by this object, except the calling one.
    void WaitForAll();

private:
    std::mutex m_mutex;
    std::shared_ptr<platform::threads::Thread> m_handle;
    // Threads started earlier that may still run.
    std::vector<std::shared_ptr<platform::threads::Thread>> m_earlier;
    void* m_userPointer;
    Callback m_callback;
    std::atomic<unsigned> m_threadId{0};
};

} // namespace Morvo::System
