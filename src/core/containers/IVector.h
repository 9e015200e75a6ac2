#pragma once

#include "core/containers/IConstCount.h"

namespace Morvo::Containers
{

// Elements handed out by reference through the interface I. Indexes are not
// checked: callers pass an index below the count.
template <class I>
class IConstVector : public virtual IConstCount
{
public:
    virtual const I& Get(int index) const = 0;
};

template <class I>
class IVector : public virtual IConstVector<I>
{
public:
    using IConstVector<I>::Get;
    virtual I& Get(int index) = 0;
};

} // namespace Morvo::Containers
