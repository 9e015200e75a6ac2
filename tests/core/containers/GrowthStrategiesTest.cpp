#include "core/containers/GrowthStrategies.h"

#include <gtest/gtest.h>

#include <climits>
#include <new>

using namespace Morvo::Core;

namespace
{
struct GrowthCase
{
    int step; // 0 for the exponential strategy
    int capacity;
    int count;
    int expected;
};

const GrowthCase kCases[] = {
    // Exponential: half again on growth, multiples of 4, shrink below two thirds.
    {0, 0, 0, 0},
    {0, 0, 1, 4},
    {0, 0, 5, 8},
    {0, 8, 9, 12},
    {0, 12, 13, 20},
    {0, 8, 6, 8},
    {0, 8, 4, 4},
    {0, 12, 7, 8},
    {0, 12, 0, 0},
    {0, 3, 1, 4},
    {0, 4, 40, 40},
    // Near the 32-bit limit the half-again growth is cut back to what fits.
    {0, 1500000000, 1500000001, 2147483644},
    {0, 2147483644, 2147483644, 2147483644},
    {0, 0, 2147483644, 2147483644},
    // Step 1: exact growth, shrink only two or more below the capacity.
    {1, 0, 0, 0},
    {1, 0, 1, 1},
    {1, 1, 0, 1},
    {1, 2, 0, 0},
    {1, 5, 3, 3},
    {1, 5, 4, 5},
    {1, 5, 9, 9},
    {1, 5, 6, 6},
    // Larger steps.
    {4, 5, 6, 9},
    {4, 5, 10, 10},
    {4, 10, 5, 5},
    {4, 10, 6, 10},
    {4, INT_MAX - 2, INT_MAX - 1, INT_MAX},
    {4, INT_MAX, INT_MAX, INT_MAX},
};
} // namespace

TEST(GrowthStrategiesTest, CapacityForRequestedCountFollowsTheTable)
{
    for (const GrowthCase& c : kCases)
    {
        const int capacity = c.step == 0 ? CExpGrowthStrategy().ComputeCapacity(c.capacity, c.count)
                                         : CStepGrowthStrategy(c.step).ComputeCapacity(c.capacity, c.count);
        EXPECT_EQ(capacity, c.expected)
            << "step " << c.step << ", capacity " << c.capacity << ", count " << c.count;
    }
}

TEST(GrowthStrategiesTest, CountsThatNoCapacityCanHoldFailAsAllocation)
{
    for (const int count : {2147483645, INT_MAX})
    {
        EXPECT_THROW(CExpGrowthStrategy::ComputeCapacity(0, count), std::bad_alloc) << count;
        EXPECT_THROW(CExpGrowthStrategy::ComputeCapacity(2147483644, count), std::bad_alloc) << count;
    }
}
