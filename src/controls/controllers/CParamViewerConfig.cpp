/*
 * Maps a parameter's value to a position on a control and back. Going forward, the value is
 * normalised, passed through the inverse response function, reversed, snapped to the discrete grid
 * and finally moved into the zoom window. The way back takes these steps in the opposite order,
 * then rounds to what the parameter type can hold. Both directions read cached numbers, so Update
 * and the setters refresh whatever depends on a change before they fire events.
 */
#include "controls/controllers/CParamViewerConfig.h"

#include "core/strings/SaturatingToInt.h"
#include "dsp/descriptions/IConstParamInfo.h"
#include "dsp/descriptions/IParamPositionMapper.h"
#include "math/functions/IFunction.h"

#include <algorithm>
#include <cmath>

namespace Morvo::DataModel::Controls
{

using Objects::IConstParamInfo;

CParamViewerConfig::CParamViewerConfig(const IConstParamInfo& info)
    : m_infoListener(this, &CParamViewerConfig::Update)
{
    // Both mapping directions call these functions without a null check, so they must be set
    // first.
    Objects::GetResponseCurveFunctions(Objects::kLinear, m_function,
                                       m_inverseFunction);
    // Virtual dispatch in a constructor stops at this class, so this first Update runs the
    // ApplyPositionsCount below, not an override.
    SetParamInfo(info);
}

CParamViewerConfig::~CParamViewerConfig()
{
    // The borrowed description may live on, so it must not keep a pointer to this member listener.
    m_info->GetEventProvider().RemoveListener(&m_infoListener);
}

void CParamViewerConfig::SetParamInfo(const IConstParamInfo& info)
{
    if (m_info)
        m_info->GetEventProvider().RemoveListener(&m_infoListener);
    m_info = &info;
    m_info->GetEventProvider().AddListener(m_infoListener);
    // Fires changed itself, so changed precedes param-info-changed and listeners of both find the
    // new range already cached.
    Update();
    m_paramInfoChanged.Notify();
}

void CParamViewerConfig::Update()
{
    const int natural = GetDefaultPositionsCount();
    // A real parameter has no count of its own, so the stored one is passed back in and survives:
    // 11 set by a skin stays 11.
    ApplyPositionsCount(natural != -1 ? natural : m_positionsCount);

    m_min = m_info->GetMin();
    m_max = m_info->GetMax();
    m_linearScale = 0.0;
    m_logScaleFactor = 0.0;
    // An empty range keeps the scale at 0, so linear normalising gives 0 instead of dividing by
    // zero.
    if (m_max - m_min != 0.0)
        m_linearScale = 1.0 / (m_max - m_min);
    if (m_min != 0.0)
    {
        m_rangeRatio = m_max / m_min;
        if (m_rangeRatio != 1.0)
            m_logScaleFactor = 1.0 / std::log(m_rangeRatio);
    }
    // ln of a negative ratio is NaN: such a range falls back to the others.
    m_logRange = m_min > 0.0 && m_max > 0.0;
    m_changed.Notify();
}

int CParamViewerConfig::GetDefaultPositionsCount() const
{
    switch (m_info->GetType())
    {
    case Objects::kParamReal:
        return -1;
    case Objects::kParamInteger:
        return CoreUtilities::SaturatingToInt(
            m_info->GetMax() - m_info->GetMin() + 1.0, -1);
    case Objects::kParamBoolean:
    case Objects::kParamTrigger:
        return 2;
    default:
        return -1;
    }
}

void CParamViewerConfig::ApplyPositionsCount(int count)
{
    if (m_info->GetType() != Objects::kParamReal)
    {
        // An integer range of 0 to 10 has 11 values: a request for 20 or -1 becomes 11, while 5
        // stays 5. An unknown type's own count is -1, so it ends up continuous whatever is asked.
        const int natural = GetDefaultPositionsCount();
        if (count > natural || count < 0)
            count = natural;
    }
    if (count != m_positionsCount)
        m_positionsCount = count == 0 ? 1 : (count < 0 ? -1 : count);
    RefreshZoomedPositionsCount();
}

void CParamViewerConfig::SetPositionsCount(int count)
{
    // The request may be capped, so the stored counts are compared, not the argument.
    const int before = m_positionsCount;
    ApplyPositionsCount(count);
    if (m_positionsCount != before)
        m_changed.Notify();
}

void CParamViewerConfig::ResetPositionsCount()
{
    SetPositionsCount(GetDefaultPositionsCount());
}

double CParamViewerConfig::GetPositionsZoomFactor() const
{
    if (!m_positionsZoomEnabled || m_zoom < 1.0)
        return 1.0;
    double factor;
    // Takes the largest whole power of the base that fits the zoom: base 2 at zoom 5 gives
    // floor(2.32) = 2, so a factor of 4. A base of 1 or less uses the whole part of the zoom
    // instead, here 5.
    if (m_positionsZoomBaseFactor > 1.0)
        factor = std::pow(
            m_positionsZoomBaseFactor,
            std::floor(std::log(m_zoom) / std::log(m_positionsZoomBaseFactor)));
    else
        factor = std::floor(m_zoom);
    if (m_maxPositionsZoom != -1.0)
        factor = std::min(factor, m_maxPositionsZoom);
    return std::max(factor, 1.0);
}

void CParamViewerConfig::RefreshZoomedPositionsCount()
{
    const int count = m_positionsCount;
    if (count <= 0)
    {
        m_zoomedPositionsCount = count;
        return;
    }
    // The factor multiplies the steps, not the positions, so both ends and the original positions
    // stay on the finer grid: 11 positions at factor 4 give 10 * 4 + 1 = 41.
    const double factor = std::trunc(GetPositionsZoomFactor());
    m_zoomedPositionsCount =
        CoreUtilities::SaturatingToInt((count - 1.0) * factor + 1.0, count);
}

double CParamViewerConfig::GetVisiblePositionsCount() const
{
    if (m_positionsCount <= 0)
        return m_positionsCount;
    // With 11 positions at zoom 5 and no positions zoom, 10 / 5 + 1 = 3 are visible; a factor of 4
    // makes it 9.
    return GetPositionsZoomFactor() * (m_positionsCount - 1.0) / m_zoom + 1.0;
}

void CParamViewerConfig::SetResponseFunctions(const Math::IFunction* function,
                                              const Math::IFunction* inverse)
{
    const Math::IFunction* identity = nullptr;
    const Math::IFunction* identityInverse = nullptr;
    Objects::GetResponseCurveFunctions(Objects::kLinear, identity,
                                       identityInverse);
    m_function = function ? function : identity;
    m_inverseFunction = inverse ? inverse : identityInverse;
    m_changed.Notify();
}

void CParamViewerConfig::SetResponseCurve(Objects::EParamValueCurve curve)
{
    const Math::IFunction* function = nullptr;
    const Math::IFunction* inverse = nullptr;
    Objects::GetResponseCurveFunctions(curve, function, inverse);
    SetResponseFunctions(function, inverse);
}

void CParamViewerConfig::SetLogScale(bool logScale)
{
    if (logScale == m_logScale)
        return;
    m_logScale = logScale;
    m_changed.Notify();
}

void CParamViewerConfig::SetUseParameterCurve(bool use)
{
    if (use == m_useParameterCurve)
        return;
    m_useParameterCurve = use;
    m_changed.Notify();
}

void CParamViewerConfig::SetZoom(double zoom)
{
    // A skin's "nan" would poison every position from here on.
    if (!std::isfinite(zoom) || zoom == m_zoom)
        return;
    m_zoom = std::max(zoom, 1.0);
    m_inverseZoom = 1.0 / m_zoom;
    // The shift keeps the offset position fixed: zoom 4 at offset 0.5 gives 1.5, and 4 * 0.5 - 1.5
    // is 0.5 again. Positions 0.375 to 0.625 then fill the control.
    m_zoomShift = (m_zoom - 1.0) * m_zoomOffset;
    RefreshZoomedPositionsCount();
    m_zoomChanged.Notify();
    m_changed.Notify();
}

void CParamViewerConfig::SetZoomOffset(double offset)
{
    if (!std::isfinite(offset) || offset == m_zoomOffset)
        return;
    m_zoomOffset = offset;
    m_zoomShift = (m_zoom - 1.0) * offset;
    m_zoomOffsetChanged.Notify();
    m_changed.Notify();
}

void CParamViewerConfig::SetPositionsZoomEnabled(bool enabled)
{
    if (enabled == m_positionsZoomEnabled)
        return;
    m_positionsZoomEnabled = enabled;
    RefreshZoomedPositionsCount();
    m_changed.Notify();
}

void CParamViewerConfig::SetPositionsZoomBaseFactor(int factor)
{
    if (factor == m_positionsZoomBaseFactor)
        return;
    m_positionsZoomBaseFactor = factor;
    RefreshZoomedPositionsCount();
    m_changed.Notify();
}

void CParamViewerConfig::SetMaxPositionsZoom(int maximum)
{
    if (maximum == m_maxPositionsZoom)
        return;
    m_maxPositionsZoom = maximum;
    RefreshZoomedPositionsCount();
    m_changed.Notify();
}

void CParamViewerConfig::SetReversed(bool reversed)
{
    if (reversed == m_reversed)
        return;
    m_reversed = reversed;
    m_reversedChanged.Notify();
    m_changed.Notify();
}

double CParamViewerConfig::GetDefaultPosition(bool clamp) const
{
    return ValueToPosition(m_info->GetDefault(), clamp);
}

double CParamViewerConfig::GetMinPosition(bool clamp) const
{
    // Reversing puts the maximum at the start of the travel, so the two ends swap roles here.
    return ValueToPosition(m_reversed ? m_info->GetMax() : m_info->GetMin(),
                           clamp);
}

double CParamViewerConfig::GetMaxPosition(bool clamp) const
{
    return ValueToPosition(m_reversed ? m_info->GetMin() : m_info->GetMax(),
                           clamp);
}

double CParamViewerConfig::NormalizeValue(double value) const
{
    // The log scale takes precedence over the parameter's curve. For a range of 20 to 20000, the
    // value 200 gives ln(10) / ln(1000), a third of the way. DenormalizeValue must test in the
    // same order to remain the inverse.
    if (m_logScale && m_logRange)
        return std::log(value / m_min) * m_logScaleFactor;
    if (m_useParameterCurve)
        return m_info->GetPositionMapper().ValueToPosition(value);
    return (value - m_min) * m_linearScale;
}

double CParamViewerConfig::DenormalizeValue(double normalized) const
{
    if (m_logScale && m_logRange)
        return std::pow(m_rangeRatio, normalized) * m_min;
    if (m_useParameterCurve)
        return m_info->GetPositionMapper().PositionToValue(normalized);
    return m_min + (m_max - m_min) * normalized;
}

double CParamViewerConfig::Quantize(double position, int count)
{
    // Rounds to the nearest of count evenly spaced positions: with 5, 0.4 becomes trunc(1.6 + 0.5)
    // / 4 = 0.5. A single position sits at 0, which also avoids dividing by zero.
    if (count > 1)
        return std::trunc((count - 1) * position + 0.5) / (count - 1);
    return 0.0;
}

double CParamViewerConfig::ValueToPosition(double value, bool clamp) const
{
    double position = m_inverseFunction->Evaluate(NormalizeValue(value));
    if (m_reversed)
        position = 1.0 - position;
    // Snapping comes before the zoom, so the grid belongs to the full range and moves with the
    // window.
    if (m_positionsCount != -1)
        position = Quantize(position, m_zoomedPositionsCount);
    position = m_zoom * position - m_zoomShift;
    // Widgets draw from this; a degenerate mapping must not reach them.
    if (!std::isfinite(position))
        position = 0.0;
    if (clamp)
    {
        position = std::min(position, 1.0);
        position = std::max(position, 0.0);
    }
    return position;
}

double CParamViewerConfig::PositionToValue(double position) const
{
    double p = (position + m_zoomShift) * m_inverseZoom;
    if (m_zoomedPositionsCount >= 1)
        p = Quantize(p, m_zoomedPositionsCount);
    const double value =
        DenormalizeValue(m_function->Evaluate(m_reversed ? 1.0 - p : p));
    switch (m_info->GetType())
    {
    case Objects::kParamBoolean:
    case Objects::kParamTrigger:
    {
        const double min = m_info->GetMin();
        const double max = m_info->GetMax();
        // Yields exactly one of the two range ends; a value right at the midpoint gives the
        // minimum.
        return value - min > (max - min) * 0.5 ? max : min;
    }
    case Objects::kParamReal:
        return value;
    default:
        // Rounds halves away from zero, so 2.5 becomes 3 and -2.5 becomes -3.
        return value > 0.0 ? std::trunc(value + 0.5) : std::trunc(value - 0.5);
    }
}

} // namespace Morvo::DataModel::Controls
