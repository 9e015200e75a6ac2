#pragma once

#include "core/runtime/IDynamicObject.h"
#include "core/runtime/RegisteredIds.h"
#include "core/serialization/ITypeSerializable.h"

namespace Morvo::DataModel::Objects
{

// The value of a custom property: a serialisable object created by class id.
// Declared here because the serialization templates store such values; the
// filter framework implements it.
class IDynamicPropertyValue : public virtual Runtime::IDynamicObject,
                              public virtual Serialization::ITypeSerializable
{
public:
    static constexpr const char* InterfaceId = Runtime::InterfaceIds::IDynamicPropertyValue;

    // A new copy that the caller owns.
    virtual IDynamicPropertyValue* Clone() const = 0;
    virtual bool Equals(const IDynamicPropertyValue& other) const = 0;
};

} // namespace Morvo::DataModel::Objects
