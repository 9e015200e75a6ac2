#pragma once

#include "core/containers/IConstCount.h"
#include "math/tables/TLUTFunction.h"

#include <algorithm>
#include <cassert>
#include <initializer_list>
#include <limits>

namespace Morvo::Math
{

template <class Table>
struct TCircularLUTFunctionClassId;

#define MORVO_CIRCULAR_LUT_FUNCTION_CLASS_ID(Type, Interpolator, Name)                                       \
    template <>                                                                                              \
    struct TCircularLUTFunctionClassId<Core::TLookupTable<Type, Core::Interpolator<Type, Type>>>             \
    {                                                                                                        \
        static constexpr const char* value = Runtime::ClassIds::Name;                                        \
    };
MORVO_CIRCULAR_LUT_FUNCTION_CLASS_ID(float, TNearestInterpolator, CircularLUTFunctionFloatNearest)
MORVO_CIRCULAR_LUT_FUNCTION_CLASS_ID(float, TLinearInterpolator, CircularLUTFunctionFloatLinear)
MORVO_CIRCULAR_LUT_FUNCTION_CLASS_ID(float, TConstrainedSplineInterpolator, CircularLUTFunctionFloatSpline)
MORVO_CIRCULAR_LUT_FUNCTION_CLASS_ID(double, TConstrainedSplineInterpolator, CircularLUTFunctionDoubleSpline)
#undef MORVO_CIRCULAR_LUT_FUNCTION_CLASS_ID

// A lookup table read as a ring of samples: the running history of one value
// per processed sample. PushValue writes at the write position
// (currentIndex); ResetWindow marks it as the start of a new window
// ("offset" and "limit"). x = min reads the ring from the offset on; the
// positions written since the restart (from the limit up to the write
// position, circularly) read as the sample at the write position. Stored as
// "function" (the plain table function) and the ints "offset",
// "currentIndex", "count" and "limit".
// The ring's count is the table's: change it only through SetCount, which
// keeps the indexes in range.
template <class Table>
class TCircularLUTFunction : public virtual IFunction, public virtual Containers::ICount
{
public:
    static constexpr const char* ClassId = TCircularLUTFunctionClassId<Table>::value;
    using T = typename Table::ValueType;

    explicit TCircularLUTFunction(int count = 0, typename Table::FillFunction fill = nullptr, T min = T(0),
                                  T max = T(0))
        : m_function(count, fill, min, max)
    {
    }

    TCircularLUTFunction(const TCircularLUTFunction& other)
        : m_function(other.m_function), m_offset(other.m_offset), m_currentIndex(other.m_currentIndex),
          m_limit(other.m_limit)
    {
    }

    // How the ring is published to another thread: a full copy.
    TCircularLUTFunction& operator=(const TCircularLUTFunction& other)
    {
        if (this != &other)
        {
            m_function.GetTable() = other.m_function.GetTable();
            m_offset = other.m_offset;
            m_currentIndex = other.m_currentIndex;
            m_limit = other.m_limit;
            m_unpublished = kAllUnpublished;
        }
        return *this;
    }

    // Brings `target` to this ring's state. When the target holds what the
    // last PublishTo gave it and the samples changed only through
    // PushValue(s) since, only the samples pushed since are copied: a
    // display's ring is far longer than what arrives between refreshes.
    // Anything else gets a full copy. Allocation-free once the sizes match.
    void PublishTo(TCircularLUTFunction& target)
    {
        const int count = GetCount();
        const Table& table = GetTable();
        Table& other = target.GetTable();
        if (m_unpublished >= count || other.GetCount() != count || other.GetMin() != table.GetMin() ||
            other.GetMax() != table.GetMax())
        {
            target = *this;
        }
        else
        {
            const T* from = table.GetSamples();
            T* to = other.GetSamples();
            int index = m_currentIndex - m_unpublished;
            if (index < 0)
                index += count;
            for (int left = m_unpublished; left > 0;)
            {
                const int run = std::min(left, count - index);
                std::copy_n(from + index, run, to + index);
                left -= run;
                index = 0;
            }
            target.m_offset = m_offset;
            target.m_currentIndex = m_currentIndex;
            target.m_limit = m_limit;
            target.m_unpublished = kAllUnpublished;
        }
        m_unpublished = 0;
    }

    // For the range and the samples; see the class comment for the count.
    Table& GetTable() { return m_function.GetTable(); }
    const Table& GetTable() const { return m_function.GetTable(); }

    int GetOffset() const { return m_offset; }
    int GetCurrentIndex() const { return m_currentIndex; }
    int GetLimit() const { return m_limit; }

    int GetCount() const override { return GetTable().GetCount(); }

    // Resizes the table; an index beyond the new count becomes 0.
    void SetCount(int count) override
    {
        GetTable().SetCount(count);
        KeepIndexesInRange();
        m_unpublished = kAllUnpublished;
    }

    // Writes `value` at the write position and advances it, wrapping at the
    // count. Does nothing on an empty ring. Allocation-free.
    void PushValue(T value)
    {
        const int count = GetCount();
        if (count < 1)
            return;
        assert(m_currentIndex < count && "the ring is resized through SetCount only");
        GetTable().GetSamples()[m_currentIndex] = value;
        if (++m_currentIndex >= count)
            m_currentIndex -= count;
        if (m_unpublished < count)
            ++m_unpublished;
    }

    // PushValue of each of `values` in order, in runs up to the ring's end.
    void PushValues(const T* values, int n)
    {
        const int count = GetCount();
        if (count < 1)
            return;
        assert(m_currentIndex < count && "the ring is resized through SetCount only");
        T* samples = GetTable().GetSamples();
        m_unpublished = n < count - m_unpublished ? m_unpublished + n : count;
        while (n > 0)
        {
            const int run = std::min(n, count - m_currentIndex);
            std::copy_n(values, run, samples + m_currentIndex);
            values += run;
            n -= run;
            m_currentIndex += run;
            if (m_currentIndex >= count)
                m_currentIndex -= count;
        }
    }

    // Starts a new window at the write position.
    void ResetWindow()
    {
        m_offset = m_currentIndex;
        m_limit = m_currentIndex;
    }

    double Evaluate(double x) const override
    {
        const Table& table = GetTable();
        const int count = table.GetCount();
        if (count < 1)
            return 0.0;
        T c = (table.ClampInput(static_cast<T>(x)) - table.GetMin()) * table.GetScale() +
              static_cast<T>(m_offset);
        // Wraps by count - 1 and once: the ring's last position reads as 0.
        const T last = static_cast<T>(count - 1);
        if (c >= last)
            c = c - last;

        const T current = static_cast<T>(m_currentIndex);
        const T limit = static_cast<T>(m_limit);
        bool inside = true;
        if (current < limit)
            inside = current <= c && c < limit;
        else if (limit < current)
            inside = c >= current || c < limit;
        if (!inside)
        {
            assert(m_currentIndex < count && "the ring is resized through SetCount only");
            return table.GetSamples()[m_currentIndex];
        }
        return table.GetValueAtPosition(c);
    }

    IFunction* Clone() const override { return new TCircularLUTFunction(*this); }
    const char* GetTypeId() const override { return ClassId; }

    // Attempts every write; true only when all five succeeded.
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override
    {
        bool ok = stream.WriteObject("function", m_function);
        ok = stream.WriteInt("offset", m_offset) && ok;
        ok = stream.WriteInt("currentIndex", m_currentIndex) && ok;
        ok = stream.WriteInt("count", GetCount()) && ok;
        return stream.WriteInt("limit", m_limit) && ok;
    }

    // A missing value keeps the current one. True when all five were read,
    // otherwise the stream's IsIncremental. A stored "count" other than the
    // table's, or an index outside [0, count), fails the read; such an index
    // becomes 0.
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override
    {
        bool ok = stream.ReadObject("function", m_function);
        ok = stream.ReadInt("offset", m_offset) && ok;
        ok = stream.ReadInt("currentIndex", m_currentIndex) && ok;
        int count = GetCount();
        const bool countRead = stream.ReadInt("count", count);
        ok = stream.ReadInt("limit", m_limit) && countRead && ok;
        const bool result = ok || stream.IsIncremental();
        const bool countFits = count == GetCount();
        const bool indexesFit = KeepIndexesInRange();
        m_unpublished = kAllUnpublished;
        return result && countFits && indexesFit;
    }

private:
    // False when an index had to be reset.
    bool KeepIndexesInRange()
    {
        const int count = GetCount();
        bool fit = true;
        for (int* index : {&m_offset, &m_currentIndex, &m_limit})
        {
            if (*index < 0 || (*index >= count && *index != 0))
            {
                *index = 0;
                fit = false;
            }
        }
        return fit;
    }

    static constexpr int kAllUnpublished = std::numeric_limits<int>::max();

    TLUTFunction<Table> m_function;
    int m_offset = 0;
    int m_currentIndex = 0;
    int m_limit = 0;
    // Samples pushed since the last PublishTo, at most the count; all of
    // them after anything else changed the ring.
    int m_unpublished = kAllUnpublished;
};

} // namespace Morvo::Math
