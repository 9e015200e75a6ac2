/*
 * Maps between values and positions by pairing a linear normalisation over the range with a
 * supplied curve for each direction. A round trip returns the starting value only if the two
 * functions are inverses of one another, which nothing here checks.
 */
#include "dsp/descriptions/CFunctionPositionMapper.h"

#include "math/functions/IFunction.h"

#include <cassert>

namespace Morvo::DataModel::Objects
{

CFunctionPositionMapper::CFunctionPositionMapper(int type, double min, double max, Math::IFunction* positionFunction,
                                                 Math::IFunction* valueFunction)
    : CPositionMapperRange(type, min, max, &LinearScale),
      m_positionFunction(positionFunction),
      m_valueFunction(valueFunction)
{
    // Both mappings and the copy constructor dereference these pointers without a test.
    assert(positionFunction && valueFunction && "a function mapper needs both functions");
}

// Cloning gives the copy functions of its own, since each destructor deletes the pair it holds.
CFunctionPositionMapper::CFunctionPositionMapper(const CFunctionPositionMapper& other)
    : IParamPositionMapper(),
      CPositionMapperRange(other),
      m_positionFunction(other.m_positionFunction->Clone()),
      m_valueFunction(other.m_valueFunction->Clone())
{
}

CFunctionPositionMapper::~CFunctionPositionMapper()
{
    delete m_positionFunction;
    delete m_valueFunction;
}

double CFunctionPositionMapper::ValueToPosition(double value) const
{
    return m_valueFunction->Evaluate((Round(value) - GetMin()) * GetScale());
}

double CFunctionPositionMapper::PositionToValue(double position) const
{
    // With a range of 0 to 100 and a squaring position function, position 0.5 gives 0.25 and so 25
    // before rounding.
    return Round((GetMax() - GetMin()) * m_positionFunction->Evaluate(position) + GetMin());
}

} // namespace Morvo::DataModel::Objects
