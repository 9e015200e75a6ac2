#pragma once

#include <cstring>
#include <type_traits>

namespace Morvo::Core
{

// Copy policies of TDynamicVector: how kept elements move to new storage.

// Raw byte copy; only for plain numbers and characters.
struct TMemoryCopier
{
    template <class T>
    static void Copy(T* destination, const T* source, int count)
    {
        static_assert(std::is_trivially_copyable_v<T>, "TMemoryCopier needs trivially copyable elements");
        if (count > 0 && destination != source)
            std::memmove(destination, source, sizeof(T) * static_cast<size_t>(count));
    }
};

// Element by element with the element's assignment.
struct TEqualOperatorCopier
{
    template <class T>
    static void Copy(T* destination, const T* source, int count)
    {
        for (int i = 0; i < count; ++i)
            destination[i] = source[i];
    }
};

} // namespace Morvo::Core
