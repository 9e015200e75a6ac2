#pragma once

namespace Morvo::Containers
{

// A walk over items the iterator does not own. After First the current
// item is the first one, or none when IsDone.
template <class T>
class IConstIterator
{
public:
    virtual bool IsDone() const = 0;
    // Ends the walk: IsDone from now on.
    virtual void Stop() = 0;
    virtual void First() = 0;
    virtual void Next() = 0;
    virtual const T* GetCurrent() const = 0;
    virtual ~IConstIterator() = default;
};

template <class T>
class IIterator : public virtual IConstIterator<T>
{
public:
    using IConstIterator<T>::GetCurrent;
    virtual T* GetCurrent() = 0;
};

// A walk that can also start at the end and go back.
template <class T>
class I2WaysIterator : public virtual IIterator<T>
{
public:
    virtual void Last() = 0;
    virtual void Previous() = 0;
};

} // namespace Morvo::Containers
