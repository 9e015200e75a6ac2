#pragma once

#include "core/containers/TOwnership.h"
#include "core/events/IValueChangedEventProvider.h"
#include "core/events/TIValue.h"

#include <atomic>
#include <cstring>
#include <type_traits>

namespace Morvo::System
{
class CMTEventProvider;
}

namespace Morvo::Core
{

namespace detail
{
// A value beside a thread-safe event is read on other threads without a
// lock, so it is kept in a relaxed atomic; otherwise a plain field.
template <class T, class TEventProvider>
class TValueField
{
public:
    explicit TValueField(T value) : m_value(value) {}
    T Load() const { return m_value; }
    void Store(T value) { m_value = value; }

private:
    T m_value;
};

template <class T>
class TValueField<T, System::CMTEventProvider>
{
public:
    explicit TValueField(T value) : m_value(value) {}
    T Load() const { return m_value.load(std::memory_order_relaxed); }
    void Store(T value) { m_value.store(value, std::memory_order_relaxed); }

private:
    std::atomic<T> m_value;
};
} // namespace detail

// A plain value with a change event (a CEventProvider, or the lock-guarded
// provider when listeners live on other threads). Setting a value equal to
// the held one fires nothing; a NaN on either side counts as a change.
template <class T, class TEventProvider>
class TValue : public virtual TIValue<T>, public virtual IValueChangedEventProvider
{
public:
    explicit TValue(T value = T()) : m_value(value) {}

    T GetValue() const override { return m_value.Load(); }

    void SetValue(T value) override
    {
        if (!(m_value.Load() != value))
            return;
        m_value.Store(value);
        m_changed.Notify();
    }

    IEventProvider* GetValueChangedEvent() const override { return &m_changed; }

private:
    detail::TValueField<T, TEventProvider> m_value;
    mutable TEventProvider m_changed;
};

// An object value (a curve, a surface, a custom value: anything with a
// virtual Clone). SetValue keeps a clone and fires every time, equal or not;
// the owner may also hand over an object to own, lend one, or empty it.
// GetValue needs an object held.
template <class T, class TEventProvider>
class TValue<const T&, TEventProvider> : public virtual TIValue<const T&>,
                                         public virtual IValueChangedEventProvider
{
public:
    TValue() = default;
    TValue(const TValue&) = delete;
    TValue& operator=(const TValue&) = delete;
    ~TValue() override = default;

    const T& GetValue() const override { return *m_value; }

    void SetValue(const T& value) override
    {
        m_value.Set(value.Clone(), true);
        m_changed.Notify();
    }

    // Takes ownership of `object`; fires nothing.
    void Adopt(const T* object) { m_value.Set(object, true); }
    // Refers to `object` without owning it; fires nothing.
    void Borrow(const T* object) { m_value.Set(object, false); }
    void Clear() { m_value.Release(); }

    const T* Get() const { return m_value.Get(); }
    bool IsOwned() const { return m_value.IsOwned(); }

    IEventProvider* GetValueChangedEvent() const override { return &m_changed; }

private:
    // Destroyed before the held object, after the event.
    TOwnership<const T> m_value;
    mutable TEventProvider m_changed;
};

// A text, owned or lent. SetValue copies a text that differs (null equals
// only null) and fires; an equal text changes nothing.
template <class TEventProvider>
class TValue<const char*, TEventProvider> : public virtual TIValue<const char*>,
                                            public virtual IValueChangedEventProvider
{
public:
    TValue() = default;
    TValue(const TValue&) = delete;
    TValue& operator=(const TValue&) = delete;
    ~TValue() override { FreeOwned(); }

    // Null when no text is held.
    const char* GetValue() const override { return m_text; }

    void SetValue(const char* text) override
    {
        if (Equal(m_text, text))
            return;
        char* copy = Duplicate(text);
        FreeOwned();
        m_text = copy;
        m_owned = true;
        m_changed.Notify();
    }

    // Holds `text` (owned: a new[] array freed with the value). Fires when the
    // text differs or the previous one was lent.
    void Adopt(const char* text, bool owned)
    {
        const bool notify = !Equal(m_text, text) || !m_owned;
        if (m_text != text)
            FreeOwned();
        m_text = text;
        m_owned = owned;
        if (notify)
            m_changed.Notify();
    }

    bool IsOwned() const { return m_owned; }

    IEventProvider* GetValueChangedEvent() const override { return &m_changed; }

private:
    static bool Equal(const char* a, const char* b)
    {
        if (!a || !b)
            return a == b;
        return std::strcmp(a, b) == 0;
    }

    static char* Duplicate(const char* text)
    {
        if (!text)
            return nullptr;
        const size_t size = std::strlen(text) + 1;
        char* copy = new char[size];
        std::memcpy(copy, text, size);
        return copy;
    }

    void FreeOwned()
    {
        if (m_owned)
            delete[] m_text;
        m_text = nullptr;
    }

    const char* m_text = nullptr;
    bool m_owned = true;
    mutable TEventProvider m_changed;
};

} // namespace Morvo::Core
