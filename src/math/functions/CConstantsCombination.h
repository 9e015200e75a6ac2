#pragma once

#include "core/runtime/RegisteredIds.h"
#include "math/functions/TNFunctionsCombination.h"

namespace Morvo::Math
{

// combineFunction(value of func1, value of func2).
class CConstantsCombination final : public TNFunctionsCombination<IConstant>
{
public:
    static constexpr const char* ClassId = Runtime::ClassIds::CConstantsCombination;

    // The factory's form, 0.0: one shared zero constant twice and the shared
    // average, none owned.
    CConstantsCombination();
    CConstantsCombination(const IConstant* func1, const IConstant* func2,
                          const IBinaryFunction* combineFunction, bool owns)
        : TNFunctionsCombination(func1, func2, combineFunction, owns)
    {
    }

    double GetValue() const override;
    IConstant* Clone() const override { return new CConstantsCombination(*this); }
    const char* GetTypeId() const override { return ClassId; }
    // A new zero constant.
    IConstant* CreateDefaultFunction() const override;
};

} // namespace Morvo::Math
