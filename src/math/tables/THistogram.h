#pragma once

#include "core/containers/TCircularBuffer.h"
#include "math/tables/TLUTFunction.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Morvo::Math
{

// A sliding-window histogram: every Push counts a value in its bin and
// forgets the value pushed `window` pushes earlier, whose bin a ring
// remembers. Values outside the range count in the end bins, a NaN in the
// first one. CopyTo fills a table function with each count times the
// normaliser. Sizing (SetBins, SetWindow) allocates; Push, Clear and
// Normalise do not.
//
// The counts are integers: an integer count is one add away from its next
// value where a float one waits for the float adder. They are split over
// kLanes lanes, the i-th value of a batch counting in lane i % kLanes, so
// that a quiet signal, whose values crowd into a few bins, does not make
// each count wait for the one before; a bin's count is the sum of its
// lanes. The ring holds the lane slot each value counted in, so forgetting
// takes it out of the same lane; an empty entry names a spare slot past the
// last bin of a lane, which nothing reads, so that forgetting needs no test.
template <class Table>
class THistogram
{
public:
    THistogram() { SetBins(1, 0.0f, 1.0f); }

    void SetBins(int bins, float min, float max)
    {
        m_bins = std::max(bins, 1);
        m_stride = m_bins + 1;
        m_counts.assign(static_cast<std::size_t>(kLanes) * static_cast<std::size_t>(m_stride), 0u);
        m_binScale = max > min ? static_cast<float>(m_bins - 1) / (max - min) : 0.0f;
        m_min = min;
        m_lastBin = static_cast<float>(m_bins - 1);
        Clear();
    }

    // Room for `window` pushes; clears the counts.
    void SetWindow(int window)
    {
        m_window = std::max(window, 0);
        m_ring.SetCount(m_window);
        Clear();
    }
    int GetWindow() const { return m_window; }
    int GetBinCount() const { return m_bins; }

    void Push(float value) { PushAll(&value, 1); }

    // Push for `count` values in order. The bins of a batch are found
    // first, in a loop without dependencies between values, then counted.
    void PushAll(const float* values, int count)
    {
        if (m_window <= 0 || count <= 0)
            return;
        int slots[kBatch];
        for (int start = 0; start < count; start += kBatch)
        {
            const int n = std::min(kBatch, count - start);
            Slots(values + start, n, slots);
            Count(slots, n);
        }
    }

    void Clear()
    {
        std::fill(m_counts.begin(), m_counts.end(), 0u);
        int* ring = m_ring.GetData();
        for (int i = 0; i < m_ring.GetCount(); ++i)
            ring[i] = (i % kLanes) * m_stride + m_bins;
        m_ring.SetWriteIndex(0);
        m_normaliser = 0.0f;
    }

    // Takes the counts, ring and position of `source`, which has the same
    // bins and window, as if it had been pushed what `source` was; keeps its
    // own normaliser. Allocates nothing.
    void CopyCountsFrom(const THistogram& source)
    {
        if (source.m_counts.size() != m_counts.size() || source.m_ring.GetCount() != m_ring.GetCount())
            return;
        std::copy(source.m_counts.begin(), source.m_counts.end(), m_counts.begin());
        std::copy_n(source.m_ring.GetData(), m_ring.GetCount(), m_ring.GetData());
        m_ring.SetWriteIndex(source.m_ring.GetWriteIndex());
    }

    float GetCount(int bin) const { return static_cast<float>(Sum(bin)); }
    float GetMaxCount() const
    {
        std::uint32_t top = 0;
        for (int bin = 0; bin < m_bins; ++bin)
            top = std::max(top, Sum(bin));
        return static_cast<float>(top);
    }
    // 1 / largest count, 0 while every bin is empty.
    void Normalise() { Normalise(*this); }
    float GetNormaliser() const { return m_normaliser; }

    // Fills `curve` (same bin count) with count × normaliser.
    void CopyTo(TLUTFunction<Table>& curve) const { CopyTo(curve, *this); }

    // Normalise and CopyTo with the counts of `counts` (same bins), for a
    // histogram known to hold the same counts without having counted them.
    void Normalise(const THistogram& counts)
    {
        const float top = counts.GetMaxCount();
        m_normaliser = top > 0.0f ? 1.0f / top : 0.0f;
    }
    void CopyTo(TLUTFunction<Table>& curve, const THistogram& counts) const
    {
        auto& target = curve.GetTable();
        float* values = target.GetSamples();
        const int bins = std::min({m_bins, counts.m_bins, target.GetCount()});
        for (int i = 0; i < bins; ++i)
            values[i] = counts.GetCount(i) * m_normaliser;
        target.UpdateGuards();
    }

private:
    static constexpr int kBatch = 256;
    static constexpr int kLanes = 4;

    std::uint32_t Sum(int bin) const
    {
        std::uint32_t sum = 0;
        for (int lane = 0; lane < kLanes; ++lane)
            sum += m_counts[static_cast<std::size_t>(lane * m_stride + bin)];
        return sum;
    }

    // Counts `count` slots in and as many of the oldest out, in stretches
    // where neither ring position wraps, so that the loop steps plain
    // pointers. Within a stretch a short window may forget an entry written
    // in it: the loop runs in order, so it reads what was written.
    void Count(const int* slots, int count)
    {
        std::uint32_t* counts = m_counts.data();
        int* ring = m_ring.GetData();
        const int size = m_ring.GetCount();
        const int mask = m_ring.GetMask();
        int in = (m_ring.GetWriteIndex() + 1) & mask;
        int out = (in - m_window) & mask;
        for (int done = 0; done < count;)
        {
            const int run = std::min({count - done, size - in, size - out});
            int* written = ring + in;
            const int* forgotten = ring + out;
            const int* added = slots + done;
            for (int i = 0; i < run; ++i)
            {
                --counts[forgotten[i]];
                ++counts[added[i]];
                written[i] = added[i];
            }
            done += run;
            in = (in + run) & mask;
            out = (out + run) & mask;
        }
        m_ring.SetWriteIndex(in - 1);
    }

    // Clamping the position rather than the value gives the same bins in
    // fewer steps; a NaN fails the first comparison and lands in 0.
    int Bin(float value) const
    {
        float position = (value - m_min) * m_binScale + 0.5f;
        position = position > 0.0f ? position : 0.0f;
        position = position < m_lastBin ? position : m_lastBin;
        return static_cast<int>(position);
    }

    // The lane slot for `count` values, four at a time with the same
    // operations as Bin.
    void Slots(const float* values, int count, int* slots) const
    {
        static_assert(kLanes == 4);
        typedef float Floats __attribute__((vector_size(16)));
        typedef int Ints __attribute__((vector_size(16)));
        const Floats min = Floats{} + m_min;
        const Floats scale = Floats{} + m_binScale;
        const Floats half = Floats{} + 0.5f;
        const Floats zero = Floats{};
        const Floats last = Floats{} + m_lastBin;
        const Ints lanes = Ints{0, 1, 2, 3} * m_stride;
        int i = 0;
        for (; i + 4 <= count; i += 4)
        {
            Floats position;
            __builtin_memcpy(&position, values + i, sizeof position);
            position = (position - min) * scale + half;
            position = position > zero ? position : zero;
            position = position < last ? position : last;
            const Ints slot = __builtin_convertvector(position, Ints) + lanes;
            __builtin_memcpy(slots + i, &slot, sizeof slot);
        }
        for (; i < count; ++i)
            slots[i] = (i % kLanes) * m_stride + Bin(values[i]);
    }

    // Per lane, bins 0 to m_bins - 1 and the spare one.
    std::vector<std::uint32_t> m_counts;
    Core::TCircularBuffer<int> m_ring;
    int m_bins = 1;
    int m_stride = 2;
    int m_window = 0;
    float m_binScale = 0.0f;
    float m_min = 0.0f;
    float m_lastBin = 0.0f;
    float m_normaliser = 0.0f;
};

} // namespace Morvo::Math
