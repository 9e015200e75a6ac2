#pragma once

#include "core/threads/CCriticalSection.h"

#include <atomic>

namespace Morvo::System
{

// A flag with a lock of its own: the owner sets and reads the flag while it
// holds the lock, or tries the lock to learn whether somebody else is busy.
// The flag itself is atomic, so a reader that skips the lock still sees a
// whole value.
class CLockableBool : public CCriticalSection
{
public:
    explicit CLockableBool(bool value = false) : m_value(value) {}

    bool GetValue() const { return m_value.load(std::memory_order_acquire); }
    void SetValue(bool value) { m_value.store(value, std::memory_order_release); }

private:
    std::atomic<bool> m_value;
};

} // namespace Morvo::System
