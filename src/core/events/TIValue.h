#pragma once

namespace Morvo::Core
{

template <class T>
class TIConstValue
{
public:
    virtual T GetValue() const = 0;
    virtual ~TIConstValue() = default;
};

template <class T>
class TIValue : public virtual TIConstValue<T>
{
public:
    virtual void SetValue(T value) = 0;
};

} // namespace Morvo::Core
