/*
 * Samples a curve on a timer and offers the history as a function of time and the curve's x. The
 * timing object supplies clock, period and capacity, the recording holds the copied curves, and
 * the info describes the three axes. Changing the duration or the refresh time resizes the
 * recording to the capacity the timing then reports.
 */
#include "datamodel/objects/CCaptureSurfaceFromCurveOverTime.h"

#include "dsp/descriptions/CParamInfo.h"
#include "dsp/descriptions/IConstCurveInfo.h"
#include "math/functions/CConstantFunction.h"

namespace Morvo::DataModel::Objects
{

CCaptureSurfaceFromCurveOverTime::CCaptureSurfaceFromCurveOverTime(IConstCaptureCurve* curve,
                                                                   System::ITimerProvider* timers,
                                                                   const System::IPreciseCounter* counter)
    : m_info("", ""), m_timing(timers, counter, kMaxSamples),
      m_sourceInfoListener(this, &CCaptureSurfaceFromCurveOverTime::OnSourceInfoChanged)
{
    // With no source yet, this just installs the zero default curve.
    Disconnect();
    if (curve)
        SetSource(*curve);
    SetRefreshTime(kDefaultRefreshTimeMs);
    SetDuration(kDefaultDurationMs);
    // Ticks start once source, period and duration are in place.
    m_timing.Start();
}

CCaptureSurfaceFromCurveOverTime::~CCaptureSurfaceFromCurveOverTime()
{
    LeaveSource();
    // The timer's command points at this object, so it must be gone before the members are.
    m_timing.RemoveTimer();
}

void CCaptureSurfaceFromCurveOverTime::SetSource(IConstCaptureCurve& curve)
{
    Disconnect();
    m_source = &curve;
    // Called by hand because the event reports later changes only; m_source must already be set,
    // or the call returns at once.
    OnSourceInfoChanged();
    m_source->GetInfo().GetEventProvider().AddListener(m_sourceInfoListener);
}

void CCaptureSurfaceFromCurveOverTime::Disconnect()
{
    LeaveSource();
    m_recording.SetDefaultFunction(Math::CConstantFunction(0.0));
    m_valueChanged.Notify();
}

void CCaptureSurfaceFromCurveOverTime::LeaveSource()
{
    if (!m_source)
        return;
    m_source->GetInfo().GetEventProvider().RemoveListener(&m_sourceInfoListener);
    m_source = nullptr;
}

void CCaptureSurfaceFromCurveOverTime::SetDuration(int ms)
{
    m_timing.SetDuration(ms);
    // Reads the duration back from the timing, so a negative one is already 0, and converts it to
    // seconds: 10000 ms gives 10.0.
    m_recording.SetDuration(m_timing.GetDuration() * 0.001);
    m_recording.SetSize(m_timing.GetCapacity());
    m_info.SetXParamInfo(m_timing.MakeTimeAxis());
    m_valueChanged.Notify();
}

void CCaptureSurfaceFromCurveOverTime::SetRefreshTime(int ms)
{
    m_timing.SetPeriod(ms, new Command(this, &CCaptureSurfaceFromCurveOverTime::OnTimer));
    m_recording.SetSize(m_timing.GetCapacity());
}

void CCaptureSurfaceFromCurveOverTime::OnTimer()
{
    // A paused tick adds no sample and fires nothing.
    if (m_timing.IsPaused() || !m_source)
        return;
    // A sample not later than the newest is refused by the recording.
    m_recording.AddCurve(m_timing.GetSeconds(), m_source->GetValue());
    m_valueChanged.Notify();
}

void CCaptureSurfaceFromCurveOverTime::OnSourceInfoChanged()
{
    if (!m_source)
        return;
    const IConstCurveInfo& info = m_source->GetInfo();
    m_recording.SetDefaultFunction(Math::CConstantFunction(info.GetYParamInfo().GetDefault()));
    // The axes move up by one, since the surface's own x is time and is set in SetDuration.
    m_info.SetYParamInfo(info.GetXParamInfo());
    m_info.SetZParamInfo(info.GetYParamInfo());
}

} // namespace Morvo::DataModel::Objects
