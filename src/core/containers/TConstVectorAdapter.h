#pragma once

#include "core/containers/IVector.h"

namespace Morvo::Containers
{

// Hands a source element on as the same interface.
template <class TOut, class TIn>
struct TIdentityConverter
{
    static const TOut& Convert(const TIn& item) { return item; }
};

// A read-only window on another vector: element i is the source's element
// offset + i. A count of -1 shows the source's count; without a source the
// window is empty. The source is borrowed and must outlive the window.
// Indexes are not checked.
template <class I, class TIn = I, class TSource = IConstVector<TIn>,
          class TConverter = TIdentityConverter<I, TIn>>
class TConstVectorAdapter : public virtual IConstVector<I>
{
public:
    TConstVectorAdapter() = default;
    explicit TConstVectorAdapter(const TSource* source, int offset = 0, int count = -1)
        : m_offset(offset), m_count(count), m_source(source)
    {
    }
    TConstVectorAdapter(const TConstVectorAdapter& other)
        : IConstCount(), IConstVector<I>(), m_offset(other.m_offset), m_count(other.m_count),
          m_source(other.m_source)
    {
    }
    TConstVectorAdapter& operator=(const TConstVectorAdapter& other)
    {
        m_offset = other.m_offset;
        m_count = other.m_count;
        m_source = other.m_source;
        return *this;
    }

    int GetCount() const override
    {
        if (m_count != -1)
            return m_count;
        return m_source ? m_source->GetCount() : 0;
    }
    const I& Get(int index) const override { return TConverter::Convert(m_source->Get(m_offset + index)); }

    void Bind(const TSource* source, int offset, int count)
    {
        m_source = source;
        SetWindow(offset, count);
    }
    void SetWindow(int offset, int count)
    {
        m_offset = offset;
        m_count = count;
    }

private:
    int m_offset = 0;
    int m_count = -1;
    const TSource* m_source = nullptr;
};

} // namespace Morvo::Containers
