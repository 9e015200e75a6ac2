/*
 * Keeps a scale in step with a range by running one rule, supplied at construction, again after
 * either end changes.
 */
#include "dsp/descriptions/CPositionMapperRange.h"

#include "core/strings/ParamValueText.h"

namespace Morvo::DataModel::Objects
{

CPositionMapperRange::CPositionMapperRange(int type, double min, double max, ScaleRule rule)
    : m_type(type), m_min(min), m_max(max), m_scale(rule(min, max)), m_rule(rule)
{
}

void CPositionMapperRange::SetMin(double min)
{
    m_min = min;
    m_scale = m_rule(m_min, m_max);
}

void CPositionMapperRange::SetMax(double max)
{
    m_max = max;
    m_scale = m_rule(m_min, m_max);
}

double CPositionMapperRange::Round(double value) const
{
    return CoreUtilities::RoundParamValue(value, m_min, m_max, m_type);
}

double CPositionMapperRange::LinearScale(double min, double max)
{
    // Guards the division: 0 to 4 gives 0.25, equal ends give 1, and reversed ends give a negative
    // scale.
    return max - min == 0.0 ? 1.0 : 1.0 / (max - min);
}

} // namespace Morvo::DataModel::Objects
