/*
 * Carries a target parameter in a straight line from its own value to the source's.
 * StartTransition captures both ends, and Step works from those alone without reading the source
 * again.
 */
#include "datamodel/links/CCaptureParamTimeLink.h"

namespace Morvo::DataModel::Objects
{

CCaptureParamTimeLink::CCaptureParamTimeLink(System::ITimerProvider* timers, IConstCaptureParam* source,
                                             ICaptureParam* target, const System::IPreciseCounter* counter)
    : TCaptureObjectTimeLink(timers, source, target, counter)
{
}

bool CCaptureParamTimeLink::StartTransition()
{
    IConstCaptureParam* source = GetSource();
    ICaptureParam* target = GetTarget();
    if (!source || !target)
        return false;
    m_startValue = target->GetValue();
    m_endValue = source->GetValue();
    // A NaN differs from everything.
    return m_startValue != m_endValue;
}

bool CCaptureParamTimeLink::Step(double t)
{
    ICaptureParam* target = GetTarget();
    if (!target)
        return true;
    if (target->GetValue() == m_endValue)
        return false;
    // From 2 to 10, t = 0.25 writes (10 - 2) * 0.25 + 2 = 4.
    target->SetValue((m_endValue - m_startValue) * t + m_startValue);
    // Reads the value back, since the target may hold something other than what it was given.
    return target->GetValue() != m_endValue;
}

} // namespace Morvo::DataModel::Objects
