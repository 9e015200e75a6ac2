/*
 * Checks a double-to-int conversion that drops the fraction, clamps values outside the int range,
 * and returns its second argument for NaN.
 */
#include "core/strings/SaturatingToInt.h"

#include <gtest/gtest.h>

#include <limits>

using Morvo::CoreUtilities::SaturatingToInt;

TEST(SaturatingToIntTest, TruncatesInsideAndSaturatesOutside)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        double x;
        int expected;
    };
    // 2147483647.9 still truncates to INT_MAX; 2147483648.0 is the first value that has to be
    // clamped.
    const Case cases[] = {
        {0.0, 0},
        {2.9, 2},
        {-2.9, -2},
        {2147483647.0, INT_MAX},
        {2147483647.9, INT_MAX},
        {2147483648.0, INT_MAX},
        {-2147483648.0, INT_MIN},
        {-2147483648.9, INT_MIN},
        {-2147483649.0, INT_MIN},
        {1e20, INT_MAX},
        {-1e20, INT_MIN},
        {inf, INT_MAX},
        {-inf, INT_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SaturatingToInt(c.x, 7), c.expected) << c.x;
    // Two different fallbacks show that the result is the argument, whatever the sign of the NaN.
    EXPECT_EQ(SaturatingToInt(std::numeric_limits<double>::quiet_NaN(), 7), 7);
    EXPECT_EQ(SaturatingToInt(-std::numeric_limits<double>::quiet_NaN(), -1), -1);
}
