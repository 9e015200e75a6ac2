#pragma once

#include "core/threads/ILock.h"

namespace Morvo::Core
{

// Holds a borrowed lock for the scope of a block: locks at construction,
// unlocks at tear-down.
class CAutoLock
{
public:
    explicit CAutoLock(ILock* lock) : m_lock(lock) { m_lock->Lock(); }
    CAutoLock(const CAutoLock&) = delete;
    CAutoLock& operator=(const CAutoLock&) = delete;
    virtual ~CAutoLock() { m_lock->Unlock(); }

private:
    ILock* m_lock;
};

} // namespace Morvo::Core
