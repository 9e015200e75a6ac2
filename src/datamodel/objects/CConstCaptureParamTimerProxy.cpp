/*
 * Passes a source parameter's changes and gestures from the threads they occur on to a timer's
 * thread. The source's events merely set atomic flags; each tick compares these with what was last
 * announced, copies the value and fires the proxy's own events. Readers see the cached value and
 * capture state, which move only with the ticks.
 */
#include "datamodel/objects/CConstCaptureParamTimerProxy.h"

#include "core/threads/CAutoLock.h"
#include "core/threads/ITimerProvider.h"

namespace Morvo::DataModel::Objects
{

CConstCaptureParamTimerProxy::CConstCaptureParamTimerProxy(IConstCaptureParam* source,
                                                           System::ITimerProvider* timers)
    : m_value(source->GetValue()), m_source(source), m_timers(timers),
      m_valueListener(new Command(this, &CConstCaptureParamTimerProxy::OnSourceValueChanged)),
      m_timerCommand(new Command(this, &CConstCaptureParamTimerProxy::OnTimer)),
      m_beginListener(new Command(this, &CConstCaptureParamTimerProxy::OnSourceBeginCapture)),
      m_endListener(new Command(this, &CConstCaptureParamTimerProxy::OnSourceEndCapture))
{
    m_source->GetBeginCaptureEvent()->AddListener(m_beginListener);
    m_source->GetEndCaptureEvent()->AddListener(m_endListener);
    m_source->GetValueChangedEvent()->AddListener(m_valueListener);
    m_timers->AddTimer(kDefaultRefreshTimeMs, m_timerCommand);
    const bool capturing = m_source->IsCapturing();
    // A gesture already running is adopted as if announced: both flags start true, so no begin
    // fires and the first event is its end.
    m_captureState = capturing;
    m_pendingCapture = capturing;
}

CConstCaptureParamTimerProxy::~CConstCaptureParamTimerProxy()
{
    m_source->GetBeginCaptureEvent()->RemoveListener(m_beginListener, true);
    m_source->GetEndCaptureEvent()->RemoveListener(m_endListener, true);
    m_source->GetValueChangedEvent()->RemoveListener(m_valueListener, true);
    m_timers->RemoveTimer(m_timerCommand, true);
}

void CConstCaptureParamTimerProxy::OnTimer()
{
    if (!m_active)
        return;
    // Read once, because the source may flip the flag during the tick. A gesture that begins and
    // ends between two ticks leaves it equal to m_captureState and is not announced at all.
    const bool pending = m_pendingCapture;
    const bool captureMoved = pending != m_captureState;
    m_captureState = pending;
    if (captureMoved && m_captureState)
        m_captureBegun.Notify();
    // Placed between begin and end so that the last value of a gesture is announced before its
    // end.
    UpdateValue();
    if (captureMoved && !m_captureState)
        m_captureEnded.Notify();
}

void CConstCaptureParamTimerProxy::UpdateValue()
{
    bool notify = false;
    {
        Core::CAutoLock lock(&m_lock);
        // While updates are disabled, m_changed stays set, so the change is taken over by the
        // first update after enabling.
        if (!(m_changed || m_pollSource) || !m_updatesEnabled)
            return;
        // Cleared before the read: a change landing in between sets the flag
        // again and is taken over at the next tick.
        m_changed = false;
        const double value = m_source->GetValue();
        // If the source goes 0.5, 0.7, 0.5 within one tick, the unpolled proxy still fires, with
        // 0.5, while the polled one sees no difference and stays silent.
        notify = value != m_value || !m_pollSource;
        m_value = value;
    }
    // Outside the lock: listeners take locks of their own (the editor's
    // state), which are held elsewhere while this lock is taken.
    if (notify)
        m_valueChanged.Notify();
}

void CConstCaptureParamTimerProxy::EnableUpdates(bool enable)
{
    Core::CAutoLock lock(&m_lock);
    m_updatesEnabled = enable;
}

void CConstCaptureParamTimerProxy::SetRefreshTime(int ms)
{
    m_timers->RemoveTimer(m_timerCommand, true);
    // The old command was given up with its timer, so the new timer needs another. The flags are
    // untouched, and a change reported during the switch waits for the next tick.
    m_timerCommand = new Command(this, &CConstCaptureParamTimerProxy::OnTimer);
    m_timers->AddTimer(ms, m_timerCommand);
    m_refreshTimeMs = ms;
}

} // namespace Morvo::DataModel::Objects
