#pragma once

#include "math/tables/THistogram.h"

#include <cstdint>
#include <cstring>

namespace Morvo::Math
{

// The histograms of a stage's input and output, for a stage that often
// passes its input unchanged. While the output has been pushed the same
// values as the input, bit for bit, since both were cleared or for a whole
// window, its counts are the input's: it is not pushed and reads the
// input's counts. The first push that differs copies the input's counts
// into it, then pushes it. Reads give what two histograms pushed apart
// give. Every input value has its output value: push as many of each, the
// singles of a frame in any order.
template <class Table>
class THistogramPair
{
public:
    void SetBins(int bins, float min, float max)
    {
        m_input.SetBins(bins, min, max);
        m_output.SetBins(bins, min, max);
        Join();
    }
    void SetWindow(int window)
    {
        m_input.SetWindow(window);
        m_output.SetWindow(window);
        Join();
    }
    void Clear()
    {
        m_input.Clear();
        m_output.Clear();
        Join();
    }

    // `count` input values and the output values they became.
    void PushAll(const float* input, const float* output, int count)
    {
        if (count <= 0)
            return;
        PushAll(input, output, count,
                std::memcmp(input, output, sizeof(float) * static_cast<std::size_t>(count)) == 0);
    }
    // PushAll for a caller that compared the values already: `same` is
    // whether they are equal bit for bit.
    void PushAll(const float* input, const float* output, int count, bool same)
    {
        if (count <= 0)
            return;
        if (m_mirrored && same)
        {
            m_input.PushAll(input, count);
            return;
        }
        Split();
        THistogram<Table>::PushAllTogether(m_input, input, m_output, output, count);
        // A whole window of the same values in the same lanes and ring
        // positions leaves the same counts, whatever came before.
        m_matching = same ? m_matching + count : 0;
        if (m_matching >= m_input.GetWindow())
            Join();
    }
    void PushInput(float value)
    {
        Split();
        m_matching = 0;
        m_input.Push(value);
    }
    void PushOutput(float value)
    {
        Split();
        m_matching = 0;
        m_output.Push(value);
    }

    void Normalise()
    {
        m_input.Normalise();
        m_output.Normalise(GetOutputCounts());
    }
    void CopyTo(TLUTFunction<Table>& input, TLUTFunction<Table>& output) const
    {
        m_input.CopyTo(input);
        m_output.CopyTo(output, GetOutputCounts());
    }

    const THistogram<Table>& GetInput() const { return m_input; }
    // The histogram holding the output's counts.
    const THistogram<Table>& GetOutputCounts() const { return m_mirrored ? m_input : m_output; }
    float GetOutputNormaliser() const { return m_output.GetNormaliser(); }
    bool IsMirrored() const { return m_mirrored; }

private:
    void Join()
    {
        m_mirrored = true;
        m_matching = 0;
    }
    // Gives the output its own counts, before the pushes that differ.
    void Split()
    {
        if (!m_mirrored)
            return;
        m_output.CopyCountsFrom(m_input);
        m_mirrored = false;
    }

    THistogram<Table> m_input;
    THistogram<Table> m_output;
    bool m_mirrored = true;
    // Values pushed the same to both since the last that differed.
    std::int64_t m_matching = 0;
};

} // namespace Morvo::Math
