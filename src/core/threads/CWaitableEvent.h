#pragma once

#include "core/threads/detail/EventState.h"

namespace Morvo::System
{

// Auto-reset event: setting it releases one waiter (or the next one to
// come), and the event is clear again afterwards.
class CWaitableEvent
{
public:
    explicit CWaitableEvent(bool initiallySet) : m_state(initiallySet) {}
    CWaitableEvent(const CWaitableEvent&) = delete;
    CWaitableEvent& operator=(const CWaitableEvent&) = delete;
    virtual ~CWaitableEvent() = default;

    // As CEvent::Wait; a time-out also gives true.
    bool Wait(int timeoutMs)
    {
        m_state.Wait(timeoutMs, true);
        return true;
    }
    bool Set()
    {
        m_state.Set(false);
        return true;
    }

private:
    detail::EventState m_state;
};

} // namespace Morvo::System
