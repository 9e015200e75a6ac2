#pragma once

#include "core/strings/CCharString.h"

#include <atomic>
#include <type_traits>
#include <utility>

namespace Morvo::Core
{

// Counted holder of one immutable value (a text or a read-only object). The
// maker holds the first reference; the last Release deletes the holder.
template <class T>
class IRefCountItem
{
public:
    virtual int AddRef() = 0;
    virtual int Release() = 0; // returns the new count; the item is gone at 0
    virtual int GetRefCount() const = 0;
    virtual T GetValue() const = 0;

protected:
    virtual ~IRefCountItem() = default;
};

// Owns one object through a pointer; the holder of items over objects.
template <class T>
class OwnedPtr
{
public:
    explicit OwnedPtr(T* object) : m_object(object) {}
    OwnedPtr(const OwnedPtr&) = delete;
    OwnedPtr& operator=(const OwnedPtr&) = delete;
    ~OwnedPtr() { delete m_object; }

    T* Get() const { return m_object; }

private:
    T* m_object;
};

namespace detail
{
template <class T, class THolder>
T HeldValue(const THolder& holder)
{
    if constexpr (std::is_same_v<THolder, CCharString>)
        return holder.GetString();
    else if constexpr (std::is_pointer_v<T>)
        return holder.Get();
    else
        return *holder.Get();
}

// The counters of the two item kinds: plain and interlocked.
struct PlainCount
{
    int value = 1;
    int Increment() { return ++value; }
    int Decrement() { return --value; }
    int Get() const { return value; }
};

struct AtomicCount
{
    std::atomic<int> value{1};
    int Increment() { return value.fetch_add(1) + 1; }
    int Decrement() { return value.fetch_sub(1) - 1; }
    int Get() const { return value.load(); }
};

template <class T, class THolder, class TCount>
class TRefCountItem final : public IRefCountItem<T>
{
public:
    template <class... TArgs>
    explicit TRefCountItem(TArgs&&... args) : m_holder(std::forward<TArgs>(args)...)
    {
    }

    int AddRef() override { return m_count.Increment(); }

    int Release() override
    {
        const int count = m_count.Decrement();
        if (count == 0)
            delete this;
        return count;
    }

    int GetRefCount() const override { return m_count.Get(); }
    T GetValue() const override { return HeldValue<T>(m_holder); }

private:
    ~TRefCountItem() override = default;

    THolder m_holder;
    TCount m_count;
};
} // namespace detail

// Item with a plain count: one thread at a time.
template <class T, class THolder>
using RefCountItem = detail::TRefCountItem<T, THolder, detail::PlainCount>;

// Item with an interlocked count, shared across threads.
template <class T, class THolder>
using MTRefCountItem = detail::TRefCountItem<T, THolder, detail::AtomicCount>;

// Holds one counted reference. Adopting a fresh item takes over the maker's
// reference; copying takes one more.
template <class T>
class RefCountItemPtr
{
public:
    RefCountItemPtr() = default;
    explicit RefCountItemPtr(IRefCountItem<T>* adopted) : m_item(adopted) {}

    RefCountItemPtr(const RefCountItemPtr& other) : m_item(other.m_item)
    {
        if (m_item)
            m_item->AddRef();
    }

    RefCountItemPtr& operator=(const RefCountItemPtr& other)
    {
        Set(other.m_item);
        return *this;
    }

    ~RefCountItemPtr() { Reset(); }

    // Takes a reference on `item` before releasing the one held.
    void Set(IRefCountItem<T>* item)
    {
        if (item)
            item->AddRef();
        Reset();
        m_item = item;
    }

    void Reset()
    {
        if (m_item)
            std::exchange(m_item, nullptr)->Release();
    }

    IRefCountItem<T>* Get() const { return m_item; }
    explicit operator bool() const { return m_item != nullptr; }

private:
    IRefCountItem<T>* m_item = nullptr;
};

} // namespace Morvo::Core
