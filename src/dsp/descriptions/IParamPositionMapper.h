#pragma once

namespace Morvo::DataModel::Objects
{

// Converts between a parameter value and a control position, 0 at the
// minimum and 1 at the maximum. Nothing clamps: values outside the range
// give positions outside 0..1 and the reverse.
class IParamPositionMapper
{
public:
    virtual double ValueToPosition(double value) const = 0;
    virtual double PositionToValue(double position) const = 0;
    // A new copy owned by the caller.
    virtual IParamPositionMapper* Clone() const = 0;
    virtual ~IParamPositionMapper() = default;
};

} // namespace Morvo::DataModel::Objects
