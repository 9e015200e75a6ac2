#pragma once

#include "core/threads/ILock.h"

#include <atomic>
#include <thread>

namespace Morvo::System
{

// Guards values that a real-time thread publishes and other threads read.
// The publisher only tries (TryLockExclusive: one atomic exchange, never a
// call into the system), so a reader can make it skip a publication but
// never makes it wait; readers share the values among themselves (Lock and
// Unlock, so that objects that take an ILock read through it) and yield
// while a publication runs. Other writers take it exclusively and yield
// the same way. Readers may nest; nothing else may.
class CPublishLock : public Core::ILock
{
public:
    // Shared, for readers.
    void Lock() override
    {
        int state = m_state.load(std::memory_order_relaxed);
        for (;;)
        {
            if (state >= 0 &&
                m_state.compare_exchange_weak(state, state + 1, std::memory_order_acquire, std::memory_order_relaxed))
                return;
            if (state < 0)
            {
                std::this_thread::yield();
                state = m_state.load(std::memory_order_relaxed);
            }
        }
    }
    void Unlock() override { m_state.fetch_sub(1, std::memory_order_release); }

    // For the publisher: false, at once, while anybody else holds it.
    bool TryLockExclusive()
    {
        int free = 0;
        return m_state.compare_exchange_strong(free, kExclusive, std::memory_order_acquire,
                                               std::memory_order_relaxed);
    }
    // For writers that may wait.
    void LockExclusive()
    {
        while (!TryLockExclusive())
            std::this_thread::yield();
    }
    void UnlockExclusive() { m_state.store(0, std::memory_order_release); }

private:
    static constexpr int kExclusive = -1;
    // Readers holding it, or kExclusive.
    std::atomic<int> m_state{0};
};

} // namespace Morvo::System
