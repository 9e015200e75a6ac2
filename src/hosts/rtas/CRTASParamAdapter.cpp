/*
 * Carries one parameter's value and gestures between plug-in and host. A setter first compares
 * with the held value, then stores the new one, tells the kit process if the change came from the
 * plug-in, and raises the event last. Fill must come before use, since it supplies the description
 * behind the conversions and the process to report to.
 */
#include "hosts/rtas/CRTASParamAdapter.h"

#include "hosts/rtas/HostValueConversions.h"
#include "plugin/object/CAudioPluginInternalsBase.h"
#include "rtaskit/CEffectProcess.h"

namespace MorvoExt::RTASPlugin
{

CRTASParamAdapter::CRTASParamAdapter() = default;

void CRTASParamAdapter::Fill(const Morvo::DataModel::Objects::IConstParamInfo& info,
                             const Morvo::Audio::Plugin::IMIDICCSetting* setting, RTASKit::CEffectProcess* process,
                             int32_t controlNumber)
{
    m_info.Copy(info);
    m_value.store(m_info.GetDefault(), std::memory_order_relaxed);
    m_setting = setting;
    m_process = process;
    m_controlNumber = controlNumber;
}

int32_t CRTASParamAdapter::ToHostValue(double value) const
{
    return ParamValueToHostValue(m_info, m_setting, value);
}

double CRTASParamAdapter::FromHostValue(int32_t L) const
{
    return HostValueToParamValue(m_info, m_setting, L);
}

void CRTASParamAdapter::Store(double value)
{
    m_value.store(value, std::memory_order_relaxed);
    if (m_poster)
        m_poster->PostParamChange();
}

void CRTASParamAdapter::SetValue(double value)
{
    if (value == GetValue())
        return;
    // Stored before the process is told, so that whoever reads the adapter during that call sees
    // the new value.
    Store(value);
    if (m_process)
        m_process->SetControlValueGestured(m_controlNumber, ToHostValue(value));
    Fire(m_valueChanged, kChanged);
}

void CRTASParamAdapter::SetPlainValue(double value)
{
    if (value == GetValue())
        return;
    Store(value);
    // Comes back through the process's host setter, which finds this adapter
    // already at that host value.
    if (m_process)
        m_process->SetControlValue(m_controlNumber, ToHostValue(value));
    Fire(m_valueChanged, kChanged);
}

void CRTASParamAdapter::SetHostValue(int32_t L)
{
    // Compared as host values, so a host that sends back a rounded value does not overwrite the
    // finer one held here.
    if (L == GetHostValue())
        return;
    Store(FromHostValue(L));
    Fire(m_valueChanged, kChanged);
}

void CRTASParamAdapter::BeginCapture()
{
    // The exchange lets just one caller through when two threads begin at once, so touches and
    // releases stay paired.
    if (m_capturing.exchange(true, std::memory_order_relaxed))
        return;
    if (m_process)
        m_process->TouchControl(m_controlNumber);
    Fire(m_captureBegun, kBegun);
}

void CRTASParamAdapter::EndCapture()
{
    if (!m_capturing.exchange(false, std::memory_order_relaxed))
        return;
    if (m_process)
        m_process->ReleaseControl(m_controlNumber);
    Fire(m_captureEnded, kEnded);
}

void CRTASParamAdapter::Fire(Morvo::System::CMTEventProvider& provider, EPendingEvent event)
{
    if (m_process && m_process->OnRenderThread())
        m_pending.fetch_or(event, std::memory_order_release);
    else
        provider.Notify();
}

void CRTASParamAdapter::FlushEvents()
{
    // Takes and clears the flags in one step, so an event raised while notifying waits for the
    // next flush. Several changes between two flushes give one notice.
    const unsigned pending = m_pending.exchange(0, std::memory_order_acquire);
    if (pending & kBegun)
        m_captureBegun.Notify();
    if (pending & kChanged)
        m_valueChanged.Notify();
    if (pending & kEnded)
        m_captureEnded.Notify();
}

} // namespace MorvoExt::RTASPlugin
