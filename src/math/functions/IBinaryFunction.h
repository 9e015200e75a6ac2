#pragma once

#include "core/runtime/RegisteredIds.h"
#include "core/serialization/ITypeSerializable.h"

namespace Morvo::Math
{

// A function of two variables (a surface), stored and re-created like
// IFunction.
class IBinaryFunction : public virtual Serialization::ITypeSerializable
{
public:
    static constexpr const char* InterfaceId = Runtime::InterfaceIds::IBinaryFunction;

    virtual double Evaluate(double x, double y) const = 0;
    // A new object of the same class and parameters, owned by the caller.
    virtual IBinaryFunction* Clone() const = 0;
};

} // namespace Morvo::Math
