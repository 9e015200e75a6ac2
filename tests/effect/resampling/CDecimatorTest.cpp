/*
 * Feeds CDecimator one sample at a time and checks which input each output holds. With n levels
 * the hold lasts 2^n samples, and until the first cycle is complete the input passes through.
 * Strength 0 gives plain holding, which is compared exactly, while higher strengths filter and are
 * mostly checked within tolerances. The remaining tests change levels or strength in mid-stream,
 * or reset, and look at what state survives.
 */
#include "effect/resampling/CDecimator.h"

#include "resampling/ResamplingTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using PluginsFilters::CDecimator;

namespace
{
// Input n is n + 1, so every output names the input it came from.
std::vector<double> Feed(CDecimator& decimator, int count, int first = 0)
{
    // first only sets the numbering, so a second call can carry on where the last one stopped:
    // first = 4 starts with the value 5.
    std::vector<double> output;
    for (int n = first; n < first + count; ++n)
        output.push_back(decimator.Process(n + 1.0));
    return output;
}

CDecimator WithLevels(int levels, int strength = 0)
{
    CDecimator decimator;
    decimator.SetLevelCount(levels);
    decimator.SetStrength(strength);
    return decimator;
}
} // namespace

TEST(CDecimatorTest, TwoTimesHoldsEveryOddSample)
{
    CDecimator decimator = WithLevels(1);
    // x0, x1, x1, x3, x3, ...
    EXPECT_EQ(Feed(decimator, 9), (std::vector<double>{1, 2, 2, 4, 4, 6, 6, 8, 8}));
}

TEST(CDecimatorTest, EightTimesHoldsEveryEighthSampleAfterTheFirstSeven)
{
    // Three levels make a cycle of 2^3 = 8: input 8 completes the first one and is held until
    // input 16 arrives.
    CDecimator decimator = WithLevels(3);
    const std::vector<double> expected = {1,  2,  3,  4,  5,  6,  7,  8,  8,  8,  8,  8,  8,  8,  8,  16, 16,
                                          16, 16, 16, 16, 16, 16, 24, 24, 24, 24, 24, 24, 24, 24, 32};
    EXPECT_EQ(Feed(decimator, 32), expected);
}

TEST(CDecimatorTest, TwoHundredFiftySixTimesPassesTheFirst255Samples)
{
    CDecimator decimator = WithLevels(8);
    const std::vector<double> output = Feed(decimator, 256 * 3);
    for (int n = 0; n < 256 * 3; ++n)
    {
        // The integer division rounds down to the last full cycle: n = 255 gives 256, and so does
        // n = 510, while n = 511 gives 512.
        const double expected = n < 255 ? n + 1 : 256 * ((n + 1) / 256);
        ASSERT_EQ(output[static_cast<std::size_t>(n)], expected) << n;
    }
}

TEST(CDecimatorTest, NoLevelsReturnTheInputWhateverTheStrength)
{
    for (int strength = 0; strength <= 6; ++strength)
    {
        CDecimator decimator = WithLevels(0, strength);
        for (int n = 0; n < 20; ++n)
        {
            const double x = EffectTests::Sine(n, 0.3);
            EXPECT_EQ(decimator.Process(x), x);
        }
    }
}

TEST(CDecimatorTest, LevelCountAndStrengthAreClamped)
{
    CDecimator decimator;
    decimator.SetLevelCount(9);
    EXPECT_EQ(decimator.GetLevelCount(), 8);
    decimator.SetLevelCount(-2);
    EXPECT_EQ(decimator.GetLevelCount(), 0);
    decimator.SetStrength(-1);
    EXPECT_FALSE(decimator.IsAntiAliased());
    decimator.SetStrength(99);
    EXPECT_TRUE(decimator.IsAntiAliased());
}

TEST(CDecimatorTest, LevelsGivenUpStartAgainFromAnEmptyCycle)
{
    CDecimator decimator = WithLevels(3);
    // Level 2 has taken one of its two samples.
    Feed(decimator, 4);
    // Dropping to two levels and back must discard the sample level 2 was holding. Had it stayed,
    // input 8 would complete the pair and be held from there on, instead of 9, 10 and 11 passing.
    decimator.SetLevelCount(2);
    decimator.SetLevelCount(3);
    // Its first output now needs two more samples of level 1: until then the
    // input passes.
    const std::vector<double> expected = {5, 6, 7, 8, 9, 10, 11, 12, 12};
    EXPECT_EQ(Feed(decimator, 9, 4), expected);
}

TEST(CDecimatorTest, StrengthZeroStopsEveryLevelFiltering)
{
    CDecimator decimator = WithLevels(2, 5);
    // Sixteen samples are four whole cycles of 4, so the strength changes on a cycle boundary.
    Feed(decimator, 16);
    decimator.SetStrength(0);
    EXPECT_FALSE(decimator.IsAntiAliased());
    // What the levels held drains within one cycle; from the next cycle on
    // the output holds the inputs again.
    const std::vector<double> output = Feed(decimator, 16, 16);
    // Starts at 4 because the first outputs may still carry filtered values. At n = 4 the expected
    // value is 16 + 4 = 20, the input fed at n = 3.
    for (int n = 4; n < 16; ++n)
        EXPECT_EQ(output[static_cast<std::size_t>(n)], 16 + 4 * ((n + 1) / 4)) << n;
}

TEST(CDecimatorTest, AntiAliasedLevelsKeepTheLevelOfASteadySignal)
{
    CDecimator decimator = WithLevels(3, 6);
    double y = 0.0;
    // Only the last output counts; the long run gives the filters time to settle.
    for (int n = 0; n < 4000; ++n)
        y = decimator.Process(1.0);
    EXPECT_NEAR(y, 1.0, 1e-6);
}

TEST(CDecimatorTest, AntiAliasedLevelsPassALowSine)
{
    CDecimator decimator = WithLevels(2, 6);
    std::vector<double> output;
    for (int n = 0; n < 8000; ++n)
        output.push_back(decimator.Process(EffectTests::Sine(n, 0.005)));
    const EffectTests::SineFit fit = EffectTests::FitSine(output, 2000, 0.005);
    EXPECT_NEAR(fit.amplitude, 1.0, 1e-2);
    EXPECT_LT(fit.maxResidual, 2e-2);
}

TEST(CDecimatorTest, ResetStartsAFreshCycle)
{
    CDecimator decimator = WithLevels(3, 4);
    // Thirteen samples stop five into the second cycle of 8, so Reset has both a partial cycle and
    // filter history to clear. Anything left over would break the exact match with the fresh
    // decimator.
    Feed(decimator, 13);
    decimator.Reset();
    CDecimator fresh = WithLevels(3, 4);
    EXPECT_EQ(Feed(decimator, 40), Feed(fresh, 40));
}
