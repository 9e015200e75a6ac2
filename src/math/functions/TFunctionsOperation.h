#pragma once

#include "core/runtime/RegisteredIds.h"
#include "math/functions/TBinaryFunction.h"
#include "math/functions/TNFunctionsAggregate.h"

namespace Morvo::Math
{

template <BinaryLibraryFunction Op>
struct TFunctionsOperationClassId;

#define MORVO_FUNCTIONS_OPERATION_CLASS_ID(Name)                                                             \
    template <>                                                                                              \
    struct TFunctionsOperationClassId<&FunctionsLibrary::Name>                                               \
    {                                                                                                        \
        static constexpr const char* value = Runtime::ClassIds::FunctionsOperation##Name;                    \
    };
MORVO_FUNCTIONS_OPERATION_CLASS_ID(Sum)
MORVO_FUNCTIONS_OPERATION_CLASS_ID(Difference)
MORVO_FUNCTIONS_OPERATION_CLASS_ID(Product)
MORVO_FUNCTIONS_OPERATION_CLASS_ID(Division)
#undef MORVO_FUNCTIONS_OPERATION_CLASS_ID

// Folds the members' values at x from the left with Op (Sum, Difference,
// Product or Division of FunctionsLibrary): ((f0 op f1) op f2) ... Null
// members are skipped, a null or missing first member starts the fold at 0.
// Each member is evaluated once, in index order; nothing is allocated.
template <BinaryLibraryFunction Op>
class TFunctionsOperation final : public TNFunctionsAggregate<IFunction>
{
public:
    static constexpr const char* ClassId = TFunctionsOperationClassId<Op>::value;

    explicit TFunctionsOperation(int count = 0, bool owns = false) : TNFunctionsAggregate(count, owns) {}

    double Evaluate(double x) const override
    {
        const int count = m_functions.GetCount();
        double result = count > 0 && m_functions[0] ? m_functions[0]->Evaluate(x) : 0.0;
        for (int i = 1; i < count; ++i)
        {
            if (const IFunction* function = m_functions[i])
                result = Op(result, function->Evaluate(x));
        }
        return result;
    }

    TFunctionsOperation* Clone() const override { return new TFunctionsOperation(*this); }
    const char* GetTypeId() const override { return ClassId; }
};

} // namespace Morvo::Math
