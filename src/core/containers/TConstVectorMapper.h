#pragma once

#include "core/containers/Array.h"
#include "core/containers/IVector.h"

#include <cassert>

namespace Morvo::Containers
{

// A read-only vector that presents elements of other vectors under its own
// indices: entry k names a source vector and an index in it. The sources
// are borrowed and must outlive their use here. Grows to exactly the count
// asked for; new entries have no source until set. Indexes are not checked.
template <class T, class TVector = IConstVector<T>>
class TConstVectorMapper : public virtual TVector
{
public:
    int GetCount() const override { return m_entries.GetCount(); }
    const T& Get(int index) const override
    {
        const CEntry& entry = m_entries[index];
        assert(entry.source && "a mapped entry is read before it was set");
        return entry.source->Get(entry.index);
    }

    // Existing entries are kept.
    void SetCount(int count) { m_entries.SetCount(count); }
    void SetEntry(int k, const TVector* source, int index) { m_entries[k] = CEntry{source, index}; }
    const TVector* GetSource(int k) const { return m_entries[k].source; }
    int GetIndex(int k) const { return m_entries[k].index; }
    // Appends an entry and returns its index.
    int Add(const TVector* source, int index)
    {
        const int k = GetCount();
        SetCount(k + 1);
        SetEntry(k, source, index);
        return k;
    }

private:
    struct CEntry
    {
        const TVector* source = nullptr;
        int index = 0;
    };

    Core::Array<CEntry> m_entries;
};

} // namespace Morvo::Containers
