#pragma once

#include "core/containers/EmptyRefCountItem.h"
#include "core/containers/IValueVector.h"
#include "core/containers/IVector.h"
#include "core/containers/RefCountItem.h"
#include "core/containers/TDynamicVector.h"
#include "core/strings/CCharString.h"

namespace Morvo::Containers
{

// A growable value vector published as IValueVector<TValue>, each element
// kept as a TElement. The instances follow.
template <class TValue, class TElement>
class ValueVector;

// Counted items, one reference per occupied slot. Copies share the items.
// Slots that a reallocation creates are empty and read as the empty item
// (Core::IsEmptyItem); storing the empty item empties a slot. Storing never
// compares: the item already held keeps its count, an equal one still
// replaces it. Slots beyond a reduced count keep their items until the
// storage is reallocated or torn down. Indexes are not checked.
template <class T>
class ValueVector<Core::IRefCountItem<T>&, Core::RefCountItemPtr<T>>
    : public virtual IValueVector<Core::IRefCountItem<T>&>
{
public:
    using Item = Core::IRefCountItem<T>;

    explicit ValueVector(int count = 0) : m_items(count) {}
    ValueVector(const ValueVector& other)
        : IConstCount(), IConstValueVector<Item&>(), IValueVector<Item&>(), m_items(other.m_items)
    {
    }
    ValueVector& operator=(const ValueVector& other)
    {
        m_items = other.m_items;
        return *this;
    }

    int GetCount() const override { return m_items.GetCount(); }

    Item& GetValue(int index) const override
    {
        Item* item = m_items[index].Get();
        return item ? *item : Core::CEmptyRefCountItem<T>::Instance();
    }

    void SetValue(int index, Item& item) override
    {
        m_items[index].Set(Core::IsEmptyItem(item) ? nullptr : &item);
    }

    // Releases the item of the slot; the slot reads as empty afterwards.
    void ReleaseValue(int index) { m_items[index].Reset(); }
    bool IsEmpty(int index) const { return !m_items[index]; }

    // Storage grows only; new slots are empty.
    void SetCount(int count) { m_items.SetCount(count, false); }

private:
    Core::TDynamicVector<Core::RefCountItemPtr<T>, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier>
        m_items;
};

// Texts, each kept as an own copy; an unset text reads as "".
template <>
class ValueVector<const char*, Core::CCharString> : public virtual IValueVector<const char*>
{
public:
    explicit ValueVector(int count = 0) : m_texts(count) {}
    ValueVector(const ValueVector& other)
        : IConstCount(), IConstValueVector<const char*>(), IValueVector<const char*>(), m_texts(other.m_texts)
    {
    }
    ValueVector& operator=(const ValueVector& other)
    {
        m_texts = other.m_texts;
        return *this;
    }

    int GetCount() const override { return m_texts.GetCount(); }
    const char* GetValue(int index) const override { return m_texts[index].GetString(); }
    void SetValue(int index, const char* text) override { m_texts[index] = text ? text : ""; }

    void SetCount(int count) { m_texts.SetCount(count, false); }

private:
    Core::TDynamicVector<Core::CCharString, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier> m_texts;
};

// Borrowed texts: each slot keeps the pointer it was given (null reads as
// ""), so the text must outlive its use here. Indexes are not checked.
template <>
class ValueVector<const char*, const char*> : public virtual IValueVector<const char*>
{
public:
    explicit ValueVector(int count = 0) : m_texts(count) {}
    ValueVector(const ValueVector& other)
        : IConstCount(), IConstValueVector<const char*>(), IValueVector<const char*>(), m_texts(other.m_texts)
    {
    }
    ValueVector& operator=(const ValueVector& other)
    {
        m_texts = other.m_texts;
        return *this;
    }

    int GetCount() const override { return m_texts.GetCount(); }
    const char* GetValue(int index) const override { return m_texts[index] ? m_texts[index] : ""; }
    void SetValue(int index, const char* text) override { m_texts[index] = text; }

    // New slots are null.
    void SetCount(int count)
    {
        const int old = m_texts.GetCount();
        m_texts.SetCount(count, false);
        for (int i = old; i < m_texts.GetCount(); ++i)
            m_texts[i] = nullptr;
    }

private:
    Core::TDynamicVector<const char*, Core::CStepGrowthStrategy, Core::TMemoryCopier> m_texts;
};

// A non-owning pointer held as a value-vector element.
template <class T>
struct WrappedPtr
{
    T* pointer = nullptr;
};

// Borrowed objects published by reference; each slot holds a pointer that
// the owner stores (null until then) and that must outlive its readers.
// Indexes are not checked.
template <class T>
class ValueVector<const T&, WrappedPtr<const T>> : public virtual IValueVector<const T&>
{
public:
    explicit ValueVector(int count = 0) : m_pointers(count)
    {
        for (int i = 0; i < count; ++i)
            m_pointers[i] = nullptr;
    }

    int GetCount() const override { return m_pointers.GetCount(); }
    const T& GetValue(int index) const override { return *m_pointers[index]; }
    void SetValue(int index, const T& value) override { m_pointers[index] = &value; }
    const T* GetPointer(int index) const { return m_pointers[index]; }

private:
    Core::TDynamicVector<const T*, Core::CStepGrowthStrategy, Core::TMemoryCopier> m_pointers;
};

// Records C published as a writable vector of I (Vector<IDirty, CDirty>: a
// filter's output change flags). New records are default records.
template <class I, class C>
class Vector : public virtual IVector<I>
{
public:
    explicit Vector(int count = 0) : m_items(count) {}

    int GetCount() const override { return m_items.GetCount(); }
    const I& Get(int index) const override { return m_items[index]; }
    I& Get(int index) override { return m_items[index]; }

private:
    Core::TDynamicVector<C, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier> m_items;
};

} // namespace Morvo::Containers
