#pragma once

#include "core/containers/IConstCount.h"
#include "core/events/IDisconnect.h"

namespace Morvo::Containers
{
class IConstNamedAttributes;
}

namespace Morvo::AppEngine
{

// One built item of a collection. Disconnect lets go of everything the item
// follows outside itself; the item stays until its factory deletes it.
class ISkinCollectionItem : public virtual Core::IDisconnect
{
};

// Builds and owns the items of one collection, one slot per item; a slot may
// be empty (an item that was refused). GetCount gives the number of slots.
// Count changes are bracketed: BeginCountChange grows the slots before items
// are created, EndCountChange shrinks them after items were deleted.
class ISkinCollectionItemFactory : public virtual Containers::IConstCount
{
public:
    virtual void BeginCountChange(int delta) = 0;
    // False when the item's content reported an error; the item is kept.
    virtual bool CreateItem(int index, const Containers::IConstNamedAttributes& variables) = 0;
    // The throw-away item through which a collection compiles its content.
    virtual bool CreatePreCompileItem(int index, const Containers::IConstNamedAttributes& variables) = 0;
    // Tears the item down and empties its slot.
    virtual void DeleteItem(int index) = 0;
    // Null for an empty slot or an index out of range.
    virtual ISkinCollectionItem* GetItem(int index) = 0;
    virtual void EndCountChange(int delta) = 0;
};

} // namespace Morvo::AppEngine
