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

} // namespace Morvo::Containers
