#pragma once

#include "core/serialization/ISerializable.h"

namespace Morvo::Serialization
{

// A serialisable object that names its class: the class id under which its
// factory is registered, so that it can be stored with it and re-created.
class ITypeSerializable : public virtual ISerializable
{
public:
    virtual const char* GetTypeId() const = 0;
};

} // namespace Morvo::Serialization
