/*
 * Converts along a straight line: over 20 to 120, value 70 becomes position 0.5 and position 0.25
 * becomes 45, rounding aside.
 */
#include "dsp/descriptions/CLinearPositionMapper.h"

namespace Morvo::DataModel::Objects
{

CLinearPositionMapper::CLinearPositionMapper(int type, double min, double max)
    : CPositionMapperRange(type, min, max, &LinearScale)
{
}

double CLinearPositionMapper::ValueToPosition(double value) const
{
    return (Round(value) - GetMin()) * GetScale();
}

double CLinearPositionMapper::PositionToValue(double position) const
{
    // A position outside 0 to 1 is not clamped before the rounding.
    return Round((GetMax() - GetMin()) * position + GetMin());
}

} // namespace Morvo::DataModel::Objects
