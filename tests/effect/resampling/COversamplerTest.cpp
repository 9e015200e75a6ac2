/*
 * Checks how an oversampler manages its row of stages, each holding an up and a down half-band
 * filter. SetChannelCount creates the room for stages, Design sets the filters throughout that
 * room, and SetStageCount chooses how many are in use. The tests follow what these calls do to
 * counts, designs and memories, then send signals through the stages with OversampleIdentity to
 * check level and clearing.
 */
#include "effect/resampling/COversampler.h"

#include "resampling/ResamplingTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace PluginsFilters;
using EffectTests::OversampleIdentity;

TEST(COversamplerTest, ChannelCountMakesRoomDesignedAtStrengthSix)
{
    COversampler oversampler;
    oversampler.SetChannelCount(2, 3);
    EXPECT_EQ(oversampler.GetStageRoom(), 3);
    EXPECT_EQ(oversampler.GetStageCount(), 0);
    for (int i = 0; i < 3; ++i)
    {
        const COversampler::Stage& stage = oversampler.GetStage(i);
        EXPECT_EQ(stage.channels, 2);
        EXPECT_EQ(stage.up.GetChannelCount(), 2);
        EXPECT_EQ(stage.down.GetChannelCount(), 2);
        // The up filter's gain of 1.0 makes up for the level lost to inserted zeros; the down
        // filter averages with 0.5.
        EXPECT_EQ(stage.up.GetGain(), 1.0);
        EXPECT_EQ(stage.down.GetGain(), 0.5);
        for (const CHalfBandFilter* filter : {&stage.up, &stage.down})
        {
            EXPECT_EQ(filter->GetMode(), EHalfBandMode::Oversampling);
            ASSERT_EQ(filter->GetChainA().GetCount(), 6);
            EXPECT_EQ(filter->GetChainA().GetCoefficient(0), 0.036681502163648017);
            EXPECT_EQ(filter->GetChainB().GetCoefficient(5), 0.9878163707328971);
        }
    }
}

// Requests are clamped instead of refused: with room for two, 3 becomes 2 and -1 becomes 0.
// Shrinking the room to one also pulls a count of 2 down to 1.
TEST(COversamplerTest, StageCountStaysWithinTheRoom)
{
    COversampler oversampler;
    oversampler.SetChannelCount(1, 2);
    oversampler.SetStageCount(3);
    EXPECT_EQ(oversampler.GetStageCount(), 2);
    oversampler.SetStageCount(-1);
    EXPECT_EQ(oversampler.GetStageCount(), 0);
    oversampler.SetStageCount(2);
    oversampler.SetChannelCount(1, 1);
    EXPECT_EQ(oversampler.GetStageCount(), 1);
}

TEST(COversamplerTest, DesignReachesBothFiltersOfEveryStage)
{
    COversampler oversampler;
    oversampler.SetChannelCount(1, 2);
    // No stage has been taken into use yet, so this shows that Design covers the whole room and
    // not just the active stages.
    oversampler.Design(3, EHalfBandMode::Oversampling);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(oversampler.GetStage(i).up.GetChainB().GetCoefficient(2), 0.9763114515836773);
        EXPECT_EQ(oversampler.GetStage(i).down.GetChainB().GetCount(), 3);
    }
}

TEST(COversamplerTest, StagesTakenIntoUseStartCleared)
{
    COversampler oversampler;
    oversampler.SetChannelCount(1, 2);
    oversampler.Design(3, EHalfBandMode::Oversampling);
    oversampler.SetStageCount(2);
    for (int n = 0; n < 50; ++n)
        OversampleIdentity(oversampler, EffectTests::Sine(n, 0.05), 0, 2);
    // Dropping to one stage and going back to two takes stage 1 into use again, which must clear
    // it although it ran a moment ago.
    oversampler.SetStageCount(1);
    oversampler.SetStageCount(2);

    CHalfBandFilter fresh;
    // Matches the gain of a stage's up filter; a new filter would start at 0.5 and give half the
    // expected values.
    fresh.SetGain(1.0);
    fresh.Design(3, EHalfBandMode::Oversampling);
    double expected1 = 0.0;
    double expected2 = 0.0;
    fresh.Upsample(1.0, 0, expected1, expected2);
    double u1 = 0.0;
    double u2 = 0.0;
    oversampler.GetStage(1).up.Upsample(1.0, 0, u1, u2);
    EXPECT_EQ(u1, expected1);
    EXPECT_EQ(u2, expected2);
    // The stage that stayed in use kept its memories.
    oversampler.GetStage(0).up.Upsample(0.0, 0, u1, u2);
    EXPECT_NE(u1, 0.0);
}

TEST(COversamplerTest, OneAndTwoStagesKeepTheLevelOfALowSine)
{
    for (const int stages : {1, 2})
    {
        COversampler oversampler;
        oversampler.SetChannelCount(2, 2);
        oversampler.Design(3, EHalfBandMode::Oversampling);
        oversampler.SetStageCount(stages);
        std::vector<double> output;
        for (int n = 0; n < 4000; ++n)
        {
            // The other channel carries a different signal through the same
            // filters.
            OversampleIdentity(oversampler, n % 2 ? 1.0 : -1.0, 1, stages);
            output.push_back(OversampleIdentity(oversampler, EffectTests::Sine(n, 0.01), 0, stages));
        }
        const EffectTests::SineFit fit = EffectTests::FitSine(output, 1000, 0.01);
        EXPECT_NEAR(fit.amplitude, 1.0, 1e-3) << stages;
        EXPECT_LT(fit.maxResidual, 1e-3) << stages;
    }
}

TEST(COversamplerTest, ResetClearsEveryStage)
{
    COversampler used;
    COversampler fresh;
    for (COversampler* oversampler : {&used, &fresh})
    {
        oversampler->SetChannelCount(1, 2);
        oversampler->Design(3, EHalfBandMode::Oversampling);
        oversampler->SetStageCount(2);
    }
    // Only one of the two runs on a constant, so its memories are filled while the other's stay
    // zero.
    for (int n = 0; n < 30; ++n)
        OversampleIdentity(used, 1.0, 0, 2);
    used.Reset();
    // The comparison n == 0 converts to 1.0 or 0.0, an impulse whose response would show anything
    // Reset left behind.
    for (int n = 0; n < 30; ++n)
        EXPECT_EQ(OversampleIdentity(used, n == 0, 0, 2), OversampleIdentity(fresh, n == 0, 0, 2)) << n;
}
