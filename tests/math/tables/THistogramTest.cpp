#include "math/tables/THistogram.h"
#include "math/tables/TNearestInterpolator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
using Table = Morvo::Core::TLookupTable<float, Morvo::Core::TNearestInterpolator<float, float>>;
}

TEST(Histogram, WindowDropsTheSamplePushedLPushesBack)
{
    Morvo::Math::THistogram<Table> histogram;
    histogram.SetBins(151, -1.0f, 1.0f);
    histogram.SetWindow(3);
    histogram.Push(-1.0f);                                   // bin 0
    histogram.Push(std::numeric_limits<float>::quiet_NaN()); // bin 0
    histogram.Push(0.0f);                                    // bin 75
    EXPECT_EQ(histogram.GetCount(0), 2.0f);
    histogram.Push(2.0f); // bin 150, drops the first -1
    EXPECT_EQ(histogram.GetCount(0), 1.0f);
    EXPECT_EQ(histogram.GetCount(150), 1.0f);
    histogram.Push(0.0f); // drops the NaN
    EXPECT_EQ(histogram.GetCount(0), 0.0f);
    EXPECT_EQ(histogram.GetCount(75), 2.0f);

    Morvo::Math::TLUTFunction<Table> curve(151, nullptr, -1.0f, 1.0f);
    histogram.Normalise();
    histogram.CopyTo(curve);
    EXPECT_EQ(curve.Evaluate(0.0), 1.0);
    EXPECT_EQ(curve.Evaluate(1.0), 0.5);
    histogram.Clear();
    histogram.Normalise();
    histogram.CopyTo(curve);
    EXPECT_EQ(curve.Evaluate(0.0), 0.0);
}

// A run pushed at once counts like the same values pushed one by one, across
// ring wraps and with a window shorter than the ring; pushes may follow.
TEST(Histogram, PushAllCountsLikeSinglePushes)
{
    Morvo::Math::THistogram<Table> single;
    Morvo::Math::THistogram<Table> batched;
    for (auto* histogram : {&single, &batched})
    {
        histogram->SetBins(21, -1.0f, 1.0f);
        histogram->SetWindow(5);
    }
    float values[23];
    for (int i = 0; i < 23; ++i)
        values[i] = static_cast<float>((i * 7) % 11) / 5.0f - 1.0f;
    for (const float value : values)
        single.Push(value);
    batched.PushAll(values, 10);
    batched.PushAll(values + 10, 13);
    single.Push(0.5f);
    batched.Push(0.5f);
    for (int bin = 0; bin < 21; ++bin)
        EXPECT_EQ(batched.GetCount(bin), single.GetCount(bin)) << bin;
}

// Runs longer than a batch, windows shorter and longer than a run, values
// out of range and NaN.
TEST(Histogram, LongPushAllRunsCountLikeSinglePushes)
{
    for (const int window : {3, 300, 2000})
    {
        Morvo::Math::THistogram<Table> single;
        Morvo::Math::THistogram<Table> batched;
        for (auto* histogram : {&single, &batched})
        {
            histogram->SetBins(151, -1.0f, 1.0f);
            histogram->SetWindow(window);
        }
        std::vector<float> values(1500);
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = static_cast<float>(1.3 * std::sin(0.05 * static_cast<double>(i)));
        values[700] = std::numeric_limits<float>::quiet_NaN();
        for (const float value : values)
            single.Push(value);
        batched.PushAll(values.data(), 1000);
        batched.PushAll(values.data() + 1000, 500);
        for (int bin = 0; bin < 151; ++bin)
            EXPECT_EQ(batched.GetCount(bin), single.GetCount(bin)) << window << " " << bin;
    }
}

namespace
{
// Counts the last `window` values pushed since the last clear from scratch.
struct Recount
{
    int window = 0;
    std::vector<int> bins;

    std::vector<int> Counts(int binCount) const
    {
        std::vector<int> counts(static_cast<size_t>(binCount), 0);
        const size_t kept = std::min(bins.size(), static_cast<size_t>(window));
        for (size_t i = bins.size() - kept; i < bins.size(); ++i)
            ++counts[static_cast<size_t>(bins[i])];
        return counts;
    }
};

// Bin centres of 151 bins over [-1, 1], and values whose bins are the ends.
float ValueAt(int step, int& bin)
{
    const float specials[] = {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::infinity(), -5.0f, 5.0f, 1e30f};
    const int specialBins[] = {0, 0, 150, 0, 150, 150};
    if (step % 13 == 5)
    {
        bin = specialBins[step % 6];
        return specials[step % 6];
    }
    bin = (step * 37 + step / 7) % 151;
    return static_cast<float>(bin) / 75.0f - 1.0f;
}
} // namespace

// After runs of every length (beyond a batch and beyond the window), single
// pushes, clears and window changes, each count and each published value is
// that of a recount of the window; windows equal to and just past the
// ring's size wrap at its edge.
TEST(Histogram, CountsMatchARecountOfTheWindow)
{
    for (const int firstWindow : {1, 7, 300, 1024, 1025})
    {
        Morvo::Math::THistogram<Table> histogram;
        Morvo::Math::TLUTFunction<Table> curve(151, nullptr, -1.0f, 1.0f);
        histogram.SetBins(151, -1.0f, 1.0f);
        histogram.SetWindow(firstWindow);
        Recount recount{firstWindow, {}};
        int step = 0;
        const int runs[] = {1, 3, 600, 0, 255, 257, 2500, 1, 64};
        for (int round = 0; round < 4; ++round)
        {
            for (const int run : runs)
            {
                std::vector<float> values(static_cast<size_t>(run));
                for (float& value : values)
                {
                    int bin = 0;
                    value = ValueAt(step++, bin);
                    recount.bins.push_back(bin);
                }
                if (run == 1)
                    histogram.Push(values[0]);
                else
                    histogram.PushAll(values.data(), run);

                const std::vector<int> expected = recount.Counts(151);
                const int top = *std::max_element(expected.begin(), expected.end());
                histogram.Normalise();
                histogram.CopyTo(curve);
                for (int bin = 0; bin < 151; ++bin)
                {
                    const float count = static_cast<float>(expected[static_cast<size_t>(bin)]);
                    ASSERT_EQ(histogram.GetCount(bin), count) << firstWindow << " " << round << " " << bin;
                    const float published = top > 0 ? count * (1.0f / static_cast<float>(top)) : 0.0f;
                    ASSERT_EQ(curve.GetTable().GetSamples()[bin], published) << firstWindow << " " << bin;
                }
            }
            if (round == 1)
            {
                histogram.Clear();
                recount.bins.clear();
            }
            if (round == 2)
            {
                histogram.SetWindow(firstWindow * 2 + 1);
                recount = Recount{firstWindow * 2 + 1, {}};
            }
        }
    }
}

// Two histograms pushed together count as each pushed alone: windows
// shorter than a batch and past the ring's edge, runs longer than a batch,
// NaN and values out of range. Histograms out of step are pushed apart.
TEST(Histogram, PushAllTogetherCountsLikeSeparatePushes)
{
    using Histogram = Morvo::Math::THistogram<Table>;
    const struct
    {
        int window;
        int inputLead; // single pushes the first histogram gets ahead
    } cases[] = {{1, 0}, {5, 0}, {255, 0}, {256, 0}, {300, 0}, {1024, 0}, {1025, 0}, {300, 1}};
    for (const auto& c : cases)
    {
        Histogram together[2];
        Histogram apart[2];
        for (Histogram* histogram : {&together[0], &together[1], &apart[0], &apart[1]})
        {
            histogram->SetBins(151, -1.0f, 1.0f);
            histogram->SetWindow(c.window);
        }
        int step = 0;
        for (int i = 0; i < c.inputLead; ++i)
        {
            int bin = 0;
            const float value = ValueAt(step++, bin);
            together[0].Push(value);
            apart[0].Push(value);
        }
        for (const int run : {1, 3, 600, 255, 257, 2500, 64, 1030})
        {
            std::vector<float> values[2];
            for (int i = 0; i < run; ++i)
            {
                int bin = 0;
                values[0].push_back(ValueAt(step, bin));
                values[1].push_back(ValueAt(3 * step + 11, bin));
                ++step;
            }
            Histogram::PushAllTogether(together[0], values[0].data(), together[1], values[1].data(), run);
            apart[0].PushAll(values[0].data(), run);
            apart[1].PushAll(values[1].data(), run);
            for (int h = 0; h < 2; ++h)
                for (int bin = 0; bin < 151; ++bin)
                    ASSERT_EQ(together[h].GetCount(bin), apart[h].GetCount(bin))
                        << c.window << " " << c.inputLead << " " << run << " " << h << " " << bin;
        }
    }
}
