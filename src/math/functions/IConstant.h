#pragma once

#include "core/runtime/RegisteredIds.h"
#include "core/serialization/ITypeSerializable.h"

namespace Morvo::Math
{

// A value without variables, stored and re-created like IFunction.
class IConstant : public virtual Serialization::ITypeSerializable
{
public:
    static constexpr const char* InterfaceId = Runtime::InterfaceIds::IConstant;

    virtual double GetValue() const = 0;
    // A new object of the same class and value, owned by the caller.
    virtual IConstant* Clone() const = 0;
};

} // namespace Morvo::Math
