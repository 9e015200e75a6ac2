#pragma once

#include "core/containers/IConstIterator.h"

namespace Morvo::Containers
{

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
