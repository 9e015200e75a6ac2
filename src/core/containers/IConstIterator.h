#pragma once

namespace Morvo::Containers
{

// Iterator over objects of type T handed out by pointer. An iterator handed
// to a caller is released by that caller and must not outlive its container.
template <class T>
class IConstIterator
{
public:
    // True when there is no current element: before the first First and
    // past the last element.
    virtual bool IsDone() const = 0;
    // Drops the current element, so that IsDone becomes true.
    virtual void Stop() = 0;
    virtual void First() = 0;
    virtual void Next() = 0;
    // The current element; null while done.
    virtual const T* GetCurrent() const = 0;
    virtual ~IConstIterator() = default;
};

} // namespace Morvo::Containers
