/*
 * Evaluates a chain of functions by handing each result to the next member as its argument, skips
 * null members and returns the last result.
 */
#include "math/functions/CFunctionsComposition.h"

#include "core/runtime/TObjectFactory.h"

template struct Morvo::Runtime::TStaticFactory<Morvo::Math::CFunctionsComposition, Morvo::Math::IFunction>;

namespace Morvo::Math
{

double CFunctionsComposition::Evaluate(double x) const
{
    double value = x;
    for (const IFunction* function : m_functions)
    {
        if (function)
            value = function->Evaluate(value);
    }
    return value;
}

} // namespace Morvo::Math
