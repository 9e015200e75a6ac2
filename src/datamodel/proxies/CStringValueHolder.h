#pragma once

#include "core/strings/CCharString.h"
#include "core/threads/CCriticalSection.h"

namespace Morvo::DataModel
{

// The stored text of a cross-thread string proxy, with its own lock for the
// thread that does not write it. Set and Equals take the lock themselves
// (it is re-entrant, so a caller may hold it around them). Get takes none:
// the writing thread reads freely, any other reads under Lock.
class CStringValueHolder
{
public:
    static constexpr bool kLockFree = false;

    CStringValueHolder() = default;
    CStringValueHolder(const CStringValueHolder&) = delete;
    CStringValueHolder& operator=(const CStringValueHolder&) = delete;

    // Never null; valid until the text next changes.
    const char* Get() const { return m_text.GetString(); }
    // A null text empties the string.
    void Set(const char* text);
    // Byte equality; a null text equals "".
    bool Equals(const char* text) const;

    void Lock() const { m_lock.Lock(); }
    void Unlock() const { m_lock.Unlock(); }

private:
    mutable System::CCriticalSection m_lock;
    Core::CCharString m_text;
};

} // namespace Morvo::DataModel
