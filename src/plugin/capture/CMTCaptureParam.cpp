#include "plugin/capture/CMTCaptureParam.h"

namespace Morvo::DataModel::Objects
{

CMTCaptureParam::CMTCaptureParam() : m_info(kParamReal, 0.0, 0.0, 0.0, "", "", "") {}

CMTCaptureParam::CMTCaptureParam(const CMTCaptureParam& other)
    : m_info(other.m_info), m_value(other.GetValue())
{
}

void CMTCaptureParam::SetValue(double value)
{
    if (StoreValue(value))
        m_valueChanged.Notify();
}

bool CMTCaptureParam::StoreValue(double value)
{
    const double min = m_info.GetMin();
    const double atLeastMin = min > value ? min : value;
    const double max = m_info.GetMax();
    // Both tests are false for a NaN, which passes unclamped.
    const double clamped = max < atLeastMin ? max : atLeastMin;
    // Unordered counts as different, so a NaN on either side is a change.
    if (GetValue() == clamped)
        return false;
    m_value.store(clamped, std::memory_order_relaxed);
    return true;
}

void CMTCaptureParam::BeginCapture()
{
    if (IsCapturing())
        return;
    m_capturing.store(true, std::memory_order_relaxed);
    m_captureBegun.Notify();
}

void CMTCaptureParam::EndCapture()
{
    if (!IsCapturing())
        return;
    m_capturing.store(false, std::memory_order_relaxed);
    m_captureEnded.Notify();
}

} // namespace Morvo::DataModel::Objects
