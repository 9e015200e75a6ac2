#pragma once

#include "core/containers/IVector.h"

namespace Morvo::Containers
{

// A window on a run of items held elsewhere: element i is item first + i,
// handed out as the interface I. A count of -1 runs to the end of the run.
// The items are borrowed and must outlive the window; indexes are not
// checked. TVectorAdapter<const I, TItem> is the read-only form.
template <class I, class TItem>
class TVectorAdapter : public virtual IVector<I>
{
public:
    TVectorAdapter() = default;
    TVectorAdapter(TItem* items, int itemsCount, int first = 0, int count = -1)
        : m_items(items), m_first(first), m_count(count < 0 ? itemsCount - first : count)
    {
    }

    int GetCount() const override { return m_count; }
    const I& Get(int index) const override { return m_items[m_first + index]; }
    I& Get(int index) override { return m_items[m_first + index]; }

private:
    TItem* m_items = nullptr;
    int m_first = 0;
    int m_count = 0;
};

template <class I, class TItem>
class TVectorAdapter<const I, TItem> : public virtual IConstVector<I>
{
public:
    TVectorAdapter() = default;
    TVectorAdapter(const TItem* items, int itemsCount, int first = 0, int count = -1)
        : m_items(items), m_first(first), m_count(count < 0 ? itemsCount - first : count)
    {
    }

    int GetCount() const override { return m_count; }
    const I& Get(int index) const override { return m_items[m_first + index]; }

private:
    const TItem* m_items = nullptr;
    int m_first = 0;
    int m_count = 0;
};

} // namespace Morvo::Containers
