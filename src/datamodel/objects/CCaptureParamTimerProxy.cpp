#include "datamodel/objects/CCaptureParamTimerProxy.h"

namespace Morvo::DataModel::Objects
{

CCaptureParamTimerProxy::CCaptureParamTimerProxy(ICaptureParam* source, System::ITimerProvider* timers)
    : CConstCaptureParamTimerProxy(source, timers), m_writableSource(source)
{
}

void CCaptureParamTimerProxy::SetValue(double value)
{
    const bool differs = value != m_value;
    const bool wasChanged = m_changed;
    m_value = value;
    m_writableSource->SetValue(value);
    // The source's report of this very change is dropped, but only when the
    // source holds what it was given; otherwise the editor would show a value
    // the source refused until the source next changed. Cleared before the
    // read, so a change from another thread in between is not lost.
    m_changed = false;
    if (m_writableSource->GetValue() != value)
        m_changed = true;
    if (differs || wasChanged)
        m_valueChanged.Notify();
}

void CCaptureParamTimerProxy::BeginCapture()
{
    const bool wasIdle = !m_captureState;
    m_captureState = true;
    m_writableSource->BeginCapture();
    if (wasIdle)
        m_captureBegun.Notify();
}

void CCaptureParamTimerProxy::EndCapture()
{
    const bool wasCapturing = m_captureState;
    m_captureState = false;
    m_writableSource->EndCapture();
    if (wasCapturing)
        m_captureEnded.Notify();
}

} // namespace Morvo::DataModel::Objects
