#pragma once

#include "core/runtime/RegisteredIds.h"
#include "core/runtime/TObjectFactory.h"

// Class ids of the plain values that the registry can create (a new value
// set to zero, owned by the caller). Each is its own interface.
namespace Morvo::Runtime
{

template <>
struct TClassId<char>
{
    static const char* Get() { return ClassIds::Char; }
};

template <>
struct TClassId<float>
{
    static const char* Get() { return ClassIds::Float; }
};

template <>
struct TClassId<double>
{
    static const char* Get() { return ClassIds::Double; }
};

} // namespace Morvo::Runtime
