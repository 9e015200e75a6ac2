/*
 * Checks a fast decibel-to-gain approximation against std::pow, then at its limits. Results have
 * to stay finite, non-negative and never falling, even for infinite or NaN input.
 */
#include "math/functions/FastDecibels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Morvo::Math;

TEST(FastDecibelsTest, ScaleIsComputedAtLoad)
{
    EXPECT_NEAR(kFastDecibelScale, 174164.70370123055, 1e-9);
}

TEST(FastDecibelsTest, ApproximatesThePowerFunction)
{
    EXPECT_NEAR(FastFromdB(-60.0), 0.000965, 0.000001);
    // Dividing by the exact gain makes 0.07 a relative tolerance, equally strict at -96 dB and at
    // 12 dB.
    for (double dB : {-96.0, -24.0, -6.0, 0.0, 6.0, 12.0})
        EXPECT_NEAR(FastFromdB(dB) / std::pow(10.0, dB / 20.0), 1.0, 0.07) << dB;
}

TEST(FastDecibelsTest, ExtremeLevelsSaturate)
{
    const double largest = std::numeric_limits<double>::max();
    // The largest double corresponds to about 6165 dB, so 6170 lies just past the limit.
    const double kCases[][2] = {
        {7000.0, largest},
        {6170.0, largest},
        {1e300, largest},
        {INFINITY, largest},
        {-7000.0, 0.0},
        {-1e300, 0.0},
        {-INFINITY, 0.0},
        {NAN, 0.0},
    };
    for (const auto& c : kCases)
    {
        const double result = FastFromdB(c[0]);
        EXPECT_EQ(result, c[1]) << c[0];
        // EXPECT_EQ accepts -0.0 as 0.0, so the sign is checked separately.
        EXPECT_FALSE(std::signbit(result)) << c[0];
    }
}

TEST(FastDecibelsTest, RisesMonotonicallyUpToTheSaturation)
{
    double previous = 0.0;
    for (double dB = -6200.0; dB <= 6200.0; dB += 0.25)
    {
        const double result = FastFromdB(dB);
        ASSERT_TRUE(std::isfinite(result)) << dB;
        ASSERT_GE(result, previous) << dB;
        previous = result;
    }
}
