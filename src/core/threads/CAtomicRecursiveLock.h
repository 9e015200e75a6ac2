#pragma once

#include "core/threads/ILock.h"

#include <pthread.h>

#include <atomic>

namespace Morvo::System
{

// Re-entrant lock for a real-time thread that only tries it: TryLock and
// Unlock are one atomic operation each, without a call into the system
// unless another thread waits. Lock waits in the kernel (a futex through
// std::atomic's wait), so threads that may wait do not spin.
class CAtomicRecursiveLock : public Core::ILock
{
public:
    CAtomicRecursiveLock() = default;
    CAtomicRecursiveLock(const CAtomicRecursiveLock&) = delete;
    CAtomicRecursiveLock& operator=(const CAtomicRecursiveLock&) = delete;

    void Lock() override
    {
        const pthread_t self = pthread_self();
        if (Reenter(self))
            return;
        int state = kFree;
        if (!m_state.compare_exchange_strong(state, kHeld, std::memory_order_acquire, std::memory_order_relaxed))
            // Marked as waited for, so that the holder's Unlock wakes us.
            while (m_state.exchange(kWaitedFor, std::memory_order_acquire) != kFree)
                m_state.wait(kWaitedFor, std::memory_order_relaxed);
        Own(self);
    }
    // True when the lock was taken without waiting (always for its owner).
    bool TryLock()
    {
        const pthread_t self = pthread_self();
        if (Reenter(self))
            return true;
        int state = kFree;
        if (!m_state.compare_exchange_strong(state, kHeld, std::memory_order_acquire, std::memory_order_relaxed))
            return false;
        Own(self);
        return true;
    }
    void Unlock() override
    {
        if (--m_depth > 0)
            return;
        m_owner.store(pthread_t{}, std::memory_order_relaxed);
        if (m_state.exchange(kFree, std::memory_order_release) == kWaitedFor)
            m_state.notify_one();
    }

private:
    static constexpr int kFree = 0;
    static constexpr int kHeld = 1;
    static constexpr int kWaitedFor = 2;

    // Only the owner ever finds itself here: others read another thread or
    // none, whatever the order they see the stores in.
    bool Reenter(pthread_t self)
    {
        if (m_owner.load(std::memory_order_relaxed) != self)
            return false;
        ++m_depth;
        return true;
    }
    void Own(pthread_t self)
    {
        m_owner.store(self, std::memory_order_relaxed);
        m_depth = 1;
    }

    std::atomic<int> m_state{kFree};
    std::atomic<pthread_t> m_owner{};
    // Written by the owner only.
    int m_depth = 0;
};

} // namespace Morvo::System
