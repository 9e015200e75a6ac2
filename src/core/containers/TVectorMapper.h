#pragma once

#include "core/containers/IVector.h"
#include "core/containers/TDynamicVector.h"

namespace Morvo::Containers
{

// A writable vector that presents elements of other vectors under its own
// indices: entry k names a source vector and an index in it; the owner
// writes the entries. The sources are borrowed. Lowering the count keeps the
// storage and the entries beyond it, so raising it again restores them.
// Indexes are not checked.
template <class T, class TVector = IVector<T>>
class TVectorMapper : public virtual TVector
{
public:
    struct CDataMapItem
    {
        TVector* source = nullptr;
        int index = 0;
    };

    int GetCount() const override { return m_items.GetCount(); }
    const T& Get(int index) const override { return m_items[index].source->Get(m_items[index].index); }
    T& Get(int index) override { return m_items[index].source->Get(m_items[index].index); }

    // Without shrinking; new entries have no source.
    void SetCount(int count)
    {
        const int old = m_items.GetCount();
        m_items.SetCount(count, false);
        for (int k = old; k < m_items.GetCount(); ++k)
            if (k >= m_reached)
                m_items[k] = CDataMapItem();
        if (m_items.GetCount() > m_reached)
            m_reached = m_items.GetCount();
    }
    CDataMapItem& GetItem(int k) { return m_items[k]; }
    void SetItem(int k, TVector* source, int index) { m_items[k] = CDataMapItem{source, index}; }

private:
    Core::TDynamicVector<CDataMapItem, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier> m_items;
    // Entries below this were written once and are restored by a raise.
    int m_reached = 0;
};

} // namespace Morvo::Containers
