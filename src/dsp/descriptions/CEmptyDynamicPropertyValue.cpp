/*
 * Identifies empty property values by class id and instantiates the factory for their class.
 */
#include "dsp/descriptions/CEmptyDynamicPropertyValue.h"

#include "core/runtime/TObjectFactory.h"

#include <cstring>

namespace Morvo::DataModel::Objects
{

namespace
{
bool IsOwnClassId(const char* typeId)
{
    // Compares characters, not pointers, so an equal id stored elsewhere matches; the null test
    // must precede strcmp.
    return typeId && std::strcmp(typeId, CEmptyDynamicPropertyValue::ClassId) == 0;
}
} // namespace

const Runtime::IDynamicObject* CEmptyDynamicPropertyValue::GetInterface(const char* typeId) const
{
    return IsOwnClassId(typeId) ? this : nullptr;
}

Runtime::IDynamicObject* CEmptyDynamicPropertyValue::GetInterface(const char* typeId)
{
    return IsOwnClassId(typeId) ? this : nullptr;
}

// With no state to compare, answering to this class id is all that equality needs.
bool CEmptyDynamicPropertyValue::Equals(const IDynamicPropertyValue& other) const
{
    return other.GetInterface(ClassId) != nullptr;
}

} // namespace Morvo::DataModel::Objects

template struct Morvo::Runtime::TStaticFactory<Morvo::DataModel::Objects::CEmptyDynamicPropertyValue,
                                               Morvo::DataModel::Objects::IDynamicPropertyValue>;
