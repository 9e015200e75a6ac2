#include "datamodel/objects/CCaptureParam.h"

#include "datamodel/detail/CaptureFlag.h"

namespace Morvo::DataModel::Objects
{

CCaptureParam::CCaptureParam()
    : m_info(kParamReal, 0.0, 0.0, 0.0, "", "", ""), m_infoListener(this, &CCaptureParam::OnInfoChanged)
{
    m_info.GetEventProvider().AddListener(m_infoListener);
}

CCaptureParam::~CCaptureParam()
{
    m_info.GetEventProvider().RemoveListener(&m_infoListener);
}

double CCaptureParam::Clamp(double value) const
{
    // Minimum asked first; the maximum wins when the range is inverted.
    const double min = m_info.GetMin();
    const double max = m_info.GetMax();
    const double atLeastMin = min > value ? min : value;
    return atLeastMin > max ? max : atLeastMin;
}

void CCaptureParam::SetValue(double value)
{
    // A NaN would pass both range tests and then count as a change on every
    // later call; it is refused and the assignment only announced.
    if (value == value)
    {
        const double clamped = Clamp(value);
        if (clamped != m_value)
        {
            m_value = clamped;
            m_valueChanged.Notify();
        }
    }
    m_valueSet.Notify();
}

void CCaptureParam::OnInfoChanged()
{
    const double clamped = Clamp(m_value);
    if (clamped != m_value)
    {
        m_value = clamped;
        m_valueChanged.Notify();
    }
}

void CCaptureParam::BeginCapture()
{
    DataModel::detail::OpenCapture(m_capturing, m_captureBegun);
}

void CCaptureParam::EndCapture()
{
    DataModel::detail::CloseCapture(m_capturing, m_captureEnded);
}

} // namespace Morvo::DataModel::Objects
