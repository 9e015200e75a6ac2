#pragma once

#include "core/containers/IVector.h"

#include <utility>

namespace Morvo::Containers
{

// Two read-only vectors shown as one: the first's elements, then the
// second's. Both are borrowed and must outlive the mux; a missing one counts
// as empty. Indexes are not checked.
template <class I, class TVector = IConstVector<I>>
class TConstVectorMux : public virtual IConstVector<I>
{
public:
    TConstVectorMux(const TVector* first = nullptr, const TVector* second = nullptr)
        : m_first(first), m_second(second)
    {
    }
    TConstVectorMux(const TConstVectorMux& other)
        : IConstCount(), IConstVector<I>(), m_first(other.m_first), m_second(other.m_second)
    {
    }
    TConstVectorMux& operator=(const TConstVectorMux& other)
    {
        m_first = other.m_first;
        m_second = other.m_second;
        return *this;
    }

    int GetCount() const override { return Count(m_first) + Count(m_second); }
    const I& Get(int index) const override
    {
        const int split = Count(m_first);
        return index < split ? m_first->Get(index) : m_second->Get(index - split);
    }

    void SetVectors(const TVector* first, const TVector* second)
    {
        m_first = first;
        m_second = second;
    }
    virtual void Swap() { std::swap(m_first, m_second); }

private:
    static int Count(const TVector* vector) { return vector ? vector->GetCount() : 0; }

    const TVector* m_first;
    const TVector* m_second;
};

} // namespace Morvo::Containers
