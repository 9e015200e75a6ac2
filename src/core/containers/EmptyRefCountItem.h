#pragma once

#include "core/containers/RefCountItem.h"

#include <cstdlib>
#include <type_traits>

namespace Morvo::Core
{

// What an empty slot of an item vector hands out in place of an item: one
// shared object per value type with a reference count of 0, which no live
// item ever has. Counting on it does nothing. Readers test IsEmptyItem
// before they read the value; the value of the empty item of an object type
// does not exist, so reading it is a programmer error and stops the program.
template <class T>
class CEmptyRefCountItem final : public IRefCountItem<T>
{
public:
    static CEmptyRefCountItem& Instance()
    {
        static CEmptyRefCountItem item;
        return item;
    }

    int AddRef() override { return 0; }
    int Release() override { return 0; }
    int GetRefCount() const override { return 0; }

    T GetValue() const override
    {
        if constexpr (std::is_pointer_v<T>)
            return nullptr;
        else
            std::abort();
    }

private:
    CEmptyRefCountItem() = default;
    ~CEmptyRefCountItem() override = default;
};

// True for the stand-in of an empty slot.
template <class T>
bool IsEmptyItem(const IRefCountItem<T>& item)
{
    return item.GetRefCount() == 0;
}

} // namespace Morvo::Core
