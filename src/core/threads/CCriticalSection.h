#pragma once

#include "core/threads/ILock.h"

#include <mutex>

namespace Morvo::System
{

// Re-entrant lock: the owning thread may take it again, and must release it
// as often as it took it.
class CCriticalSection : public virtual Core::ILock
{
public:
    CCriticalSection() = default;
    CCriticalSection(const CCriticalSection&) = delete;
    CCriticalSection& operator=(const CCriticalSection&) = delete;
    ~CCriticalSection() override = default;

    void Lock() override { m_mutex.lock(); }
    void Unlock() override { m_mutex.unlock(); }
    // True when the lock was taken without waiting (always for its owner).
    bool TryLock() { return m_mutex.try_lock(); }

private:
    std::recursive_mutex m_mutex;
};

} // namespace Morvo::System
