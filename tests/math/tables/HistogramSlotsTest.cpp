#include "math/tables/HistogramSlots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace Slots = Morvo::Math::HistogramSlots;

// The widest slot code the processor runs gives the slots of the portable
// code and of the bin formula, for every run length around the vector
// widths, every first lane, and values at bin edges, out of range, signed
// zeros, infinities and NaN.
TEST(HistogramSlots, WideSlotsMatchThePortableOnes)
{
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> values = {std::numeric_limits<float>::quiet_NaN(), -inf, inf, -0.0f, 0.0f, -1.0f, 1.0f,
                                 -1.0001f, 1.0001f, 1e30f, -1e30f};
    for (int i = 0; i < 60; ++i)
        values.push_back(static_cast<float>(i) / 75.0f - 0.4f + (i % 3 == 0 ? 1.0f / 150.0f : 0.0f));
    const Slots::CScale scale{-1.0f, 75.0f, 150.0f};
    for (int count = 0; count <= static_cast<int>(values.size()); ++count)
        for (int lane = 0; lane < Slots::kLanes; ++lane)
        {
            std::vector<int> wide(values.size(), -1);
            std::vector<int> portable(values.size(), -1);
            Slots::Compute(values.data(), count, scale, lane, wide.data());
            Slots::ComputePortable(values.data(), count, scale, lane, portable.data());
            for (int i = 0; i < static_cast<int>(values.size()); ++i)
            {
                ASSERT_EQ(wide[i], portable[i]) << count << " " << lane << " " << i;
                if (i >= count)
                    continue;
                float position = (values[i] + 1.0f) * 75.0f + 0.5f;
                const int bin = !(position > 0.0f) ? 0 : position < 150.0f ? static_cast<int>(position) : 150;
                ASSERT_EQ(wide[i], bin * Slots::kLanes + (lane + i) % Slots::kLanes) << count << " " << i;
            }
        }
}

// The widest lane sums give the portable ones for bin counts around the
// vector step, with counts that use every bit of a lane and wrap in the sum.
TEST(HistogramSlots, WideLaneSumsMatchThePortableOnes)
{
    for (const int bins : {0, 1, 7, 8, 9, 16, 23, 151})
    {
        std::vector<std::uint32_t> counts(static_cast<std::size_t>(bins * Slots::kLanes));
        std::uint32_t x = 2463534242u;
        for (std::uint32_t& count : counts)
        {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            count = x % 7 == 0 ? 0xFFFFFFFFu : x;
        }
        std::vector<std::uint32_t> wide(static_cast<std::size_t>(bins) + 1, 12345u);
        std::vector<std::uint32_t> portable(static_cast<std::size_t>(bins) + 1, 12345u);
        const std::uint32_t wideLargest = Slots::SumLanes(counts.data(), bins, wide.data());
        const std::uint32_t portableLargest = Slots::SumLanesPortable(counts.data(), bins, portable.data());
        EXPECT_EQ(wide, portable) << bins;
        EXPECT_EQ(wideLargest, portableLargest) << bins;
        EXPECT_EQ(wideLargest, bins == 0 ? 0u : *std::max_element(portable.begin(), portable.end() - 1))
            << bins;
        EXPECT_EQ(wide.back(), 12345u) << "past the last bin, " << bins;
    }
}
