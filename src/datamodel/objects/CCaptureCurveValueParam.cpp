/*
 * Presents a curve evaluated at a parameter's value as one parameter. The result is computed on
 * each read and never stored, so both sources feed one shared value listener, while the info is a
 * copy of the curve's Y info, renewed when the curve's info changes. Curve and x must stay alive
 * until replaced, disconnected or this object's destruction, since detaching calls them.
 */
#include "datamodel/objects/CCaptureCurveValueParam.h"

#include "dsp/descriptions/IConstCurveInfo.h"
#include "math/functions/IFunction.h"

namespace Morvo::DataModel::Objects
{

namespace
{

// Only the first entry goes: the same object may be attached twice.
void RemoveOnce(Core::IEventProvider* event, Core::ICommand& listener)
{
    Core::ICommand* entry = &listener;
    event->RemoveListener(entry, false);
}

} // namespace

CCaptureCurveValueParam::CCaptureCurveValueParam(IConstCaptureCurve* curve, IConstCaptureParam* x)
    : m_info(kParamReal, 0.0, 0.0, 0.0, "", "", ""), m_captures(m_captureBegun, m_captureEnded),
      m_sourceValueListener(this, &CCaptureCurveValueParam::OnSourceValueChanged),
      m_curveInfoListener(this, &CCaptureCurveValueParam::OnCurveInfoChanged)
{
    SetCurve(curve);
    SetParam(x);
}

CCaptureCurveValueParam::~CCaptureCurveValueParam()
{
    DetachCurve(false);
    DetachParam(false);
}

void CCaptureCurveValueParam::SetCurve(IConstCaptureCurve* curve)
{
    // Passing the current curve again detaches and reattaches it, so its listeners are not
    // doubled.
    DetachCurve(true);
    m_curve = curve;
    // Null leaves m_info as the last curve set it, so GetValue then returns that info's default.
    if (!m_curve)
        return;
    m_info.Copy(m_curve->GetInfo().GetYParamInfo());
    m_curve->GetValueChangedEvent()->AddListener(m_sourceValueListener);
    m_captures.Attach(kCurveSlot, *m_curve);
    m_curve->GetInfo().GetEventProvider().AddListener(m_curveInfoListener);
}

void CCaptureCurveValueParam::SetParam(IConstCaptureParam* x)
{
    DetachParam(true);
    m_x = x;
    if (!m_x)
        return;
    m_x->GetValueChangedEvent()->AddListener(m_sourceValueListener);
    m_captures.Attach(kXSlot, *m_x);
}

void CCaptureCurveValueParam::Disconnect()
{
    SetCurve(nullptr);
    SetParam(nullptr);
}

double CCaptureCurveValueParam::GetValue() const
{
    if (!m_curve || !m_x)
        return m_info.GetDefault();
    return m_curve->GetValue().Evaluate(m_x->GetValue());
}

void CCaptureCurveValueParam::DetachCurve(bool announce)
{
    if (!m_curve)
        return;
    IConstCaptureCurve* curve = m_curve;
    // Cleared before the calls below, so a GetValue made during them returns the default instead
    // of evaluating the departing curve.
    m_curve = nullptr;
    RemoveOnce(curve->GetValueChangedEvent(), m_sourceValueListener);
    curve->GetInfo().GetEventProvider().RemoveListener(&m_curveInfoListener);
    m_captures.Detach(kCurveSlot, announce);
}

void CCaptureCurveValueParam::DetachParam(bool announce)
{
    if (!m_x)
        return;
    IConstCaptureParam* x = m_x;
    m_x = nullptr;
    RemoveOnce(x->GetValueChangedEvent(), m_sourceValueListener);
    m_captures.Detach(kXSlot, announce);
}

void CCaptureCurveValueParam::OnCurveInfoChanged()
{
    // Null once detaching has begun; a late notification then leaves the info unchanged.
    if (m_curve)
        m_info.Copy(m_curve->GetInfo().GetYParamInfo());
}

} // namespace Morvo::DataModel::Objects
