/*
 * Writes a widget's position, default and gesture to the parameter. SetPosition does not store the
 * position; it comes back through the viewer's value listener. Fine mode multiplies the steps
 * between positions by the fine factor and divides them again on leaving.
 */
#include "controls/controllers/CParamControl.h"

#include "core/strings/SaturatingToInt.h"
#include "dsp/descriptions/IConstParamInfo.h"

#include <algorithm>
#include <cmath>

namespace Morvo::DataModel::Controls
{

CParamControl::CParamControl(ICaptureParam& param)
    : CBaseParamViewer(param), m_writableParam(&param)
{
}

void CParamControl::Connect(ICaptureParam& param)
{
    // Set first, because SetParam fires events and a listener that then writes must reach the new
    // parameter.
    m_writableParam = &param;
    SetParam(&param);
}

void CParamControl::SetPosition(double position)
{
    // Edge cases of the input controllers compute 0/0; std::min and
    // std::max would pass the NaN on to the parameter.
    if (!IsEnabled() || !std::isfinite(position))
        return;
    // A finite overshoot is limited, so 1.2 becomes 1.0, whereas an infinite position was refused
    // above.
    position = std::min(position, 1.0);
    position = std::max(position, 0.0);
    const double value = PositionToValue(position);
    if (std::isfinite(value))
        m_writableParam->SetValue(value);
}

void CParamControl::ResetToDefault()
{
    if (IsEnabled())
        m_writableParam->SetValue(m_writableParam->GetInfo().GetDefault());
}

void CParamControl::BeginCapture()
{
    if (m_gesturing)
        return;
    // Set before the events, so listeners see IsCapturing true and a nested call returns early.
    m_gesturing = true;
    m_gestureBegin.Notify();
    m_writableParam->BeginCapture();
}

void CParamControl::EndCapture()
{
    if (!m_gesturing)
        return;
    m_gesturing = false;
    m_gestureEnd.Notify();
    m_writableParam->EndCapture();
}

void CParamControl::SetFineMode(bool on)
{
    if (on == m_fineMode)
        return;
    m_fineMode = on;
    const int count = GetPositionsCount();
    if (count == -1)
        return;
    if (on)
    {
        // Steps are scaled, not positions: 101 positions at factor 10 give 100 * 10 + 1 = 1001,
        // and leaving gives 1000 / 10 + 1 = 101. Working in double keeps the product from
        // overflowing int.
        const int fine = CoreUtilities::SaturatingToInt(
            (count - 1.0) * m_fineFactor + 1.0, count);
        SetPositionsCount(fine);
        // A discrete parameter caps its count: fine mode cannot apply.
        if (GetPositionsCount() != fine)
        {
            SetPositionsCount(count);
            m_fineMode = false;
        }
    }
    else
    {
        // Applied directly: leaving fine mode announces no change.
        ApplyPositionsCount((count - 1) / m_fineFactor + 1);
    }
}

void CParamControl::SetFineFactor(int factor)
{
    // At least 1, as leaving fine mode divides by it.
    factor = std::max(factor, 1);
    if (factor == m_fineFactor)
        return;
    const bool fine = m_fineMode;
    // Must leave with the old factor, the one the count was multiplied by: 1001 returns to 101
    // before factor 5 makes it 501.
    if (fine)
        SetFineMode(false);
    m_fineFactor = factor;
    if (fine)
        SetFineMode(true);
}

} // namespace Morvo::DataModel::Controls
