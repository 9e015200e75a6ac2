/*
 * Passes timers to m_timer, which sits between the private loop and the given invoker, and turns
 * ticking on or off by starting or stopping that loop.
 */
#include "core/threads/CThreadedTimer.h"

#include "core/threads/CAutoLock.h"

namespace Morvo::System
{

CThreadedTimer::CThreadedTimer(IThreadInvoker* invoker, bool enabled)
    : m_timer(&m_loop, invoker), m_enabled(enabled)
{
    if (enabled)
        m_loop.Start();
}

CThreadedTimer::~CThreadedTimer()
{
    // Members are destroyed in reverse order, m_timer before m_loop, so the loop thread must have
    // ended by then.
    m_loop.Stop();
}

Core::ICommand* CThreadedTimer::AddTimer(int periodMs, Core::ICommand* command)
{
    return m_timer.AddTimer(periodMs, command);
}

void CThreadedTimer::RemoveTimer(Core::ICommand* command, bool deleteCommand)
{
    m_timer.RemoveTimer(command, deleteCommand);
}

void CThreadedTimer::SetEnabled(bool enabled)
{
    {
        Core::CAutoLock lock(&m_lock);
        if (enabled == m_enabled)
            return;
        m_enabled = enabled;
        if (enabled)
            m_loop.Start();
        else
            m_loop.Stop();
    }
    // Fired after the lock is released, so a listener on another thread can call IsEnabled without
    // being blocked.
    m_enabledChanged.Notify();
}

bool CThreadedTimer::IsEnabled() const
{
    Core::CAutoLock lock(&m_lock);
    return m_enabled;
}

} // namespace Morvo::System
