/*
 * Checks that processing and reconfiguring do not allocate memory. Each test first builds its
 * objects, notes the allocation count, then runs through settings and signals and expects the
 * count to be unchanged. The first test makes sure that the counter reacts at all.
 */
#include "effect/resampling/CDecimator.h"
#include "effect/resampling/COversampler.h"
#include "effect/shaping/CTransferFunction.h"

#include "support/AllocationCounter.h"
#include "resampling/ResamplingTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace PluginsFilters;

TEST(ResamplingAllocationTest, CounterSeesAllocations)
{
    // The counter itself must work, or a zero below proves nothing.
    const long before = TestSupport::AllocationCount();
    int* volatile probe = new int(1); // volatile: the pair may not be elided
    delete probe;
    // Exactly one more: the new counts, the delete does not.
    EXPECT_EQ(TestSupport::AllocationCount(), before + 1);
}

TEST(ResamplingAllocationTest, OversamplerAllocatesOnlyForChannelsAndRoom)
{
    COversampler oversampler;
    oversampler.SetChannelCount(2, 3);
    CTransferFunction curve;

    // Read after the room and the curve exist, so their own allocations stay out of the
    // comparison.
    const long before = TestSupport::AllocationCount();
    double sum = 0.0;
    for (int stages = 0; stages <= 3; ++stages)
    {
        oversampler.SetStageCount(stages);
        // Strengths 2 to 5 go with 0 to 3 stages, so designs change their section count without
        // allocating.
        oversampler.Design(stages + 2, EHalfBandMode::Oversampling);
        curve.GetResponseCurve().GetPositiveFunction().SetShape(0.1, 0.1, 0.5, 0.9, 0.5, 0.7, 1.0);
        for (int n = 0; n < 256; ++n)
        {
            curve.SetMix(n / 256.0);
            for (int channel = 0; channel < 2; ++channel)
                sum += curve.Evaluate(EffectTests::OversampleIdentity(oversampler, EffectTests::Sine(n, 0.01), channel,
                                                                      stages));
        }
        oversampler.Reset();
    }
    oversampler.SetStageCount(1);
    EXPECT_EQ(TestSupport::AllocationCount(), before);
    // Using the sum gives the computed samples a purpose and catches a result that became infinite
    // or NaN.
    EXPECT_TRUE(std::isfinite(sum));
}

// The blocks and the two-stage loops of the render path, over the lengths
// and designs they take.
TEST(ResamplingAllocationTest, HalfBandBlocksAllocateNothing)
{
    CHalfBandFilter filters[4];
    for (CHalfBandFilter& filter : filters)
        filter.SetChannelCount(2);
    DoublePair x[130];
    // Sized for the longest block, 130 samples, after two doublings; the buffers are plain arrays
    // and need no allocation themselves.
    DoublePair u[4 * 130];
    DoublePair middle[2 * 130];
    for (int n = 0; n < 130; ++n)
        x[n] = DoublePair{EffectTests::Sine(n, 0.01), EffectTests::Sine(n, 0.02)};

    const long before = TestSupport::AllocationCount();
    for (const int strength : {0, 3, 6})
    {
        for (CHalfBandFilter& filter : filters)
            filter.Design(strength, EHalfBandMode::Oversampling);
        for (const int count : {1, 64, 130})
        {
            filters[0].UpsampleBlock(x, count, 0, middle);
            filters[1].DownsampleBlock(middle, count, 0, x);
            // The return values are not needed: whether the two-stage calls run or decline, they
            // must not allocate.
            CHalfBandFilter::UpsampleTwice(filters[0], filters[1], x, count, 0, u);
            CHalfBandFilter::DownsampleTwice(filters[2], filters[3], u, count, 0, x);
        }
    }
    EXPECT_EQ(TestSupport::AllocationCount(), before);
    EXPECT_TRUE(std::isfinite(x[0][0]));
}

TEST(ResamplingAllocationTest, DecimatorAllocatesOnlyWhenBuilt)
{
    CDecimator decimator;

    const long before = TestSupport::AllocationCount();
    double sum = 0.0;
    // The count was read right after construction, so the decimator must by then own what
    // MaxLevels levels at strength 6 require.
    for (int levels = 0; levels <= CDecimator::MaxLevels; ++levels)
    {
        decimator.SetLevelCount(levels);
        for (int strength = 0; strength <= 6; strength += 3)
        {
            decimator.SetStrength(strength);
            for (int n = 0; n < 600; ++n)
                sum += decimator.Process(EffectTests::Sine(n, 0.01));
        }
        decimator.Reset();
    }
    // Lowering the level count afterwards must not allocate either.
    decimator.SetLevelCount(2);
    EXPECT_EQ(TestSupport::AllocationCount(), before);
    EXPECT_TRUE(std::isfinite(sum));
}
