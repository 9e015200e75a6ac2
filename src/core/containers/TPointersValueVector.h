#pragma once

#include "core/containers/IValueVector.h"
#include "core/containers/TDynamicVector.h"

namespace Morvo::Containers
{

// Borrowed objects published by reference: entry i is a pointer the owner
// stores (SetValue takes the address, SetPointer the pointer), and
// GetValue yields the object it designates. Built with a count of null
// entries; the owner stores every entry before anyone reads it. Copies keep
// the pointers. Indexes are not checked.
template <class T, class TValue = T&>
class TPointersValueVector : public virtual IValueVector<TValue>
{
public:
    explicit TPointersValueVector(int count = 0) : m_pointers(count) {}
    TPointersValueVector(const TPointersValueVector& other)
        : IConstCount(), IConstValueVector<TValue>(), IValueVector<TValue>(), m_pointers(other.m_pointers)
    {
    }
    TPointersValueVector& operator=(const TPointersValueVector& other)
    {
        m_pointers = other.m_pointers;
        return *this;
    }

    int GetCount() const override { return m_pointers.GetCount(); }
    TValue GetValue(int index) const override { return *m_pointers[index]; }
    void SetValue(int index, TValue value) override { m_pointers[index] = &value; }

    void SetPointer(int index, T* pointer) { m_pointers[index] = pointer; }
    T* GetPointer(int index) const { return m_pointers[index]; }
    // New entries are null.
    void SetCount(int count) { m_pointers.SetCount(count, false); }

private:
    Core::TDynamicVector<T*, Core::CStepGrowthStrategy, Core::TMemoryCopier> m_pointers;
};

} // namespace Morvo::Containers
