#pragma once

namespace Morvo::Containers
{

// Read-only iterator handing out values of type T. An iterator handed to a
// caller is released by that caller.
template <class T>
class IConstValueIterator
{
public:
    // True past the last element (and before the first First).
    virtual bool IsEnd() const = 0;
    // Moves past the end.
    virtual void Reset() = 0;
    virtual void First() = 0;
    virtual void Next() = 0;
    // The current element; only meaningful while not at the end.
    virtual T GetValue() const = 0;
    virtual ~IConstValueIterator() = default;
};

} // namespace Morvo::Containers
