#pragma once

#include "core/runtime/TTypeInfo.h"

namespace Morvo::Runtime
{

class IDynamicObject;

// Makes new objects that stand for the named objects of an owner (such as
// a model living on another thread). Handed around as a dynamic object that
// offers this interface under its type id.
class INamedObjectsFactory
{
public:
    // A new object, owned by the caller, that offers the interface `typeId`
    // through GetInterface and stands for the object called `name`; null
    // when there is no such object or it cannot be offered as `typeId`.
    virtual IDynamicObject* CreateObject(const char* name, const char* typeId) = 0;
    virtual ~INamedObjectsFactory() = default;
};

template <>
struct TTypeTexts<INamedObjectsFactory>
{
    static constexpr const char* Name = "INamedObjectsFactory";
    static constexpr const char* Id = "{1B1956CF-432B-48DA-8978-EC8DA092B1AC}";
};

} // namespace Morvo::Runtime
