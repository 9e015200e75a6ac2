#pragma once

#include "core/containers/IConstValueIterator.h"

namespace Morvo::Containers
{

// Read-only map from attribute name to text (names compared exactly,
// case-sensitive). An empty name is never stored.
class IConstNamedAttributes
{
public:
    // The text stored under `name`, owned by the map and valid until that
    // name changes; "" for a name stored with the empty text, null when
    // absent or when `name` is null.
    virtual const char* GetValue(const char* name) const = 0;
    // New iterators over the names and over the values, released by the
    // caller. Two iterators made from an unchanged map walk the same order,
    // so the n-th name belongs to the n-th value.
    virtual IConstValueIterator<const char*>* CreateNameIterator() const = 0;
    virtual IConstValueIterator<const char*>* CreateValueIterator() const = 0;
    virtual ~IConstNamedAttributes() = default;
};

class INamedAttributes : public virtual IConstNamedAttributes
{
public:
    // Stores a copy of `value` under `name`, replacing an existing value. A
    // null or empty name does nothing; a null value stores "".
    virtual void SetValue(const char* name, const char* value) = 0;
    // Nothing for a null or absent name.
    virtual void Remove(const char* name) = 0;
    virtual void Clear() = 0;
};

} // namespace Morvo::Containers
