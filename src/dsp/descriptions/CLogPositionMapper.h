#pragma once

#include "dsp/descriptions/CPositionMapperRange.h"

namespace Morvo::DataModel::Objects
{

// Positions proportional to the logarithm of the value (frequencies). With
// min 0 only the maximum itself maps to 1 and every position below 1 to 0;
// a range whose ends differ in sign gives NaN.
class CLogPositionMapper : public CPositionMapperRange
{
public:
    CLogPositionMapper(int type, double min, double max);
    CLogPositionMapper(const CLogPositionMapper& other) = default;

    double ValueToPosition(double value) const override;
    double PositionToValue(double position) const override;
    IParamPositionMapper* Clone() const override { return new CLogPositionMapper(*this); }

private:
    static double LogScale(double min, double max);
};

} // namespace Morvo::DataModel::Objects
