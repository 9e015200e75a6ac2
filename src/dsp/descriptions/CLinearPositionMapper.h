/*
 * Declares a mapper that adds no state of its own: range, scale and rounding come from the base
 * class, so the default copy is enough for Clone.
 */
#pragma once

#include "dsp/descriptions/CPositionMapperRange.h"

namespace Morvo::DataModel::Objects
{

// Positions proportional to the value over the range.
class CLinearPositionMapper : public CPositionMapperRange
{
public:
    CLinearPositionMapper(int type, double min, double max);
    CLinearPositionMapper(const CLinearPositionMapper& other) = default;

    double ValueToPosition(double value) const override;
    double PositionToValue(double position) const override;
    // The new object is returned as a raw pointer, so the caller has to take ownership.
    IParamPositionMapper* Clone() const override { return new CLinearPositionMapper(*this); }
};

} // namespace Morvo::DataModel::Objects
