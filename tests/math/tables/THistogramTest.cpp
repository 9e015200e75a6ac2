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
