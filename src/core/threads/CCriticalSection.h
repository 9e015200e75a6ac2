#pragma once

#include "core/threads/ILock.h"

#include <pthread.h>

namespace Morvo::System
{

// Re-entrant lock: the owning thread may take it again, and must release it
// as often as it took it.
//
// A plain pthread mutex rather than std::recursive_mutex: the latter is
// never destroyed explicitly, so a thread checker takes a later lock at the
// same address for the old one and reports orders that never happened.
class CCriticalSection : public virtual Core::ILock
{
public:
    CCriticalSection();
    CCriticalSection(const CCriticalSection&) = delete;
    CCriticalSection& operator=(const CCriticalSection&) = delete;
    ~CCriticalSection() override;

    void Lock() override { pthread_mutex_lock(&m_mutex); }
    void Unlock() override { pthread_mutex_unlock(&m_mutex); }
    // True when the lock was taken without waiting (always for its owner).
    bool TryLock() { return pthread_mutex_trylock(&m_mutex) == 0; }

private:
    pthread_mutex_t m_mutex;
};

} // namespace Morvo::System
