#pragma once

#include "core/runtime/RegisteredIds.h"
#include "math/functions/FunctionLists.h"
#include "math/functions/FunctionsLibrary.h"
#include "math/functions/IBinaryFunction.h"

namespace Morvo::Math
{

using BinaryLibraryFunction = double (*)(double, double);

template <BinaryLibraryFunction F>
struct TBinaryFunctionClassId;

#define MORVO_BINARY_FUNCTION_CLASS_ID(Name)                                                                           \
    template <>                                                                                                        \
    struct TBinaryFunctionClassId<&FunctionsLibrary::Name>                                                             \
    {                                                                                                                  \
        static constexpr const char* value = Runtime::ClassIds::BinaryFunction##Name;                                 \
    };
MORVO_BINARY_FUNCTIONS(MORVO_BINARY_FUNCTION_CLASS_ID)
#undef MORVO_BINARY_FUNCTION_CLASS_ID

// A library function of two variables (x the first operand, y the second) as
// a registered function object; stateless like TFunction, with one shared
// instance.
template <BinaryLibraryFunction F>
class TBinaryFunction final : public virtual IBinaryFunction
{
public:
    static constexpr const char* ClassId = TBinaryFunctionClassId<F>::value;

    // Never deleted; Clone it for an object of your own.
    static IBinaryFunction* GetInstance()
    {
        static TBinaryFunction instance;
        return &instance;
    }

    double Evaluate(double x, double y) const override { return F(x, y); }
    IBinaryFunction* Clone() const override { return new TBinaryFunction; }
    const char* GetTypeId() const override { return ClassId; }
    bool SerializeTo(Serialization::IWriteDataStream&) const override { return true; }
    bool DeSerializeFrom(const Serialization::IReadDataStream&) override { return true; }
};

} // namespace Morvo::Math
