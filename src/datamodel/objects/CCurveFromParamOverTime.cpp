/*
 * Samples a parameter on a timer into a recording that serves as a curve over time. m_timing
 * supplies the clock, the period and the capacity, and m_recording is resized whenever period or
 * duration changes. The source's description provides the y axis and the recording's default
 * value.
 */
#include "datamodel/objects/CCurveFromParamOverTime.h"

#include "dsp/descriptions/CParamInfo.h"

namespace Morvo::DataModel::Objects
{

CCurveFromParamOverTime::CCurveFromParamOverTime(IConstCaptureParam* param, System::ITimerProvider* timers,
                                                 const System::IPreciseCounter* counter)
    : m_info("", ""), m_timing(timers, counter, kMaxSamples),
      m_sourceInfoListener(this, &CCurveFromParamOverTime::OnSourceInfoChanged)
{
    if (param)
        SetSource(*param);
    // Period and duration both come before Start, so the recording has its size and the time axis
    // is set when the clock starts.
    SetRefreshTime(kDefaultRefreshTimeMs);
    SetDuration(kDefaultDurationMs);
    m_timing.Start();
}

CCurveFromParamOverTime::~CCurveFromParamOverTime()
{
    LeaveSource();
    m_timing.RemoveTimer();
}

void CCurveFromParamOverTime::SetSource(IConstCaptureParam& param)
{
    Disconnect();
    m_source = &param;
    // Called by hand because the listener added next reports only later changes, not the
    // description as it stands.
    OnSourceInfoChanged();
    m_source->GetInfo().GetEventProvider().AddListener(m_sourceInfoListener);
}

void CCurveFromParamOverTime::Disconnect()
{
    LeaveSource();
    // Only the default is reset; the y axis keeps the description of the parameter just left.
    m_recording.SetDefaultValue(0.0);
}

void CCurveFromParamOverTime::LeaveSource()
{
    if (!m_source)
        return;
    m_source->GetInfo().GetEventProvider().RemoveListener(&m_sourceInfoListener);
    m_source = nullptr;
}

void CCurveFromParamOverTime::SetDuration(int ms)
{
    m_timing.SetDuration(ms);
    // Read back from m_timing instead of using `ms`, since a negative duration has become 0 there.
    // The default 10000 ms gives 10 s.
    m_recording.SetDuration(m_timing.GetDuration() * 0.001);
    m_recording.SetSize(m_timing.GetCapacity());
    m_info.SetXParamInfo(m_timing.MakeTimeAxis());
}

void CCurveFromParamOverTime::SetRefreshTime(int ms)
{
    m_timing.SetPeriod(ms, new Command(this, &CCurveFromParamOverTime::OnTimer));
    m_recording.SetSize(m_timing.GetCapacity());
}

void CCurveFromParamOverTime::OnTimer()
{
    if (m_timing.IsPaused() || !m_source)
        return;
    // A sample not later than the newest is refused by the recording.
    m_recording.AddPoint(m_timing.GetSeconds(), m_source->GetValue());
    m_valueChanged.Notify();
}

void CCurveFromParamOverTime::OnSourceInfoChanged()
{
    if (!m_source)
        return;
    const IConstParamInfo& info = m_source->GetInfo();
    m_info.SetYParamInfo(info);
    m_recording.SetDefaultValue(info.GetDefault());
}

} // namespace Morvo::DataModel::Objects
