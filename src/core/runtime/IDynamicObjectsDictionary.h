#pragma once

#include "core/containers/IIterator.h"
#include "core/containers/IConstValueIterator.h"
#include "core/runtime/IDynamicObject.h"

namespace Morvo::Runtime
{

// Dynamic objects registered under id texts. The iterators are new objects
// that the caller releases; all those of one dictionary walk the entries in
// the same order, so an object iterator and an id iterator advanced in step
// stay paired.
class IConstDynamicObjectsDictionary
{
public:
    // Null for a null or absent id.
    virtual IDynamicObject* GetObject(const char* id) const = 0;
    virtual Containers::IIterator<IDynamicObject>* CreateIterator() const = 0;
    virtual Containers::IConstIterator<IDynamicObject>* CreateConstIterator() const = 0;
    virtual Containers::IConstValueIterator<const char*>* CreateIdIterator() const = 0;
    virtual ~IConstDynamicObjectsDictionary() = default;
};

class IDynamicObjectsDictionary : public virtual IConstDynamicObjectsDictionary
{
public:
    virtual void Clear() = 0;
    // With `owned` 1 the dictionary owns the object from the call on, even
    // when it refuses it (the object is then deleted at once).
    virtual bool Add(const char* id, IDynamicObject* object, int owned) = 0;
    // Removes the entry without deleting the object and hands its ownership
    // flag to the caller; null, with `owned` untouched, for an absent id.
    virtual IDynamicObject* Detach(const char* id, int& owned) = 0;
    // Removes the entry, deleting an owned object.
    virtual void Remove(const char* id) = 0;
};

} // namespace Morvo::Runtime
