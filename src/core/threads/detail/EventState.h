#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace Morvo::System::detail
{

// The flag, mutex and condition variable behind both event kinds.
class EventState
{
public:
    explicit EventState(bool initiallySet) : m_set(initiallySet) {}

    // A negative time-out waits without limit. An auto-reset event clears
    // the flag for the one waiter it releases.
    void Wait(int timeoutMs, bool autoReset)
    {
        std::unique_lock lock(m_mutex);
        auto isSet = [this]
        {
            return m_set;
        };
        if (timeoutMs < 0)
            m_changed.wait(lock, isSet);
        else if (!m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), isSet))
            return;
        if (autoReset)
            m_set = false;
    }

    // Notifies while holding the lock, so a waiter that returns and
    // destroys the event cannot race with the notification.
    void Set(bool wakeAll)
    {
        std::lock_guard lock(m_mutex);
        m_set = true;
        if (wakeAll)
            m_changed.notify_all();
        else
            m_changed.notify_one();
    }

    void Reset()
    {
        std::lock_guard lock(m_mutex);
        m_set = false;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_set;
};

} // namespace Morvo::System::detail
