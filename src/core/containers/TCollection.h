#pragma once

#include "core/containers/IVector.h"

#include <memory>
#include <vector>

namespace Morvo::CoreUtilities
{

// Fixed-size owning collection of records C published as TVectorInterface
// (IConstVector<I>, or IVector<I> for writable elements). Each record is a
// new C copied from the source array or default-built; copies of the
// collection copy every record. Indexes are not checked.
template <class C, class I, class TVectorInterface = Containers::IConstVector<I>>
class TCollection : public virtual TVectorInterface
{
public:
    // `source`, when given, holds `count` records.
    explicit TCollection(int count = 0, const C* source = nullptr)
    {
        if (count < 0)
            count = 0;
        m_items.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            m_items.push_back(source ? std::make_unique<C>(source[i]) : std::make_unique<C>());
    }

    TCollection(const TCollection& other) : Containers::IConstCount(), TVectorInterface()
    {
        m_items.reserve(other.m_items.size());
        for (const auto& item : other.m_items)
            m_items.push_back(std::make_unique<C>(*item));
    }

    TCollection& operator=(const TCollection& other)
    {
        if (this != &other)
        {
            TCollection copy(other);
            m_items.swap(copy.m_items);
        }
        return *this;
    }

    int GetCount() const override { return static_cast<int>(m_items.size()); }
    const I& Get(int index) const override { return *m_items[static_cast<size_t>(index)]; }
    // Overrides IVector<I>::Get when that is the published interface.
    I& Get(int index) { return *m_items[static_cast<size_t>(index)]; }

    C& GetItem(int index) { return *m_items[static_cast<size_t>(index)]; }
    const C& GetItem(int index) const { return *m_items[static_cast<size_t>(index)]; }

private:
    std::vector<std::unique_ptr<C>> m_items;
};

} // namespace Morvo::CoreUtilities
