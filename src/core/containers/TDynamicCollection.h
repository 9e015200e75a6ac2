#pragma once

#include "core/containers/IVector.h"
#include "core/containers/TDynamicVector.h"

namespace Morvo::CoreUtilities
{

// Owning collection of concrete records C published through the container
// interface TVectorInterface (IVector<I> or IConstVector<I>). The records live
// in a TVector and are torn down with it; new records are default records.
template <class C, class I, class TVectorInterface = Containers::IVector<I>,
          class TVector = Core::TDynamicVector<C, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier>>
class TDynamicCollection : public virtual TVectorInterface
{
public:
    explicit TDynamicCollection(int count = 0) : m_items(count) {}

    TDynamicCollection(const TDynamicCollection&) = default;
    TDynamicCollection& operator=(const TDynamicCollection&) = default;

    // A record for each element of `source`, assigned from it.
    explicit TDynamicCollection(const Containers::IConstVector<I>& source) : m_items(source.GetCount())
    {
        for (int i = 0; i < m_items.GetCount(); ++i)
            m_items[i] = source.Get(i);
    }

    int GetCount() const override { return m_items.GetCount(); }
    const I& Get(int index) const override { return m_items[index]; }

    // Overrides IVector<I>::Get when that is the published interface.
    I& Get(int index) { return m_items[index]; }

    void SetCount(int count) { m_items.SetCount(count, false); }

    C& GetItem(int index) { return m_items[index]; }
    const C& GetItem(int index) const { return m_items[index]; }

    // Appends a default record and returns it.
    C& Add()
    {
        m_items.SetCount(m_items.GetCount() + 1, false);
        return m_items[m_items.GetCount() - 1];
    }

private:
    TVector m_items;
};

} // namespace Morvo::CoreUtilities
