#pragma once

#include "core/events/IValueChangedEventProvider.h"
#include "core/events/TIValue.h"

namespace Morvo::Core
{

// A plain value with a change event (a CEventProvider, or the lock-guarded
// provider when listeners live on other threads). Setting a value equal to
// the held one fires nothing; a NaN on either side counts as a change.
template <class T, class TEventProvider>
class TValue : public virtual TIValue<T>, public virtual IValueChangedEventProvider
{
public:
    explicit TValue(T value = T()) : m_value(value) {}

    T GetValue() const override { return m_value; }

    void SetValue(T value) override
    {
        if (!(m_value != value))
            return;
        m_value = value;
        m_changed.Notify();
    }

    IEventProvider* GetValueChangedEvent() const override { return &m_changed; }

private:
    T m_value;
    mutable TEventProvider m_changed;
};

} // namespace Morvo::Core
