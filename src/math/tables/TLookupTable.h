#pragma once

#include "core/containers/Copiers.h"
#include "core/containers/IConstCount.h"
#include "core/containers/TDynamicVector.h"

#include <climits>
#include <cmath>
#include <new>

namespace Morvo::Core
{

// N samples of a function of one variable at equally spaced points over
// [min, max], with sample k at min + k (max - min) / (N - 1), read back
// interpolated by the policy I (TNearestInterpolator, TLinearInterpolator or
// TConstrainedSplineInterpolator over T, T). The policy's guard entries around
// the samples give every position the neighbours it reads, so a lookup needs
// no index test. T is float or double; a float table computes in float.
// One thread at a time; GetValue may run concurrently with other readers.
template <class T, class I>
class TLookupTable : public virtual Containers::ICount
{
public:
    using ValueType = T;
    using Interpolator = I;
    using FillFunction = T (*)(T);
    using Storage = TDynamicVector<T, CStepGrowthStrategy, TMemoryCopier>;

    static constexpr int GuardCount = I::GuardCount;

    // With `fill`, every entry (guards included) is `fill` of its point, in
    // storage order, one call each. Without it the range is set with SetMin
    // then SetMax and every entry is 0. A negative count is taken as 0.
    TLookupTable(int count, FillFunction fill, T min, T max)
    {
        Resize(count);
        if (fill)
        {
            Fill(fill, min, max);
            return;
        }
        SetMin(min);
        SetMax(max);
        for (T& entry : m_storage)
            entry = T(0);
    }

    TLookupTable(const TLookupTable& other)
        : m_count(other.m_count), m_storage(other.m_storage), m_min(other.m_min), m_max(other.m_max),
          m_scale(other.m_scale), m_last(other.m_last)
    {
    }

    TLookupTable& operator=(const TLookupTable& other)
    {
        if (this != &other)
        {
            m_storage.SetData(other.m_storage.GetCount(), other.m_storage.GetData(), true);
            m_count = other.m_count;
            m_min = other.m_min;
            m_max = other.m_max;
            m_scale = other.m_scale;
            m_last = other.m_last;
        }
        return *this;
    }

    // Keeps the samples up to the smaller count; samples that a growth
    // exposes, and the guards after them, become 0. A shrink leaves the
    // guards as they are: the caller sets the values after a resize. The
    // scale follows unless min equals max. A failed allocation
    // (std::bad_alloc) leaves the table as it was.
    void SetCount(int count) override
    {
        const int old = m_count;
        Resize(count);
        if (m_count > old)
        {
            const int first = old > 0 ? old + I::FirstSample : 0;
            for (int i = first; i < m_storage.GetCount(); ++i)
                m_storage[i] = T(0);
        }
        if (m_max != m_min)
            m_scale = static_cast<T>(m_count - 1) / (m_max - m_min);
    }

    int GetCount() const override { return m_count; }

    // The scale follows unless the other end equals `min`.
    void SetMin(T min)
    {
        m_min = min;
        if (m_max != min)
            m_scale = static_cast<T>(m_count - 1) / (m_max - min);
    }

    // The scale follows unless the other end equals `max`.
    void SetMax(T max)
    {
        m_max = max;
        if (max != m_min)
            m_scale = static_cast<T>(m_count - 1) / (max - m_min);
    }

    T GetMin() const { return m_min; }
    T GetMax() const { return m_max; }
    // Positions per input unit, (N - 1) / (max - min).
    T GetScale() const { return m_scale; }

    // Resizes to `count` samples copied from `values`, then rebuilds the
    // guards. With count 0 the table is empty and `values` is not read.
    void SetValues(const T* values, int count)
    {
        SetCount(count);
        T* samples = GetSamples();
        for (int k = 0; k < m_count; ++k)
            samples[k] = values[k];
        UpdateGuards();
    }

    // Sample 0; samples may be written directly, followed by UpdateGuards.
    // Null when an unguarded table is empty.
    T* GetSamples() { return m_storage.GetData() ? m_storage.GetData() + I::FirstSample : nullptr; }
    const T* GetSamples() const
    {
        return m_storage.GetData() ? m_storage.GetData() + I::FirstSample : nullptr;
    }

    // Rewrites the guards as copies of the first and last samples.
    void UpdateGuards()
    {
        if (m_count > 0)
            I::WriteGuards(m_storage.GetData(), m_count);
    }

    // Every entry, guards included (N + GuardCount).
    const Storage& GetStorage() const { return m_storage; }

    // NaN reads as min; inputs beyond either end read as that end.
    T ClampInput(T x) const
    {
        if (std::isnan(x))
            x = m_min;
        if (x > m_max)
            x = m_max;
        else if (m_min > x)
            x = m_min;
        return x;
    }

    // The interpolated value at x. An empty table gives 0.
    T GetValue(T x) const
    {
        if (m_count < 1)
            return T(0);
        return Interpolate((ClampInput(x) - m_min) * m_scale);
    }

    // The interpolated value at sample position p (0 is sample 0). Positions
    // outside [0, N - 1], and NaN, read the nearer end (NaN the start), so a
    // range whose scale overflowed never reads outside the storage. An empty
    // table gives 0.
    T GetValueAtPosition(T p) const
    {
        if (m_count < 1)
            return T(0);
        return Interpolate(p);
    }

private:
    T Interpolate(T p) const
    {
        p = p > T(0) ? p : T(0);
        p = p < m_last ? p : m_last;
        return I::Interpolate(m_storage.GetData(), p);
    }

    void Resize(int count)
    {
        if (count < 0)
            count = 0;
        if (count > INT_MAX - GuardCount)
            throw std::bad_alloc();
        // Storage first: a failed allocation leaves the table as it was.
        m_storage.SetCount(count + GuardCount, true);
        m_count = count;
        m_last = count > 0 ? static_cast<T>(count - 1) : T(0);
    }

    void Fill(FillFunction fill, T min, T max)
    {
        m_min = min;
        m_max = max;
        if (max != min)
            m_scale = static_cast<T>(m_count - 1) / (max - min);
        // One sample sits at min: 1 / (N - 1) would be infinite.
        const T step = m_count > 1 ? T(1) / static_cast<T>(m_count - 1) : T(0);
        T* storage = m_storage.GetData();
        int entry = 0;
        if constexpr (I::FirstSample == 1)
            storage[entry++] = fill(min);
        for (int k = 0; k < m_count; ++k)
            storage[entry++] = fill(min + (max - min) * (static_cast<T>(k) * step));
        while (entry < m_storage.GetCount())
            storage[entry++] = fill(max);
    }

    int m_count = 0;
    Storage m_storage;
    T m_min = T(0);
    T m_max = T(0);
    T m_scale = T(0);
    // N - 1, the last position, kept for the lookup's clamp.
    T m_last = T(0);
};

} // namespace Morvo::Core
