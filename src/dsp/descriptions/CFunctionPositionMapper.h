#pragma once

#include "dsp/descriptions/CPositionMapperRange.h"

namespace Morvo::Math
{
class IFunction;
}

namespace Morvo::DataModel::Objects
{

// Normalises linearly, then shapes: the position function maps a position
// to a normalised value (0..1 over the range), the value function a
// normalised value to a position. Owns both functions; copies clone them.
class CFunctionPositionMapper : public CPositionMapperRange
{
public:
    CFunctionPositionMapper(int type, double min, double max, Math::IFunction* positionFunction,
                            Math::IFunction* valueFunction);
    CFunctionPositionMapper(const CFunctionPositionMapper& other);
    ~CFunctionPositionMapper() override;

    double ValueToPosition(double value) const override;
    double PositionToValue(double position) const override;
    IParamPositionMapper* Clone() const override { return new CFunctionPositionMapper(*this); }

    const Math::IFunction* GetPositionFunction() const { return m_positionFunction; }
    const Math::IFunction* GetValueFunction() const { return m_valueFunction; }

private:
    Math::IFunction* m_positionFunction;
    Math::IFunction* m_valueFunction;
};

} // namespace Morvo::DataModel::Objects
