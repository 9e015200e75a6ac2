#pragma once

#include "core/containers/IVector.h"
#include "core/containers/TDynamicVector.h"

#include <type_traits>

namespace Morvo::CoreUtilities
{

namespace detail
{

// The records and their access through TVectorInterface. The mutable Get
// overrides only when the interface is an IVector<I>; for a read-only one it
// is a plain member.
template <class I, class TVectorInterface, class TVector,
          bool = std::is_base_of_v<Containers::IVector<I>, TVectorInterface>>
class TCollectionItems : public virtual TVectorInterface
{
public:
    int GetCount() const override { return m_items.GetCount(); }
    const I& Get(int index) const override { return m_items[index]; }
    I& Get(int index) { return m_items[index]; }

protected:
    explicit TCollectionItems(int count) : m_items(count) {}

    TVector m_items;
};

template <class I, class TVectorInterface, class TVector>
class TCollectionItems<I, TVectorInterface, TVector, true> : public virtual TVectorInterface
{
public:
    int GetCount() const override { return m_items.GetCount(); }
    const I& Get(int index) const override { return m_items[index]; }
    I& Get(int index) override { return m_items[index]; }

protected:
    explicit TCollectionItems(int count) : m_items(count) {}

    TVector m_items;
};

} // namespace detail

// Owning collection of concrete records C published through the container
// interface TVectorInterface (IVector<I> or IConstVector<I>). The records live
// in a TVector and are torn down with it; new records are default records.
template <class C, class I, class TVectorInterface = Containers::IVector<I>,
          class TVector = Core::TDynamicVector<C, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier>>
class TDynamicCollection : public detail::TCollectionItems<I, TVectorInterface, TVector>
{
    using Items = detail::TCollectionItems<I, TVectorInterface, TVector>;
    using Items::m_items;

public:
    explicit TDynamicCollection(int count = 0) : Items(count) {}

    TDynamicCollection(const TDynamicCollection&) = default;
    TDynamicCollection& operator=(const TDynamicCollection&) = default;

    // A record for each element of `source`, assigned from it.
    explicit TDynamicCollection(const Containers::IConstVector<I>& source) : Items(source.GetCount())
    {
        for (int i = 0; i < m_items.GetCount(); ++i)
            m_items[i] = source.Get(i);
    }

    void SetCount(int count) { m_items.SetCount(count, false); }

    C& GetItem(int index) { return m_items[index]; }
    const C& GetItem(int index) const { return m_items[index]; }

    // Appends a default record and returns it.
    C& Add()
    {
        m_items.SetCount(m_items.GetCount() + 1, false);
        return m_items[m_items.GetCount() - 1];
    }
};

} // namespace Morvo::CoreUtilities
