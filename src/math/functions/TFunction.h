#pragma once

#include "core/runtime/RegisteredIds.h"
#include "math/functions/FunctionLists.h"
#include "math/functions/FunctionsLibrary.h"
#include "math/functions/IFunction.h"

namespace Morvo::Math
{

using UnaryLibraryFunction = double (*)(double);

template <UnaryLibraryFunction F>
struct TFunctionClassId;

#define MORVO_FUNCTION_CLASS_ID(Name)                                                                                  \
    template <>                                                                                                        \
    struct TFunctionClassId<&FunctionsLibrary::Name>                                                                   \
    {                                                                                                                  \
        static constexpr const char* value = Runtime::ClassIds::Function##Name;                                       \
    };
MORVO_UNARY_FUNCTIONS(MORVO_FUNCTION_CLASS_ID)
#undef MORVO_FUNCTION_CLASS_ID

// A library function of one variable as a registered function object. It has
// no state: it is stored as its class id alone, and one shared instance
// serves everybody who needs it without owning it.
template <UnaryLibraryFunction F>
class TFunction final : public virtual IFunction
{
public:
    static constexpr const char* ClassId = TFunctionClassId<F>::value;

    // Never deleted; Clone it for an object of your own.
    static IFunction* GetInstance()
    {
        static TFunction instance;
        return &instance;
    }

    double Evaluate(double x) const override { return F(x); }
    IFunction* Clone() const override { return new TFunction; }
    const char* GetTypeId() const override { return ClassId; }
    bool SerializeTo(Serialization::IWriteDataStream&) const override { return true; }
    bool DeSerializeFrom(const Serialization::IReadDataStream&) override { return true; }
};

} // namespace Morvo::Math
