#pragma once

#include "core/runtime/RegisteredIds.h"
#include "math/functions/TNFunctionsCombination.h"

namespace Morvo::Math
{

// At (x, y): combineFunction(func1(x, y), func2(x, y)).
class CBinaryFunctionsCombination final : public TNFunctionsCombination<IBinaryFunction>
{
public:
    static constexpr const char* ClassId = Runtime::ClassIds::CBinaryFunctionsCombination;

    // The factory's form, (x + y) / 2: the shared average three times, not
    // owned.
    CBinaryFunctionsCombination();
    CBinaryFunctionsCombination(const IBinaryFunction* func1, const IBinaryFunction* func2,
                                const IBinaryFunction* combineFunction, bool owns)
        : TNFunctionsCombination(func1, func2, combineFunction, owns)
    {
    }

    double Evaluate(double x, double y) const override;
    IBinaryFunction* Clone() const override { return new CBinaryFunctionsCombination(*this); }
    const char* GetTypeId() const override { return ClassId; }
    // A clone of the shared average.
    IBinaryFunction* CreateDefaultFunction() const override;
};

} // namespace Morvo::Math
