#include "math/functions/FastDecibels.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Morvo::Math;

TEST(FastDecibelsTest, ScaleIsComputedAtLoad)
{
    EXPECT_NEAR(kFastDecibelScale, 174164.70370123055, 1e-9);
}

TEST(FastDecibelsTest, ApproximatesThePowerFunction)
{
    EXPECT_NEAR(FastFromdB(-60.0), 0.000965, 0.000001);
    for (double dB : {-96.0, -24.0, -6.0, 0.0, 6.0, 12.0})
        EXPECT_NEAR(FastFromdB(dB) / std::pow(10.0, dB / 20.0), 1.0, 0.07) << dB;
    EXPECT_GE(FastFromdB(-1e300), 0.0); // clamped, not wrapped
    EXPECT_FALSE(std::isnan(FastFromdB(NAN)));
}
