/*
 * Maps values to positions on a logarithmic scale: over 20 to 20000, value 200 lands at one third.
 */
#include "dsp/descriptions/CLogPositionMapper.h"

#include <cmath>

namespace Morvo::DataModel::Objects
{

CLogPositionMapper::CLogPositionMapper(int type, double min, double max)
    : CPositionMapperRange(type, min, max, &LogScale)
{
}

double CLogPositionMapper::LogScale(double min, double max)
{
    // Both cases would otherwise divide by zero, as max / 0 or as 1 / log(1).
    return min == 0.0 || min == max ? 1.0 : 1.0 / std::log(max / min);
}

double CLogPositionMapper::ValueToPosition(double value) const
{
    if (GetMin() == 0.0)
        return value == GetMax() ? 1.0 : 0.0;
    return std::log(Round(value) / GetMin()) * GetScale();
}

double CLogPositionMapper::PositionToValue(double position) const
{
    // Min 0 needs no branch: pow(0, 1 - position) is 0 below position 1, and at 1 it is pow(0, 0),
    // which is 1 and leaves max.
    return Round(std::pow(GetMin(), 1.0 - position) * std::pow(GetMax(), position));
}

} // namespace Morvo::DataModel::Objects
