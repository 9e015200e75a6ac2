#pragma once

#include "core/threads/detail/EventState.h"

namespace Morvo::System
{

// Manual-reset event: once set, it releases every waiter until reset.
class CEvent
{
public:
    explicit CEvent(bool initiallySet) : m_state(initiallySet) {}
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;
    virtual ~CEvent() = default;

    // Waits until set or `timeoutMs` passed (negative: without limit).
    // True unless the wait itself failed: a time-out also gives true.
    bool Wait(int timeoutMs)
    {
        m_state.Wait(timeoutMs, false);
        return true;
    }
    bool Set()
    {
        m_state.Set(true);
        return true;
    }
    bool Reset()
    {
        m_state.Reset();
        return true;
    }

private:
    detail::EventState m_state;
};

} // namespace Morvo::System
