/*
 * Carries controller events over to the timer's thread: listeners on the source raise flags, and
 * the timer lowers them and notifies the proxy's own listeners. The constructor registers all
 * three commands and the destructor removes them.
 */
#include "plugin/midi/CConstMIDICCMessageTimerProxy.h"

#include "core/events/IEventProvider.h"
#include "core/threads/ITimerProvider.h"

namespace Morvo::Audio::Plugin
{

CConstMIDICCMessageTimerProxy::CConstMIDICCMessageTimerProxy(const IConstMIDICCMessage* source,
                                                             System::ITimerProvider* timers)
    : m_source(source), m_timers(timers),
      m_receivedListener(new Command(this, &CConstMIDICCMessageTimerProxy::OnSourceReceived)),
      m_changedListener(new Command(this, &CConstMIDICCMessageTimerProxy::OnSourceChanged)),
      m_timer(new Command(this, &CConstMIDICCMessageTimerProxy::OnTimer))
{
    m_source->GetReceivedEvent()->AddListener(m_receivedListener);
    m_source->GetChangedEvent()->AddListener(m_changedListener);
    m_timers->AddTimer(m_refreshTimeMs, m_timer);
}

CConstMIDICCMessageTimerProxy::~CConstMIDICCMessageTimerProxy()
{
    m_source->GetReceivedEvent()->RemoveListener(m_receivedListener, true);
    m_source->GetChangedEvent()->RemoveListener(m_changedListener, true);
    m_timers->RemoveTimer(m_timer, true);
}

void CConstMIDICCMessageTimerProxy::SetRefreshTime(int ms)
{
    m_refreshTimeMs = ms;
    // Passes false, unlike the destructor, because the same command is added again on the next
    // line.
    m_timers->RemoveTimer(m_timer, false);
    m_timers->AddTimer(m_refreshTimeMs, m_timer);
}

void CConstMIDICCMessageTimerProxy::OnTimer()
{
    // Reading and clearing are one step, so a message arriving in between is not lost. Three
    // messages within one interval give one notification; one arriving during Notify raises the
    // flag for the next tick.
    if (m_receivedPending.exchange(false, std::memory_order_relaxed))
        m_received.Notify();
    if (m_changedPending.exchange(false, std::memory_order_relaxed))
        m_changed.Notify();
}

} // namespace Morvo::Audio::Plugin
