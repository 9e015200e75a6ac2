#pragma once

#include "core/runtime/RegisteredIds.h"
#include "core/serialization/ITypeSerializable.h"

namespace Morvo::Math
{

// A function of one variable: a curve, a mapping or a formula node. Stored
// as its class id plus its parameters, and re-created by class id. Evaluate
// only reads, so one object may be evaluated from several threads while
// nobody changes it.
class IFunction : public virtual Serialization::ITypeSerializable
{
public:
    static constexpr const char* InterfaceId = Runtime::InterfaceIds::IFunction;

    virtual double Evaluate(double x) const = 0;
    // A new object of the same class and parameters, owned by the caller.
    virtual IFunction* Clone() const = 0;
};

} // namespace Morvo::Math
