/*
 * Turns a timer provider's ticks into an elapsed event, registering itself as the timer's command
 * while enabled. Without a provider, the enabled state still changes and is announced, but no
 * timer is registered.
 */
#include "datamodel/binding/CAppEngineTimer.h"

#include "core/threads/ITimerProvider.h"

using Morvo::Core::ICommand;

CAppEngineTimer::CAppEngineTimer(Morvo::System::ITimerProvider* timers)
    : m_timers(timers)
{
}

CAppEngineTimer::~CAppEngineTimer()
{
    m_enabledChanged.SetEnabled(false);
    // The false keeps the provider from deleting this object, which is itself the command.
    if (m_enabled && m_timers)
        m_timers->RemoveTimer(static_cast<ICommand*>(this), false);
    m_enabled = false;
}

void CAppEngineTimer::SetRefreshTime(int ms)
{
    if (ms == m_period)
        return;
    m_period = ms;
    // While disabled, only the period is stored; the next enabling registers with it.
    if (!m_enabled || !m_timers)
        return;
    m_timers->RemoveTimer(static_cast<ICommand*>(this), false);
    m_timers->AddTimer(m_period, static_cast<ICommand*>(this));
}

void CAppEngineTimer::SetEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (m_timers)
    {
        if (enabled)
            m_timers->AddTimer(m_period, static_cast<ICommand*>(this));
        else
            m_timers->RemoveTimer(static_cast<ICommand*>(this), false);
    }
    m_enabledChanged.Notify();
}

void CAppEngineTimer::Execute()
{
    m_elapsed.Notify();
}
