#pragma once

#include "core/events/IValueChangedEventProvider.h"

namespace Morvo::Core
{

// What a value factory hands out for a value of type T: a new object for a
// reference type (deleted through its virtual tear-down), a new[] array for
// a text, a plain copy otherwise.
template <class T>
struct TValueCopy
{
    using Type = T;
};

template <class T>
struct TValueCopy<T&>
{
    using Type = T*;
};

template <>
struct TValueCopy<const char*>
{
    using Type = char*;
};

// An observable value whose readers get a copy instead of a view, so the
// value may live behind a lock or on another thread.
template <class T>
class TIConstValueFactory : public virtual IValueChangedEventProvider
{
public:
    using Copy = typename TValueCopy<T>::Type;

    // A new copy that the caller owns; null when the value holds no text.
    virtual Copy CreateValue() const = 0;
};

template <class T>
class TIValueFactory : public virtual TIConstValueFactory<T>
{
public:
    // The object stores its own copy of `value`; the argument is not kept.
    virtual void SetValue(T value) = 0;
};

} // namespace Morvo::Core
