#pragma once

#include "core/runtime/RegisteredIds.h"
#include "math/functions/TNFunctionsCombination.h"

namespace Morvo::Math
{

// At x: combineFunction(func1(x), func2(x)).
class CFunctionsCombination final : public TNFunctionsCombination<IFunction>
{
public:
    static constexpr const char* ClassId = Runtime::ClassIds::CFunctionsCombination;

    // The factory's form, x: the shared identity twice and the shared
    // average, none owned.
    CFunctionsCombination();
    CFunctionsCombination(const IFunction* func1, const IFunction* func2,
                          const IBinaryFunction* combineFunction, bool owns)
        : TNFunctionsCombination(func1, func2, combineFunction, owns)
    {
    }

    double Evaluate(double x) const override;
    IFunction* Clone() const override { return new CFunctionsCombination(*this); }
    const char* GetTypeId() const override { return ClassId; }
    // A clone of the shared identity.
    IFunction* CreateDefaultFunction() const override;
};

} // namespace Morvo::Math
