#pragma once

#include "core/containers/IConstCount.h"

namespace Morvo::Containers
{

// Elements handed out by value. Indexes are not checked.
template <class T>
class IConstValueVector : public virtual IConstCount
{
public:
    virtual T GetValue(int index) const = 0;
};

template <class T>
class IValueVector : public virtual IConstValueVector<T>
{
public:
    virtual void SetValue(int index, T value) = 0;
};

} // namespace Morvo::Containers
