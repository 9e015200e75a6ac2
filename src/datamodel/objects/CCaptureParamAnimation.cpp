/*
 * Splits a parameter in two: the destination held here and the target, which a time link moves
 * towards it. SetValue announces a new destination for the link to follow; a change others make to
 * the target comes back through OnTargetValueChanged. The m_settingValue flag and the link's
 * stepping state keep these two directions from feeding each other.
 */
#include "datamodel/objects/CCaptureParamAnimation.h"

#include "datamodel/detail/CaptureFlag.h"

namespace Morvo::DataModel::Objects
{

CCaptureParamAnimation::CCaptureParamAnimation(System::ITimerProvider* timers, ICaptureParam* target,
                                               const System::IPreciseCounter* counter)
    : m_link(timers, nullptr, nullptr, counter), m_info(kParamReal, 0.0, 0.0, 0.0, "", "", ""),
      m_targetValueListener(this, &CCaptureParamAnimation::OnTargetValueChanged),
      m_targetInfoListener(this, &CCaptureParamAnimation::OnTargetInfoChanged)
{
    m_link.SetEnabled(true);
    if (target)
        Connect(*target);
}

CCaptureParamAnimation::~CCaptureParamAnimation()
{
    // The target may live on, so it must not keep pointers to listeners that are members of this
    // object.
    LeaveTarget();
}

void CCaptureParamAnimation::SetValue(double value)
{
    // Stays up during the notification. Say 1.5 is set and the target clamps it to 1.0 while
    // listeners run: without the flag that echo would pull the destination down to 1.0.
    m_settingValue = true;
    // Written so that a NaN on either side counts as a change.
    if (!(value == m_value))
    {
        m_value = value;
        m_valueChanged.Notify();
    }
    m_settingValue = false;
}

void CCaptureParamAnimation::BeginCapture()
{
    DataModel::detail::OpenCapture(m_capturing, m_captureBegun);
}

void CCaptureParamAnimation::EndCapture()
{
    DataModel::detail::CloseCapture(m_capturing, m_captureEnded);
}

void CCaptureParamAnimation::Connect(ICaptureParam& target)
{
    Disconnect();
    m_info.Copy(target.GetInfo());
    m_link.SetTarget(&target);
    SetValue(target.GetValue());
    // Source and target now agree, so the link starts no transition.
    m_link.SetSource(this);
    // Listening starts last, so nothing done to the target above counts as a change by others.
    target.GetValueChangedEvent()->AddListener(m_targetValueListener);
    target.GetInfo().GetEventProvider().AddListener(m_targetInfoListener);
}

void CCaptureParamAnimation::Disconnect()
{
    // LeaveTarget gets the target from the link, so it has to run before the link disconnects.
    LeaveTarget();
    m_link.Disconnect();
}

void CCaptureParamAnimation::LeaveTarget()
{
    ICaptureParam* target = m_link.GetTarget();
    if (!target)
        return;
    target->GetValueChangedEvent()->RemoveListener(&m_targetValueListener);
    target->GetInfo().GetEventProvider().RemoveListener(&m_targetInfoListener);
}

void CCaptureParamAnimation::SetEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    // The link stays enabled and gets duration 0 instead; m_durationMs keeps the configured time,
    // so 250 returns on the next enable.
    m_link.SetDuration(enabled ? m_durationMs : 0);
    m_enabledChanged.Notify();
}

void CCaptureParamAnimation::SetDuration(int ms)
{
    m_durationMs = ms;
    if (m_enabled)
        m_link.SetDuration(ms);
}

void CCaptureParamAnimation::OnTargetValueChanged()
{
    // Our own writes and the link's steps come back here; only changes made
    // by others become the destination.
    ICaptureParam* target = m_link.GetTarget();
    if (!target || m_settingValue || m_link.IsStepping())
        return;
    SetValue(target->GetValue());
}

void CCaptureParamAnimation::OnTargetInfoChanged()
{
    if (ICaptureParam* target = m_link.GetTarget())
        m_info.Copy(target->GetInfo());
}

} // namespace Morvo::DataModel::Objects
