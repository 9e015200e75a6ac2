#pragma once

#include "core/containers/IValueVector.h"

namespace Morvo::Containers
{

// Hands a source value on unchanged.
template <class TOut, class TIn>
struct TValueIdentityConverter
{
    static TOut Convert(TIn value) { return value; }
};

// A read-only window on another value vector: element i is the source's
// element offset + i, converted by TConverter. A count of -1 shows the
// source's count; without a source the window is empty. The source is
// borrowed and must outlive the window. Indexes are not checked.
template <class V, class TSource = IConstValueVector<V>, class TConverter = TValueIdentityConverter<V, V>>
class TConstValueVectorAdapter : public virtual IConstValueVector<V>
{
public:
    TConstValueVectorAdapter() = default;
    explicit TConstValueVectorAdapter(const TSource* source, int offset = 0, int count = -1)
        : m_offset(offset), m_count(count), m_source(source)
    {
    }
    TConstValueVectorAdapter(const TConstValueVectorAdapter& other)
        : IConstCount(), IConstValueVector<V>(), m_offset(other.m_offset), m_count(other.m_count),
          m_source(other.m_source)
    {
    }
    TConstValueVectorAdapter& operator=(const TConstValueVectorAdapter& other)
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
    V GetValue(int index) const override { return TConverter::Convert(m_source->GetValue(m_offset + index)); }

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
    int GetOffset() const { return m_offset; }
    const TSource* GetSource() const { return m_source; }

private:
    int m_offset = 0;
    int m_count = -1;
    const TSource* m_source = nullptr;
};

} // namespace Morvo::Containers
