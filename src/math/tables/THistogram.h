#pragma once

#include "core/containers/TCircularBuffer.h"
#include "math/tables/HistogramSlots.h"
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
// lanes (see HistogramSlots), the i-th value of a batch counting in lane
// i % kLanes, so that a quiet signal, whose values crowd into a few bins,
// does not make each count wait for the one before; a bin's count is the
// sum of its lanes. The ring holds the lane slot each value counted in, so
// forgetting takes it out of the same lane; an empty entry names a lane of
// a spare bin past the last, which nothing reads, so that forgetting needs
// no test. The slots of a batch go into the ring at once, before
// the batch is counted: the ring has room for a batch past the window and
// no batch is longer than the window, so they never cover an entry the
// batch has yet to forget.
template <class Table>
class THistogram
{
public:
    THistogram() { SetBins(1, 0.0f, 1.0f); }

    void SetBins(int bins, float min, float max)
    {
        m_bins = std::max(bins, 1);
        m_counts.assign(static_cast<std::size_t>(kLanes) * static_cast<std::size_t>(m_bins + 1), 0u);
        m_sums.assign(static_cast<std::size_t>(m_bins), 0u);
        m_scale.scale = max > min ? static_cast<float>(m_bins - 1) / (max - min) : 0.0f;
        m_scale.min = min;
        m_scale.last = static_cast<float>(m_bins - 1);
        Clear();
    }

    // Room for `window` pushes; clears the counts.
    void SetWindow(int window)
    {
        m_window = std::max(window, 0);
        m_ring.SetCount(m_window > 0 ? std::min(m_window, kLongestWindow) + kBatch : 0);
        Clear();
    }
    int GetWindow() const { return m_window; }
    int GetBinCount() const { return m_bins; }

    void Push(float value) { PushAll(&value, 1); }

    // Push for `count` values in order.
    void PushAll(const float* values, int count)
    {
        if (m_window <= 0 || count <= 0)
            return;
        const int batch = std::min(kBatch, m_window);
        for (int start = 0; start < count; start += batch)
        {
            const int n = std::min(batch, count - start);
            Count(WriteSlots(values + start, n), n);
        }
    }

    // a.PushAll(aValues, count) and b.PushAll(bValues, count) in one pass,
    // for histograms with the same window that were pushed as often since
    // both were cleared; others are pushed one after the other.
    static void PushAllTogether(THistogram& a, const float* aValues, THistogram& b, const float* bValues, int count)
    {
        if (a.m_window != b.m_window || a.m_ring.GetCount() != b.m_ring.GetCount() ||
            a.m_ring.GetWriteIndex() != b.m_ring.GetWriteIndex())
        {
            a.PushAll(aValues, count);
            b.PushAll(bValues, count);
            return;
        }
        if (a.m_window <= 0 || count <= 0)
            return;
        const int batch = std::min(kBatch, a.m_window);
        for (int start = 0; start < count; start += batch)
        {
            const int n = std::min(batch, count - start);
            const int in = a.WriteSlots(aValues + start, n);
            b.WriteSlots(bValues + start, n);
            CountTogether(a, b, in, n);
        }
    }

    void Clear()
    {
        std::fill(m_counts.begin(), m_counts.end(), 0u);
        int* ring = m_ring.GetData();
        for (int i = 0; i < m_ring.GetCount(); ++i)
            ring[i] = m_bins * kLanes + i % kLanes;
        m_ring.SetWriteIndex(0);
        m_normaliser = 0.0f;
        m_sumsValid = false;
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
        m_sumsValid = false;
    }

    float GetCount(int bin) const
    {
        return static_cast<float>(bin >= 0 && bin < m_bins ? Sums()[bin] : Sum(bin));
    }
    float GetMaxCount() const
    {
        Sums();
        return static_cast<float>(m_largestSum);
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
        const std::uint32_t* sums = counts.Sums();
        // A count is at most the ring's size, under 2^31: read as signed it
        // converts to the same float, and signed converts a vector at a time,
        // eight at a time here, a fixed count the compiler turns into vectors.
        // The normaliser is read once: the table's floats might alias it.
        const float normaliser = m_normaliser;
        const auto scaled = [sums, normaliser](int i)
        { return static_cast<float>(static_cast<std::int32_t>(sums[i])) * normaliser; };
        int i = 0;
        for (; i + 8 <= bins; i += 8)
            for (int j = 0; j < 8; ++j)
                values[i + j] = scaled(i + j);
        for (; i < bins; ++i)
            values[i] = scaled(i);
        target.UpdateGuards();
    }

private:
    static constexpr int kBatch = 256;
    static constexpr int kLanes = HistogramSlots::kLanes;
    // The ring's size stops at 2^30 entries.
    static constexpr int kLongestWindow = (1 << 30) - kBatch;

    // Each bin's count, summed over its lanes once after each change:
    // normalising and copying both read them at every display refresh.
    const std::uint32_t* Sums() const
    {
        if (!m_sumsValid)
        {
            m_largestSum = HistogramSlots::SumLanes(m_counts.data(), m_bins, m_sums.data());
            m_sumsValid = true;
        }
        return m_sums.data();
    }

    std::uint32_t Sum(int bin) const
    {
        std::uint32_t sum = 0;
        for (int lane = 0; lane < kLanes; ++lane)
            sum += m_counts[static_cast<std::size_t>(bin * kLanes + lane)];
        return sum;
    }

    // Puts the slots of `count` values (at most a batch and the window) in
    // the ring after its write index; returns where they start.
    int WriteSlots(const float* values, int count)
    {
        int* ring = m_ring.GetData();
        const int in = (m_ring.GetWriteIndex() + 1) & m_ring.GetMask();
        const int first = std::min(count, m_ring.GetCount() - in);
        HistogramSlots::Compute(values, first, m_scale, 0, ring + in);
        if (first < count)
            HistogramSlots::Compute(values + first, count - first, m_scale, first % kLanes, ring);
        return in;
    }

    // Calls countRun(added, forgotten, run) for the `count` slots written from
    // `in` and as many of the oldest, in stretches where neither ring
    // position wraps, so that the counting loops step plain offsets; moves
    // the write index past them.
    template <class CountRun>
    void ForStretches(int in, int count, CountRun countRun)
    {
        const int size = m_ring.GetCount();
        const int mask = m_ring.GetMask();
        int out = (in - m_window) & mask;
        for (int done = 0; done < count;)
        {
            const int run = std::min({count - done, size - in, size - out});
            countRun(in, out, run);
            done += run;
            in = (in + run) & mask;
            out = (out + run) & mask;
        }
        m_ring.SetWriteIndex(in - 1);
    }

    // Counts the `count` slots written from `in` in and as many of the
    // oldest out.
    void Count(int in, int count)
    {
        m_sumsValid = false;
        std::uint32_t* counts = m_counts.data();
        const int* ring = m_ring.GetData();
        ForStretches(in, count, [counts, ring](int added, int forgotten, int run) {
            // Five instructions a value: the loop's own step and test are
            // shared out over eight.
#pragma GCC unroll 8
            for (int i = 0; i < run; ++i)
            {
                --counts[ring[forgotten + i]];
                ++counts[ring[added + i]];
            }
        });
    }

    // Count for two histograms whose rings are in step.
    static void CountTogether(THistogram& a, THistogram& b, int in, int count)
    {
        a.m_sumsValid = false;
        b.m_sumsValid = false;
        std::uint32_t* aCounts = a.m_counts.data();
        std::uint32_t* bCounts = b.m_counts.data();
        const int* aRing = a.m_ring.GetData();
        const int* bRing = b.m_ring.GetData();
        a.ForStretches(in, count, [=](int added, int forgotten, int run) {
#pragma GCC unroll 8
            for (int i = 0; i < run; ++i)
            {
                --aCounts[aRing[forgotten + i]];
                ++aCounts[aRing[added + i]];
                --bCounts[bRing[forgotten + i]];
                ++bCounts[bRing[added + i]];
            }
        });
        b.m_ring.SetWriteIndex(a.m_ring.GetWriteIndex());
    }

    // Bins 0 to m_bins - 1 and the spare one, their lanes side by side.
    std::vector<std::uint32_t> m_counts;
    Core::TCircularBuffer<int> m_ring;
    HistogramSlots::CScale m_scale;
    int m_bins = 1;
    int m_window = 0;
    float m_normaliser = 0.0f;
    // Read by const methods, so kept mutable; the histogram is used from
    // one thread at a time.
    mutable std::vector<std::uint32_t> m_sums;
    mutable std::uint32_t m_largestSum = 0;
    mutable bool m_sumsValid = false;
};

} // namespace Morvo::Math
