#include "math/tables/THistogramPair.h"
#include "math/tables/TNearestInterpolator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using Table = Morvo::Core::TLookupTable<float, Morvo::Core::TNearestInterpolator<float, float>>;
using Histogram = Morvo::Math::THistogram<Table>;
using Curve = Morvo::Math::TLUTFunction<Table>;

// A pair next to the two histograms it stands for, pushed alike.
struct PairAndPlain
{
    Morvo::Math::THistogramPair<Table> pair;
    Histogram input;
    Histogram output;
    int step = 0;

    explicit PairAndPlain(int window)
    {
        pair.SetBins(151, -1.0f, 1.0f);
        input.SetBins(151, -1.0f, 1.0f);
        output.SetBins(151, -1.0f, 1.0f);
        SetWindow(window);
    }
    void SetWindow(int window)
    {
        pair.SetWindow(window);
        input.SetWindow(window);
        output.SetWindow(window);
    }
    void Clear()
    {
        pair.Clear();
        input.Clear();
        output.Clear();
    }
    float Next() { return static_cast<float>(1.2 * std::sin(0.07 * static_cast<double>(step++))); }

    // A chunk whose output is its input times `gain` (1: the same values).
    void Chunk(int count, float gain)
    {
        std::vector<float> in(static_cast<size_t>(count));
        std::vector<float> out(in.size());
        for (size_t i = 0; i < in.size(); ++i)
        {
            in[i] = Next();
            out[i] = in[i] * gain;
        }
        pair.PushAll(in.data(), out.data(), count);
        input.PushAll(in.data(), count);
        output.PushAll(out.data(), count);
    }
    // A frame of two channels pushed value by value, as during a ramp.
    void Frame(float gain)
    {
        const float in[2] = {Next(), Next()};
        for (const float value : in)
        {
            pair.PushInput(value);
            input.Push(value);
        }
        for (const float value : in)
        {
            pair.PushOutput(value * gain);
            output.Push(value * gain);
        }
    }

    void Normalise()
    {
        pair.Normalise();
        input.Normalise();
        output.Normalise();
    }
    // Counts and published curves, bit for bit.
    void ExpectSame(const char* where) const
    {
        Curve pairIn(151, nullptr, -1.0f, 1.0f);
        Curve pairOut(151, nullptr, -1.0f, 1.0f);
        Curve plainIn(151, nullptr, -1.0f, 1.0f);
        Curve plainOut(151, nullptr, -1.0f, 1.0f);
        pair.CopyTo(pairIn, pairOut);
        input.CopyTo(plainIn);
        output.CopyTo(plainOut);
        for (int bin = 0; bin < 151; ++bin)
        {
            ASSERT_EQ(pair.GetInput().GetCount(bin), input.GetCount(bin)) << where << " " << bin;
            ASSERT_EQ(pair.GetOutputCounts().GetCount(bin), output.GetCount(bin)) << where << " " << bin;
            ASSERT_EQ(pairIn.GetTable().GetSamples()[bin], plainIn.GetTable().GetSamples()[bin]) << where;
            ASSERT_EQ(pairOut.GetTable().GetSamples()[bin], plainOut.GetTable().GetSamples()[bin]) << where;
        }
        ASSERT_EQ(pair.GetOutputNormaliser(), output.GetNormaliser()) << where;
    }
};
} // namespace

// The output follows the input while they match, takes its own counts at
// the first chunk or single push that differs, and follows again after a
// whole window of matching chunks, a clear or a window change; it reads as
// two histograms pushed apart throughout.
TEST(HistogramPair, ReadsAsTwoHistogramsAcrossSwitches)
{
    for (const int window : {1, 300, 1024})
    {
        PairAndPlain h(window);
        const struct
        {
            const char* what;
            int chunks;
            float gain; // 0: a frame of single pushes at gain 1
            bool normalise;
            bool mirrored;
        } steps[] = {
            {"plain curve", 6, 1.0f, true, true},
            {"drive", 2, 0.5f, true, false},
            {"plain curve, part of a window", 1, 1.0f, false, window <= 128},
            {"plain curve, whole window", 10, 1.0f, false, true},
            {"ramp", 3, 0.0f, true, false},
            {"plain curve again", 10, 1.0f, true, true},
            {"inverted", 1, -1.0f, false, false},
        };
        for (const auto& step : steps)
        {
            for (int i = 0; i < step.chunks; ++i)
            {
                if (step.gain == 0.0f)
                    h.Frame(1.0f);
                else
                    h.Chunk(128, step.gain);
            }
            if (step.normalise)
                h.Normalise();
            h.ExpectSame(step.what);
            EXPECT_EQ(h.pair.IsMirrored(), step.mirrored) << window << " " << step.what;
        }
        h.Clear();
        EXPECT_TRUE(h.pair.IsMirrored());
        h.Chunk(100, 1.0f);
        h.Chunk(77, 0.25f);
        h.Normalise();
        h.ExpectSame("after a clear");
        h.SetWindow(window + 5);
        EXPECT_TRUE(h.pair.IsMirrored());
        h.Chunk(64, 1.0f);
        h.Frame(2.0f);
        h.Normalise();
        h.ExpectSame("after a window change");
    }
}
