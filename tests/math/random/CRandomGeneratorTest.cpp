/*
 * Checks the random generator against std::mt19937 and against fixed values. Seed sets the state,
 * NextUInt32 draws a raw 32-bit output, and the static scaling functions map such an output to a
 * range, so they can be tested at chosen outputs without a generator. The last test joins both
 * halves by comparing the Get operations with scaled reference outputs.
 */
#include "math/random/CRandomGenerator.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>

using Morvo::Math::CRandomGenerator;

TEST(CRandomGeneratorTest, DefaultSeedGivesReferenceSequence)
{
    CRandomGenerator generator;
    generator.Seed(5489);
    EXPECT_EQ(generator.NextUInt32(), 3499211612u);
    // One output is already drawn and this loop drops 9998 more, so the next one is number 10000.
    for (int i = 2; i < 10000; ++i)
        generator.NextUInt32();
    // The 10000th output of the reference generator with its default seed.
    EXPECT_EQ(generator.NextUInt32(), 4123659995u);
}

TEST(CRandomGeneratorTest, OutputsMatchReferenceAcrossSeedsAndRegenerations)
{
    const std::uint32_t seeds[] = {0u, 1u, 5489u, 19650218u, 0xFFFFFFFFu};
    for (std::uint32_t seed : seeds)
    {
        CRandomGenerator generator;
        generator.Seed(seed);
        std::mt19937 reference(seed);
        // The generator's state has 624 words, so 1877 outputs pass through three full blocks and
        // five outputs into a fourth.
        for (int i = 0; i < 3 * 624 + 5; ++i)
            ASSERT_EQ(generator.NextUInt32(), reference()) << "seed " << seed << ", output " << i;
    }
}

TEST(CRandomGeneratorTest, ReseedingRestartsTheSequence)
{
    CRandomGenerator generator;
    generator.Seed(42);
    const std::uint32_t first = generator.NextUInt32();
    // More than 624 draws force a new block, so reseeding has to reset the state words as well as
    // the position in them.
    for (int i = 0; i < 700; ++i)
        generator.NextUInt32();
    generator.Seed(42);
    EXPECT_EQ(generator.NextUInt32(), first);
}

// The modulus is 4294967295, so that value gives 0 and the next gives 1. Plain truncation to 32
// bits would give 4294967295 and 0.
TEST(CRandomGeneratorTest, ClockReadingIsTakenModuloTwoToThe32MinusOne)
{
    EXPECT_EQ(CRandomGenerator::SeedForTime(1700000000), 1700000000u);
    EXPECT_EQ(CRandomGenerator::SeedForTime(4294967294LL), 4294967294u);
    EXPECT_EQ(CRandomGenerator::SeedForTime(4294967295LL), 0u);
    EXPECT_EQ(CRandomGenerator::SeedForTime(4294967296LL), 1u);
}

TEST(CRandomGeneratorTest, DoubleScalingReachesBothEnds)
{
    EXPECT_EQ(CRandomGenerator::ScaleToDouble(0u, 0.0, 1.0), 0.0);
    EXPECT_EQ(CRandomGenerator::ScaleToDouble(0xFFFFFFFFu, 0.0, 1.0), 1.0);
    EXPECT_EQ(CRandomGenerator::ScaleToDouble(0u, -3.0, 5.0), -3.0);
    EXPECT_EQ(CRandomGenerator::ScaleToDouble(0xFFFFFFFFu, -3.0, 5.0), 5.0);
    // A double holds every 32-bit integer exactly, so only the top output reaches the upper end.
    EXPECT_LT(CRandomGenerator::ScaleToDouble(0xFFFFFFFEu, 0.0, 1.0), 1.0);
}

TEST(CRandomGeneratorTest, FloatScalingGivesUpperEndForTheTopOutputs)
{
    EXPECT_EQ(CRandomGenerator::ScaleToFloat(0u, 0.0f, 1.0f), 0.0f);
    // From 2^32 - 128 up the output rounds to 2^32 as a float.
    EXPECT_EQ(CRandomGenerator::ScaleToFloat(0xFFFFFFFFu, 0.0f, 1.0f), 1.0f);
    // Floats just below 2^32 are 256 apart. 2^32 - 128 lies halfway and rounds up to 2^32; one
    // less rounds down and stays below the upper end.
    EXPECT_EQ(CRandomGenerator::ScaleToFloat(0xFFFFFF80u, 0.0f, 1.0f), 1.0f);
    EXPECT_LT(CRandomGenerator::ScaleToFloat(0xFFFFFF7Fu, 0.0f, 1.0f), 1.0f);
    EXPECT_EQ(CRandomGenerator::ScaleToFloat(0x80000000u, -2.0f, 2.0f), 0.0f);
}

// The result is a plus r modulo b - a, so b itself is not reached: for r = 19 in [-5, 5), 19 mod
// 10 = 9 and -5 + 9 = 4.
TEST(CRandomGeneratorTest, IntScalingStaysInHalfOpenRange)
{
    struct Case
    {
        std::uint32_t r;
        int a, b, expected;
    };
    const Case cases[] = {
        {0u, 10, 20, 10},
        {9u, 10, 20, 19},
        {10u, 10, 20, 10},
        {0xFFFFFFFFu, 10, 20, 15}, // 4294967295 mod 10 = 5
        {0u, -5, 5, -5},
        {19u, -5, 5, 4},
        // Full 32-bit width: the difference does not fit an int, the result wraps.
        {0u, INT_MIN, INT_MAX, INT_MIN},
        {0xFFFFFFFEu, INT_MIN, INT_MAX, INT_MAX - 1},
        // Empty ranges give a, without dividing by zero.
        {12345u, 7, 7, 7},
        {12345u, 7, 3, 7},
        {0xFFFFFFFFu, INT_MAX, INT_MIN, INT_MAX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CRandomGenerator::ScaleToInt(c.r, c.a, c.b), c.expected)
            << "r " << c.r << " in [" << c.a << ", " << c.b << ")";
}

TEST(CRandomGeneratorTest, GetOperationsDrawOneOutputEachAndScaleIt)
{
    CRandomGenerator generator;
    generator.Seed(2024);
    std::mt19937 reference(2024);
    for (int i = 0; i < 1000; ++i)
    {
        ASSERT_EQ(generator.GetInt(-5, 5), CRandomGenerator::ScaleToInt(reference(), -5, 5));
        ASSERT_EQ(generator.GetFloat(0.0f, 1.0f), CRandomGenerator::ScaleToFloat(reference(), 0.0f, 1.0f));
        ASSERT_EQ(generator.GetDouble(2.0, 4.0), CRandomGenerator::ScaleToDouble(reference(), 2.0, 4.0));
        ASSERT_EQ(generator.GetInt(3, 3), 3);
        // The empty range above still uses up one output. Without this matching draw the reference
        // would fall one behind from the next round on.
        reference();
    }
}
