#pragma once

#include "core/containers/TCircularBuffer.h"
#include "math/tables/TLUTFunction.h"

#include <algorithm>

namespace Morvo::Math
{

// A sliding-window histogram: every Push counts a value in its bin and
// forgets the value pushed `window` pushes earlier, whose bin a ring of
// indices remembers (-1: nothing there yet). Values outside the range count
// in the end bins, a NaN in the first one. The bins are counts; Evaluate
// (through the table function) returns the nearest bin times the
// normaliser. Sizing (SetBins, SetWindow) allocates; Push, Clear and
// Normalise do not.
template <class Table>
class THistogram
{
public:
    void SetBins(int bins, float min, float max)
    {
        m_table.GetTable().SetCount(std::max(bins, 1));
        m_table.GetTable().SetMin(min);
        m_table.GetTable().SetMax(max);
        m_binScale = max > min ? static_cast<float>(GetBinCount() - 1) / (max - min) : 0.0f;
        m_min = min;
        m_lastBin = static_cast<float>(GetBinCount() - 1);
        Clear();
    }

    // Room for `window` pushes; clears the counts.
    void SetWindow(int window)
    {
        m_window = std::max(window, 0);
        m_indices.SetCount(m_window);
        Clear();
    }
    int GetWindow() const { return m_window; }
    int GetBinCount() const { return m_table.GetTable().GetCount(); }

    void Push(float value)
    {
        if (m_window <= 0)
            return;
        float* counts = m_table.GetTable().GetSamples();
        // The ring writes at the index after the current one.
        const int next = m_indices.GetWriteIndex() + 1;
        const int old = m_indices.GetData()[(next - m_window) & m_indices.GetMask()];
        const int bin = Bin(value);
        if (old >= 0)
            counts[old] -= 1.0f;
        counts[bin] += 1.0f;
        m_indices.Write(bin);
    }

    // Push for `count` values in order. The bins of a batch are found
    // first, in a loop without dependencies between values; the ring
    // position and the pointers stay in locals for the run: through the
    // members every count written would make them be read again.
    void PushAll(const float* values, int count)
    {
        if (m_window <= 0 || count <= 0)
            return;
        float* counts = m_table.GetTable().GetSamples();
        int* ring = m_indices.GetData();
        const int mask = m_indices.GetMask();
        const int window = m_window;
        int write = m_indices.GetWriteIndex();
        int bins[kBatch];
        for (int start = 0; start < count; start += kBatch)
        {
            const int n = std::min(kBatch, count - start);
            Bins(values + start, n, bins);
            for (int i = 0; i < n; ++i)
            {
                write = (write + 1) & mask;
                const int old = ring[(write - window) & mask];
                if (old >= 0)
                    counts[old] -= 1.0f;
                counts[bins[i]] += 1.0f;
                ring[write] = bins[i];
            }
        }
        m_indices.SetWriteIndex(write);
    }

    void Clear()
    {
        float* counts = m_table.GetTable().GetSamples();
        for (int i = 0; i < GetBinCount(); ++i)
            counts[i] = 0.0f;
        m_indices.Fill(-1);
        m_indices.SetWriteIndex(0);
        m_normaliser = 0.0f;
    }

    float GetCount(int bin) const { return m_table.GetTable().GetSamples()[bin]; }
    float GetMaxCount() const
    {
        const float* counts = m_table.GetTable().GetSamples();
        return counts ? *std::max_element(counts, counts + GetBinCount()) : 0.0f;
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
        const float* counts = m_table.GetTable().GetSamples();
        float* values = target.GetSamples();
        const int bins = std::min(GetBinCount(), target.GetCount());
        for (int i = 0; i < bins; ++i)
            values[i] = counts[i] * m_normaliser;
        target.UpdateGuards();
    }

private:
    static constexpr int kBatch = 256;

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

    TLUTFunction<Table> m_table;
    Core::TCircularBuffer<int> m_indices;
    int m_window = 0;
    float m_binScale = 0.0f;
    float m_min = 0.0f;
    float m_lastBin = 0.0f;
    float m_normaliser = 0.0f;
};

} // namespace Morvo::Math
