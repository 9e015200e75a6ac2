#pragma once

#include "core/events/IValueChangedEventProvider.h"

namespace Morvo::Core
{

// An observable value: its change event fires after the value changed.
template <class T>
class TIConstValue : public virtual IValueChangedEventProvider
{
public:
    virtual T GetValue() const = 0;
};

template <class T>
class TIValue : public virtual TIConstValue<T>
{
public:
    virtual void SetValue(T value) = 0;
};

} // namespace Morvo::Core
