/*
 * Drives low-pass and high-pass Butterworth filters through a block harness and compares what
 * comes out with theory, with a reference processor or with the filter's own response curves.
 * Parameters are set by index on the harness and reach the output when a block runs, so tests run
 * one block to settle before they measure. Curve values are read after SyncOutputs. The later
 * tests cover the state that outlives a block: the order ramp, the dirty flags and the sample
 * history.
 */
#include "dsp/filters/CButterworthFilter.h"
#include "dsp/descriptions/IConstFilterProductInfo.h"
#include "filters/BlockHarness.h"
#include "math/functions/FunctionsLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

using namespace Morvo::Audio::DSP;
using Filters::CButterworthFilter;
using Filters::CButterworthHighPassFilter;
using Filters::CButterworthLowPassFilter;

namespace
{
// The slope value is the filter order, shown to the user as 6 dB per octave for each step: order 3
// reads "18".
constexpr int kFrequency = 0;
constexpr int kSlope = 1;

// The maximum order of 20 matches the top of the slope range, so each slope used here can be
// built.
CButterworthFilter::CSettings Stereo()
{
    CButterworthFilter::CSettings settings;
    settings.channelsCount = 2;
    settings.maxOrder = 20;
    return settings;
}

// Reads curve 1, the gain in dB; curve 0 holds the same response as a linear factor. SyncOutputs
// comes first so that the curve reflects the latest block.
double CurvedB(IFilter& filter, double frequency)
{
    filter.SyncOutputs();
    return filter.GetOutputCurvesValues().GetValue(1).Evaluate(frequency);
}
} // namespace

TEST(CButterworthFilterTest, DescribesItsParametersCurvesAndProducts)
{
    const CButterworthLowPassFilter lowPass(Stereo());
    const CButterworthHighPassFilter highPass(Stereo());
    EXPECT_EQ(lowPass.GetParamsInfo().Get(kFrequency).GetDefault(), 22000.0);
    EXPECT_EQ(highPass.GetParamsInfo().Get(kFrequency).GetDefault(), 20.0);
    const auto& slope = lowPass.GetParamsInfo().Get(kSlope);
    EXPECT_STREQ(slope.GetName(), "Slope");
    EXPECT_STREQ(slope.GetUnit(), "dB/oct");
    EXPECT_EQ(slope.GetMax(), 20.0);
    for (auto [value, text] : {std::pair{0.0, "0"}, {3.0, "18"}, {20.0, "120"}})
    {
        // ValueToText hands back an array that the caller owns, hence the delete[] in every round.
        char* shown = nullptr;
        slope.GetValueToText().ValueToText(value, &shown);
        EXPECT_STREQ(shown, text);
        delete[] shown;
    }
    ASSERT_EQ(lowPass.GetOutputCurvesInfo().GetCount(), 2);
    EXPECT_STREQ(lowPass.GetOutputCurvesInfo().Get(1).GetName(), "Frequency Response (Gain dB)");
    EXPECT_STREQ(lowPass.GetProductInfo().GetName(), "Butterworth LP Filter");
    EXPECT_STREQ(highPass.GetProductInfo().GetName(), "Butterworth HP Filter");
    EXPECT_STREQ(highPass.GetProductInfo().GetVersion(), "1.1");
}

TEST(CButterworthFilterTest, DefaultsPassTheSignalUnchanged)
{
    CButterworthLowPassFilter lowPass(Stereo());
    DspTests::CBlockHarness host(lowPass, 2, 44100.0, 64);
    // The right channel carries the negated ramp, so a swapped or shared channel would show.
    // Equality is exact: any filtering at all, even at rounding level, fails.
    host.Fill([](int c, int f) { return 0.01 * (f + 1) * (c ? -1 : 1); });
    host.Run();
    for (int f = 0; f < 64; ++f)
        ASSERT_EQ(host.Out(1, f), static_cast<float>(-0.01 * (f + 1))) << f;
}

TEST(CButterworthFilterTest, MeasuredGainMatchesItsCurveAtTheCutOff)
{
    struct Case
    {
        bool lowPass;
        int slope;
        double probe;
    };
    // Orders 2, 3 and 5 cover cascades with and without a first-order part. At the cut-off every
    // order gives 1/sqrt(2), or -3.0103 dB. One octave into the stop band, order 3 lies near -18
    // dB and order 5 near -30 dB.
    for (const Case& c : {Case{true, 2, 1000.0}, Case{false, 2, 1000.0}, Case{true, 3, 2000.0},
                          Case{false, 5, 500.0}})
    {
        // Declared before the harness, so it is destroyed after the harness that refers to it.
        std::unique_ptr<CButterworthFilter> filter;
        if (c.lowPass)
            filter = std::make_unique<CButterworthLowPassFilter>(Stereo());
        else
            filter = std::make_unique<CButterworthHighPassFilter>(Stereo());
        DspTests::CBlockHarness host(*filter, 2, 48000.0);
        host.Set(kFrequency, 1000.0);
        host.Set(kSlope, c.slope);
        // Lets the order ramp finish, otherwise the measurement would include the glide.
        host.Run();
        const double measured = host.MeasureGaindB(c.probe, 48000.0);
        EXPECT_NEAR(measured, CurvedB(*filter, c.probe), 0.05) << c.lowPass << " " << c.slope;
        if (c.probe == 1000.0)
        {
            EXPECT_NEAR(measured, -3.0103, 0.05);
        }
    }
}

TEST(CButterworthFilterTest, CutOffFollowsANewSampleRateWithoutAReset)
{
    CButterworthLowPassFilter lowPass(Stereo());
    DspTests::CBlockHarness host(lowPass, 2, 44100.0);
    host.Set(kFrequency, 1000.0);
    host.Set(kSlope, 2);
    host.Run();
    CProcessSettings keep;
    // Keeps the 1000 Hz and order 2 settings through Initialize. Coefficients left over from 44100
    // Hz would put the cut-off near 2177 Hz, and the gain at 1000 Hz would be about -0.2 dB
    // instead of -3.
    keep.resetProperties = false;
    lowPass.Initialize(96000.0, keep);
    EXPECT_NEAR(host.MeasureGaindB(1000.0, 96000.0), -3.0103, 0.05);
}

TEST(CButterworthFilterTest, SlopeRampGlidesThroughFractionalOrders)
{
    constexpr int kFrames = 64;
    CButterworthLowPassFilter lowPass(Stereo());
    DspTests::CBlockHarness host(lowPass, 2, 48000.0, kFrames);
    host.Set(kFrequency, 2000.0);
    host.Set(kSlope, 2);
    host.Run();
    ASSERT_EQ(lowPass.GetCurrentOrder(), 2.0);
    // Clears the history while the slope is still 2, so the impulse response starts from silence
    // and the ramp from order 2.
    lowPass.Reset();

    host.Fill([](int, int f) { return f == 0 ? 1.0 : 0.0; });
    host.Set(kSlope, 4);
    host.Run();

    Morvo::Audio::DSP::Algorithm::ButterworthFilterProc<double> reference(1, 20);
    reference.SetOrder(20);
    // Cut-off in radians per sample, about 0.2618 here.
    const double w = 6.283185307179586 * 2000.0 / 48000.0;
    for (int j = 0; j < kFrames; ++j)
    {
        // The order rises linearly across the block: 2.0 at frame 0, 3.0 at frame 32, 3.96875 at
        // frame 63. The target of 4 is reached only once the block ends, and coefficients are
        // recomputed for each frame.
        reference.SetFractionalOrder(2.0 + 2.0 * j / kFrames);
        reference.ComputeLowPass(w);
        // Holds the input sample and is overwritten with the output.
        double y = j == 0 ? 1.0 : 0.0;
        reference.ProcessSample(reference.channels[0], y);
        ASSERT_NEAR(host.Out(0, j), y, 1e-6) << j;
    }
    EXPECT_EQ(lowPass.GetCurrentOrder(), 4.0);
    // Order 4 settles as two second-order sections, the last at full weight, with the first-order
    // part faded out.
    EXPECT_EQ(lowPass.GetProcessor().sections.GetCount(), 2);
    EXPECT_EQ(lowPass.GetProcessor().lastSectionWeight, 1.0);
    EXPECT_EQ(lowPass.GetProcessor().firstOrderWeight, 0.0);
}

TEST(CButterworthFilterTest, ANaNSlopeKeepsTheOrder)
{
    CButterworthLowPassFilter lowPass(Stereo());
    DspTests::CBlockHarness host(lowPass, 2, 48000.0, 64);
    host.Set(kSlope, 3);
    host.Run();
    host.Set(kSlope, std::nan(""));
    host.Run();
    // A second block would start from a spoiled order if the NaN had entered the ramp. Order 3
    // leaves one second-order section, the remaining order being first-order.
    host.Run();
    EXPECT_EQ(lowPass.GetCurrentOrder(), 3.0);
    EXPECT_EQ(lowPass.GetProcessor().sections.GetCount(), 1);
}

TEST(CButterworthFilterTest, CutOffAboveNyquistStaysFiniteOnNoise)
{
    for (int slope : {2, 7, 20})
    {
        CButterworthLowPassFilter lowPass(Stereo());
        DspTests::CBlockHarness host(lowPass, 2, 32000.0);
        // Nyquist is 16000 Hz at this rate, so the requested cut-off cannot be realised as it
        // stands.
        host.Set(kFrequency, 22000.0);
        host.Set(kSlope, slope);
        // The fixed seed makes a failure repeatable.
        std::mt19937 random(7);
        std::uniform_real_distribution<double> noise(-1.0, 1.0);
        bool finite = true;
        // 625 blocks of 512 frames, ten seconds of noise, long enough for a slow build-up to show.
        for (int block = 0; block < 32000 * 10 / 512 && finite; ++block)
        {
            host.Fill([&](int, int) { return noise(random); });
            host.Run();
            // The bound on the right channel catches NaN too, since a comparison with NaN is
            // false.
            for (int f = 0; f < 512; ++f)
                finite = finite && std::isfinite(host.Out(0, f)) && std::fabs(host.Out(1, f)) < 100.0f;
        }
        EXPECT_TRUE(finite) << slope;
        EXPECT_TRUE(std::isfinite(CurvedB(lowPass, 15000.0)));
    }
}

TEST(CButterworthFilterTest, CurvesAreFlaggedOnlyWhenTheCascadeChanged)
{
    CButterworthLowPassFilter lowPass(Stereo());
    DirtyFlags& flags = lowPass.GetOutputCurvesDirtyFlags();
    // Both flags start dirty, so a reader fetches the curves before the first change.
    EXPECT_TRUE(flags.Get(0).IsDirty());
    EXPECT_TRUE(flags.Get(1).IsDirty());
    DspTests::CBlockHarness host(lowPass, 2, 48000.0, 64);
    host.Set(kFrequency, 1000.0);
    host.Set(kSlope, 3);
    host.Run();
    lowPass.SyncOutputs();
    flags.Get(0).ClearDirty();
    flags.Get(1).ClearDirty();
    // Same parameters and a finished ramp, so SyncOutputs has nothing new to flag.
    host.Run();
    lowPass.SyncOutputs();
    EXPECT_FALSE(flags.Get(0).IsDirty());
    host.Set(kFrequency, 1200.0);
    host.Run();
    lowPass.SyncOutputs();
    EXPECT_TRUE(flags.Get(0).IsDirty());
    EXPECT_TRUE(flags.Get(1).IsDirty());
    const auto& curve = lowPass.GetOutputCurvesValues().GetValue(0);
    // The curve is computed, not measured, which allows a far tighter tolerance than the gain
    // tests.
    EXPECT_NEAR(curve.Evaluate(1200.0), 1.0 / std::sqrt(2.0), 1e-9);
}

TEST(CButterworthFilterTest, SilenceClearsTheHistoryAndACloneFiltersAlike)
{
    CButterworthHighPassFilter highPass(Stereo());
    DspTests::CBlockHarness host(highPass, 2, 48000.0, 64);
    host.Set(kFrequency, 500.0);
    host.Set(kSlope, 4);
    host.Fill([](int, int f) { return f % 7 == 0 ? 1.0 : -0.25; });
    host.Run();
    // Cloned after one block, so the copy must take over the history as well as the settings.
    std::unique_ptr<IFilter> clone(highPass.Clone());
    std::unique_ptr<CAudioStreams> cloneOutputs(CreateAudioStreams(2, 64));
    // Copies the block description and shares its input, but swaps the outputs so that the two
    // results stay apart.
    CProcessBlock cloneBlock = host.block;
    cloneBlock.outputs = cloneOutputs.get();
    // The clone runs first; if it shared history with the original, the next host block would
    // start from an advanced state and differ.
    clone->Process(cloneBlock);
    host.Run();
    EXPECT_EQ(cloneOutputs->Get(1).GetConstData()[40], host.Out(1, 40));

    // Every silent block after sound clears again, the second one too.
    for (int round = 0; round < 2; ++round)
    {
        host.Fill([](int, int f) { return f % 7 == 0 ? 1.0 : -0.25; });
        host.Run();
        EXPECT_FALSE(highPass.ProcessSilence(host.block));
        EXPECT_FALSE(highPass.ProcessSilence(host.block));
        // Order 4 has two sections, so these checks reach an output history in one channel and an
        // input history in the other.
        EXPECT_EQ(highPass.GetProcessor().channels[0].sections[0].y1, 0.0) << round;
        EXPECT_EQ(highPass.GetProcessor().channels[1].sections[1].x1, 0.0) << round;
    }
}
