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
// value where a float one waits for the float adder. An empty ring entry
// names a spare bin past the last one, which nothing reads, so that
// forgetting needs no test.
template <class Table>
class THistogram
{
public:
    THistogram() { SetBins(1, 0.0f, 1.0f); }

    void SetBins(int bins, float min, float max)
    {
        m_bins = std::max(bins, 1);
        m_counts.assign(static_cast<std::size_t>(m_bins + 1), 0u);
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
        int bins[kBatch];
        for (int start = 0; start < count; start += kBatch)
        {
            const int n = std::min(kBatch, count - start);
            Bins(values + start, n, bins);
            Count(bins, n);
        }
    }

    void Clear()
    {
        std::fill(m_counts.begin(), m_counts.end(), 0u);
        m_ring.Fill(m_bins);
        m_ring.SetWriteIndex(0);
        m_normaliser = 0.0f;
    }

    float GetCount(int bin) const { return static_cast<float>(m_counts[static_cast<std::size_t>(bin)]); }
    float GetMaxCount() const
    {
        return static_cast<float>(*std::max_element(m_counts.begin(), m_counts.begin() + m_bins));
    }
    // 1 / largest count, 0 while every bin is empty.
    void Normalise()
    {
        const float top = GetMaxCount();
        m_normaliser = top > 0.0f ? 1.0f / top : 0.0f;
    }
    float GetNormaliser() const { return m_normaliser; }

    // Fills `curve` (same bin count) with count × normaliser.
    void CopyTo(TLUTFunction<Table>& curve) const
    {
        auto& target = curve.GetTable();
        float* values = target.GetSamples();
        const int bins = std::min(m_bins, target.GetCount());
        for (int i = 0; i < bins; ++i)
            values[i] = GetCount(i) * m_normaliser;
        target.UpdateGuards();
    }

private:
    static constexpr int kBatch = 256;

    // Counts `count` bins in and as many of the oldest out, in stretches
    // where neither ring position wraps, so that the loop steps plain
    // pointers. Within a stretch a short window may forget an entry written
    // in it: the loop runs in order, so it reads what was written.
    void Count(const int* bins, int count)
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
            const int* added = bins + done;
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

    // Bin for `count` values, four at a time with the same operations.
    void Bins(const float* values, int count, int* bins) const
    {
        typedef float Floats __attribute__((vector_size(16)));
        typedef int Ints __attribute__((vector_size(16)));
        const Floats min = Floats{} + m_min;
        const Floats scale = Floats{} + m_binScale;
        const Floats half = Floats{} + 0.5f;
        const Floats zero = Floats{};
        const Floats last = Floats{} + m_lastBin;
        int i = 0;
        for (; i + 4 <= count; i += 4)
        {
            Floats position;
            __builtin_memcpy(&position, values + i, sizeof position);
            position = (position - min) * scale + half;
            position = position > zero ? position : zero;
            position = position < last ? position : last;
            const Ints bin = __builtin_convertvector(position, Ints);
            __builtin_memcpy(bins + i, &bin, sizeof bin);
        }
        for (; i < count; ++i)
            bins[i] = Bin(values[i]);
    }

    // Bins 0 to m_bins - 1 and the spare one.
    std::vector<std::uint32_t> m_counts;
    Core::TCircularBuffer<int> m_ring;
    int m_bins = 1;
    int m_window = 0;
    float m_binScale = 0.0f;
    float m_min = 0.0f;
    float m_lastBin = 0.0f;
    float m_normaliser = 0.0f;
};

} // namespace Morvo::Math
