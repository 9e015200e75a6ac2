/*
 * Drives a peak meter with blocks of one constant sample value and checks its envelope, held peak,
 * maxima and clip flag. Parameters go in through Set, which applies them outright, or as
 * variations carried by a block; Feed then runs Process. Peak and the state getters read linear
 * levels, while Output first refreshes the output parameters, whose levels are in dB. The
 * fixture's meter keeps its state from call to call, so the order of Set, Reset and Feed within a
 * test matters.
 */
#include "dsp/filters/CPeakMeter.h"
#include "dsp/descriptions/IConstFilterProductInfo.h"
#include "dsp/processing/CProcessBlock.h"
#include "dsp/processing/CProcessSettings.h"
#include "dsp/properties/CFilterProperties.h"
#include "dsp/properties/CFilterPropertiesVariations.h"
#include "dsp/streams/CAudioStreams.h"
#include "dsp/streams/CEmptyStreams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace Morvo::Audio::DSP;
using Morvo::Audio::DSP::Filters::CPeakMeter;

namespace
{
// Attack, Hold, Release, Meter Hold, Hold Reset Speed, Clip Reset, Max Peak Reset.
using Params = std::vector<double>;
const Params kDefaults = {0, 0, 400, 1500, 15, 0, 0};

// A one-channel meter at 1 kHz, so that milliseconds are samples.
class PeakMeterTest : public ::testing::Test
{
protected:
    void SetUp() override { meter.Initialize(1000.0, CProcessSettings()); }

    // Starts from the meter's defaults on each call and overwrites them by index, so a shorter
    // list would leave the later parameters at their defaults, not at the previous call's values.
    void Set(const Params& values)
    {
        CFilterProperties properties;
        properties.SetDefaults(meter);
        for (size_t i = 0; i < values.size(); ++i)
            properties.GetParamsValues().SetValue(static_cast<int>(i), values[i]);
        meter.UpdateProperties(properties);
    }

    // Runs one block whose samples all equal value. The meter has no output streams, so the block
    // gets an empty set. The block holds plain pointers, so the input must stay alive until
    // Process returns.
    void Feed(float value, int frames)
    {
        std::unique_ptr<CAudioStreams> in(CreateAudioStreams(1, frames));
        for (int f = 0; f < frames; ++f)
            in->Get(0).GetData()[f] = value;
        CAudioStreams none;
        CProcessBlock block;
        block.inputs = in.get();
        block.outputs = &none;
        block.samplesCount = frames;
        meter.Process(block);
    }

    double Peak() const { return meter.GetPeakStates().GetState(0).value; }
    double Output(int k)
    {
        meter.UpdateOutputs();
        return meter.GetPrivateOutputParamsValues().GetValue(k);
    }

    CPeakMeter meter;
};

struct BallisticsCase
{
    Params params;
    int rise;  // samples of 0.5
    int zeros; // silent samples after them
    double expected;
};
} // namespace

TEST_F(PeakMeterTest, StepThroughAttackHoldAndRelease)
{
    // Attack and release lengths are the time to cover 90% of a step: 10 ms of attack takes the
    // peak to 0.45 of 0.5 in 10 samples, 10 ms of release leaves 0.05 after 10 zeros, and a hold
    // of 2 puts that off to the 12th.
    const BallisticsCase cases[] = {
        {{0, 0, 0, 1500, 15, 0, 0}, 1, 0, 0.5},
        {{0, 0, 0, 1500, 15, 0, 0}, 1, 1, 0.0},
        {{10, 0, 0, 1500, 15, 0, 0}, 10, 0, 0.45},
        {{0, 5, 0, 1500, 15, 0, 0}, 1, 5, 0.5},
        {{0, 5, 0, 1500, 15, 0, 0}, 1, 6, 0.0},
        {{0, 4.5, 0, 1500, 15, 0, 0}, 1, 5, 0.5}, // rounded up to 5
        // The hold counts from the last rise, not from the drop.
        {{0, 5, 0, 1500, 15, 0, 0}, 10, 1, 0.0},
        {{0, 0, 10, 1500, 15, 0, 0}, 1, 10, 0.05},
        {{0, 2, 10, 1500, 15, 0, 0}, 1, 12, 0.05},
    };
    for (const BallisticsCase& c : cases)
    {
        Set(c.params);
        // The cases share one meter, so the envelope left by the previous case has to go first.
        meter.Reset();
        Feed(0.5f, c.rise);
        if (c.zeros > 0)
            Feed(0.0f, c.zeros);
        EXPECT_NEAR(Peak(), c.expected, 1e-6) << c.params[0] << " " << c.params[1] << " " << c.params[2];
    }
}

TEST_F(PeakMeterTest, HoldIsRoundedAndMeterHoldTruncated)
{
    Set({0, 5.5, 0, 5.9, 15, 0, 0});
    EXPECT_EQ(meter.GetPeakStates().GetHoldLength(), 6);
    EXPECT_EQ(meter.GetHoldStates().GetHoldLength(), 5);
    // 15 dB/s at 1 kHz: one decade in 1333 samples.
    EXPECT_EQ(meter.GetHoldStates().GetReleaseLength(), 1333);
    // At 0 dB/s the indicator does not fall: its factor is 1.0, and the length is reported as 0
    // where a division by the speed would have no finite result.
    Set({0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(meter.GetHoldStates().GetReleaseCoefficient(), 1.0);
    EXPECT_EQ(meter.GetHoldStates().GetReleaseLength(), 0);
}

TEST_F(PeakMeterTest, HoldIndicatorFollowsThePeakAndFallsAfterItsHold)
{
    Set({0, 0, 0, 3, 20000, 0, 0});
    Feed(0.5f, 1);
    // Three zeros use up the hold of 3 samples, so the indicator still reads 0.5; the fourth
    // starts the fall.
    Feed(0.0f, 3);
    EXPECT_EQ(meter.GetHoldStates().GetState(0).value, 0.5);
    Feed(0.0f, 1);
    // 20000 dB/s at 1 kHz: one decade per sample.
    EXPECT_NEAR(meter.GetHoldStates().GetState(0).value, 0.05, 1e-9);
}

TEST_F(PeakMeterTest, ClipsOnlyAboveOneAndKeepsItUntilClipResetChanges)
{
    Set(kDefaults);
    Feed(1.0f, 4);
    EXPECT_EQ(Output(3), 0.0);
    // The literal rounds to the next float above 1, the closest input that must count as clipped.
    Feed(1.0000001f, 1);
    EXPECT_EQ(Output(3), 1.0);
    meter.Reset();
    EXPECT_EQ(Output(3), 1.0);
    // The change of Clip Reset clears the flag, not its value: 0 to 1 does it here, and 1 to 0
    // does it again below.
    Set({0, 0, 400, 1500, 15, 1, 0});
    EXPECT_EQ(Output(3), 0.0);
    Feed(2.0f, 1);
    Set({0, 0, 400, 1500, 15, 0, 0});
    EXPECT_EQ(Output(3), 0.0);
}

TEST_F(PeakMeterTest, ResetKeepsMaximaUntilMaxPeakResetChanges)
{
    Set(kDefaults);
    Feed(0.5f, 1);
    meter.Reset();
    EXPECT_EQ(Peak(), 0.0);
    EXPECT_NEAR(Output(2), 20.0 * std::log10(0.5), 1e-9);
    Set({0, 0, 400, 1500, 15, 0, 1});
    EXPECT_EQ(Output(2), -60.0);
}

TEST_F(PeakMeterTest, SilentStreamBelowTheThresholdLeavesTheStateAlone)
{
    Set({0, 0, 0, 0, 60, 0, 0});
    CEmptyStreams silence(1, 16);
    CAudioStreams none;
    CProcessBlock block;
    block.inputs = &silence;
    block.outputs = &none;
    block.samplesCount = 16;

    // With a release of 0, one processed zero would drop the peak to 0. That it stays at 0.0009
    // shows that the silent block was passed over; from 0.001 the same block does clear it.
    Feed(0.0009f, 1); // below 0.000965 (-60 dB)
    meter.Process(block);
    EXPECT_NEAR(Peak(), 0.0009, 1e-9);

    Feed(0.001f, 1);
    meter.Process(block);
    EXPECT_EQ(Peak(), 0.0);
}

TEST_F(PeakMeterTest, OutputsStayWithinTheirRanges)
{
    Set(kDefaults);
    EXPECT_EQ(Output(0), -60.0);
    EXPECT_EQ(Output(1), -60.0);
    // 100 is +40 dB: the peak and its hold stop at 0 dB, the maximum at +10 dB.
    Feed(100.0f, 1);
    EXPECT_EQ(Output(0), 0.0);
    EXPECT_EQ(Output(1), 0.0);
    EXPECT_EQ(Output(2), 10.0);
    Feed(1e-6f, 1);
    meter.Reset();
    EXPECT_EQ(Output(0), -60.0);
}

TEST_F(PeakMeterTest, NaNParameterAndZeroRateLeaveTheMeterAsItWas)
{
    Set({0, 7, 0, 1500, 15, 0, 0});
    Set({0, std::numeric_limits<double>::quiet_NaN(), 0, 1500, 15, 1, 0});
    EXPECT_EQ(meter.GetPeakStates().GetHoldLength(), 7);
    CPeakMeter idle;
    idle.Initialize(0.0, CProcessSettings());
    CFilterProperties properties;
    properties.SetDefaults(idle);
    properties.GetParamsValues().SetValue(1, 100.0);
    // At a rate of 0 the 100 ms of hold cannot become samples, so the length stays at its initial
    // 0.
    idle.UpdateProperties(properties);
    EXPECT_EQ(idle.GetPeakStates().GetHoldLength(), 0);
}

TEST_F(PeakMeterTest, HugeParametersSaturateInsteadOfOverflowing)
{
    Set({0, 1e300, 1e300, 1e300, 1e-300, 0, 0});
    EXPECT_EQ(meter.GetPeakStates().GetHoldLength(), std::numeric_limits<int>::max());
    EXPECT_EQ(meter.GetTailLength(), 10000);
}

TEST_F(PeakMeterTest, ChangeInABlockWithTooFewStreamsIsStillApplied)
{
    Set(kDefaults);
    Feed(2.0f, 1);
    CFilterPropertiesVariations variations;
    variations.SetupWithDefaults(meter, 2);
    variations.Commit();
    // Index 5 is Clip Reset, stepping from 0 to 1. The block brings no stream to measure, yet the
    // flag raised by the 2.0 must go.
    variations.GetNextProperties().GetParamsValues().SetValue(5, 1.0);
    variations.GetNextProperties().GetDirtyFlags(kParamsKind).Get(5).SetDirty();
    variations.ComputeVariations(8);
    CAudioStreams none;
    CProcessBlock block;
    block.inputs = &none;
    block.outputs = &none;
    block.samplesCount = 8;
    block.propertiesVariations = &variations;
    meter.Process(block);
    EXPECT_EQ(Output(3), 0.0);
}

TEST(CPeakMeterTest, NamesOutputsPerChannel)
{
    CPeakMeter one;
    const auto& names = one.GetPrivateOutputParamsInfo();
    ASSERT_EQ(names.GetCount(), 4);
    EXPECT_STREQ(names.Get(0).GetName(), "Peak");
    EXPECT_STREQ(names.Get(3).GetName(), "Clipped");
    EXPECT_EQ(one.GetOutputParamsInfo().GetCount(), 0);

    CPeakMeter::CSettings settings;
    settings.channelsCount = 2;
    settings.privateOutputs = false;
    CPeakMeter two(settings);
    const std::vector<std::string> expected = {"Peak(1)", "Peak Hold(1)", "Peak Max(1)", "Clipped(1)",
                                               "Peak(2)", "Peak Hold(2)", "Peak Max(2)", "Clipped(2)"};
    ASSERT_EQ(two.GetOutputParamsInfo().GetCount(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(two.GetOutputParamsInfo().Get(i).GetName(), expected[i]);
    EXPECT_EQ(two.GetOutputParamsValues().GetCount(), 8);
    EXPECT_EQ(two.GetPrivateOutputParamsValues().GetCount(), 0);
    EXPECT_EQ(two.GetProcessInfo().GetInputs().GetCount(), 2);
    EXPECT_EQ(two.GetProcessInfo().GetOutputs().GetCount(), 0);
    EXPECT_STREQ(two.GetProductInfo().GetName(), "Peak Meter");
}

TEST(CPeakMeterTest, DefaultTailIsHoldPlusFall)
{
    CPeakMeter meter;
    meter.Initialize(44100.0, CProcessSettings());
    // The hold of 1500 ms is 66150 samples, and falling 60 dB at 15 dB/s takes 4 s, or 176400
    // samples: 242550 together.
    EXPECT_EQ(meter.GetTailLength(), 242550);
}
