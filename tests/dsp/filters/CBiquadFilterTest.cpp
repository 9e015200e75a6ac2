/*
 * Runs the shelf and peak filters through whole blocks and compares what they do to a signal with
 * what their response curves claim. Parameters reach a filter through the harness: values set
 * before a run travel with that block and are committed after it. The curves follow only after
 * SyncOutputs. Other tests cover gain ramps, silence, NaN parameters, frequencies above half the
 * sample rate and the descriptions.
 */
#include "dsp/filters/CPeakFilter.h"
#include "dsp/filters/CShelfFilter.h"
#include "dsp/descriptions/IConstFilterProductInfo.h"
#include "filters/BlockHarness.h"
#include "math/functions/FunctionsLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Morvo::Audio::DSP;
using Filters::CBiquadFilter;
using Filters::CHighShelfFilter;
using Filters::CLowShelfFilter;
using Filters::CPeakFilter;
using Morvo::Math::FunctionsLibrary::FromdB;

namespace
{
CBiquadFilter::CSettings Stereo()
{
    CBiquadFilter::CSettings settings;
    settings.channelsCount = 2;
    return settings;
}

// Reads curve 1, which holds the response in decibels. The sync has to come first, because the
// curves do not follow the coefficients during a block.
double CurvedB(IFilter& filter, double frequency)
{
    filter.SyncOutputs();
    return filter.GetOutputCurvesValues().GetValue(1).Evaluate(frequency);
}

// Sets every parameter of `values` on a new host at 48 kHz, then checks the
// measured gain at each probe against the curve and the expected level.
struct Probe
{
    double frequency;
    double expecteddB;
};

// The position of a number in `values` is its parameter index. An expected level of NaN means that
// the probe is compared with the curve alone.
void CheckMeasuredGain(CBiquadFilter& filter, std::initializer_list<double> values,
                       std::initializer_list<Probe> probes)
{
    DspTests::CBlockHarness host(filter, 2, 48000.0);
    int index = 0;
    for (double value : values)
        host.Set(index++, value);
    // This block carries the new values and any ramp towards them; the measurement starts
    // afterwards and adds its own second of settling.
    host.Run();
    for (const Probe& probe : probes)
    {
        const double measured = host.MeasureGaindB(probe.frequency, 48000.0);
        EXPECT_NEAR(measured, CurvedB(filter, probe.frequency), 0.05) << probe.frequency;
        if (!std::isnan(probe.expecteddB))
        {
            EXPECT_NEAR(measured, probe.expecteddB, 0.05) << probe.frequency;
        }
    }
}
} // namespace

TEST(CBiquadFilterTest, MeasuredGainMatchesTheCurves)
{
    CHighShelfFilter highShelf(Stereo());
    // At its corner frequency a shelf has half its gain in decibels, here 6 of 12. At 20 Hz the
    // high shelf leaves the level alone.
    CheckMeasuredGain(highShelf, {1000.0, 12.0}, {{1000.0, 6.0}, {20.0, 0.0}, {15000.0, NAN}});
    // Just below half the sample rate the curve must reach the full 12 dB. This point is read from
    // the curve, not measured.
    EXPECT_NEAR(CurvedB(highShelf, 23999.0), 12.0, 0.05);

    CLowShelfFilter lowShelf(Stereo());
    CheckMeasuredGain(lowShelf, {1000.0, 12.0}, {{1000.0, 6.0}, {20.0, 12.0}, {15000.0, NAN}});

    CPeakFilter peak(Stereo());
    // The values are frequency, width in octaves and gain. The second probe lies one octave below
    // the centre.
    CheckMeasuredGain(peak, {1000.0, 1.0, 12.0}, {{1000.0, 12.0}, {500.0, 3.956}});

    // Beyond the description's 5 octaves: the embedding effect's range.
    CPeakFilter wide(Stereo());
    CheckMeasuredGain(wide, {1000.0, 8.0, -9.0}, {{1000.0, -9.0}, {100.0, NAN}, {8000.0, NAN}});
}

TEST(CBiquadFilterTest, PeakAtZeroGainPassesTheSignal)
{
    CPeakFilter peak(Stereo());
    DspTests::CBlockHarness host(peak, 2, 44100.0, 64);
    host.Set(0, 3000.0);
    host.Run();
    const auto& k = peak.GetSection();
    // The feedback coefficients are stored with the sign for adding, so b1 = -a1 and b2 = -a2 make
    // numerator and denominator equal. They cancel, and the signal passes whatever the frequency.
    EXPECT_DOUBLE_EQ(k.b0, 1.0);
    EXPECT_DOUBLE_EQ(k.b2, -k.a2);
    EXPECT_DOUBLE_EQ(k.b1, -k.a1);
    host.Fill([](int, int f) { return std::sin(0.3 * f); });
    host.Run();
    EXPECT_NEAR(host.Out(1, 50), std::sin(0.3 * 50), 1e-6);
}

TEST(CBiquadFilterTest, GainRampMovesLinearlyInDecibels)
{
    constexpr int kFrames = 100;
    CHighShelfFilter shelf(Stereo());
    DspTests::CBlockHarness host(shelf, 2, 48000.0, kFrames);
    host.Set(1, -12.0);
    host.Run();
    // The factor is applied once per frame. Over 100 frames it multiplies to 10^(-12/80), about
    // 0.708, the fourth root of -12 dB, so each frame lowers the gain by 0.12 dB.
    EXPECT_DOUBLE_EQ(shelf.GetGainRoot(1), std::pow(10.0, -12.0 / (80.0 * kFrames)));
    // The comparison is exact, so rounding gathered over 100 multiplications must not remain in
    // the final value.
    EXPECT_EQ(shelf.GetGainRoot(0), FromdB(-12.0 * 0.25));
}

TEST(CBiquadFilterTest, NewBlockHasCleanFlagsNeutralCurvesAndIsSilent)
{
    // No harness is used here, because its constructor would initialize the filter.
    CLowShelfFilter shelf(Stereo());
    DirtyFlags& flags = shelf.GetOutputCurvesDirtyFlags();
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(flags.Get(i).IsDirty()) << i;
    EXPECT_EQ(shelf.GetOutputCurvesValues().GetValue(0).Evaluate(1000.0), 1.0);
    EXPECT_EQ(shelf.GetOutputCurvesValues().GetValue(2).Evaluate(1000.0), 0.0);

    std::unique_ptr<CAudioStreams> inputs(CreateAudioStreams(2, 16));
    std::unique_ptr<CAudioStreams> outputs(CreateAudioStreams(2, 16));
    inputs->Get(0).GetData()[0] = 1.0f;
    // The output starts at a nonzero value, so a block that wrote nothing would fail as well as
    // one that passed the input.
    outputs->Get(0).GetData()[0] = 0.5f;
    CProcessBlock block;
    block.inputs = inputs.get();
    block.outputs = outputs.get();
    block.samplesCount = 16;
    shelf.Process(block);
    EXPECT_EQ(outputs->Get(0).GetConstData()[0], 0.0f);
}

// Silent blocks clear the history, each time after sound: what follows
// filters as from a new filter.
TEST(CBiquadFilterTest, SilenceAfterSoundClearsTheHistoryEveryTime)
{
    CPeakFilter used(Stereo());
    CPeakFilter fresh(Stereo());
    DspTests::CBlockHarness usedHost(used, 2, 48000.0, 64);
    DspTests::CBlockHarness freshHost(fresh, 2, 48000.0, 64);
    // Both filters get the same parameters, so any later difference can come only from their
    // history.
    for (auto* host : {&usedHost, &freshHost})
    {
        host->Set(0, 1000.0);
        host->Set(1, 1.0);
        host->Set(2, 9.0);
        host->Run();
    }
    // A second round catches a clear that works once and is then skipped. The repeated silent call
    // checks that clearing an already clear history does no harm.
    for (int round = 0; round < 2; ++round)
    {
        usedHost.Fill([](int c, int f) { return std::sin(0.3 * f + c); });
        usedHost.Run();
        used.ProcessSilence(usedHost.block);
        used.ProcessSilence(usedHost.block);
    }
    for (auto* host : {&usedHost, &freshHost})
    {
        // An impulse exposes leftover history, which would add to the response. Equality is exact
        // because both filters then do the same arithmetic.
        host->Fill([](int, int f) { return f == 0 ? 1.0 : 0.0; });
        host->Run();
    }
    for (int c = 0; c < 2; ++c)
        for (int f = 0; f < 64; ++f)
            ASSERT_EQ(usedHost.Out(c, f), freshHost.Out(c, f)) << c << " " << f;
}

TEST(CBiquadFilterTest, SyncFlagsTheCurvesOnlyAfterACoefficientChange)
{
    CPeakFilter peak(Stereo());
    DirtyFlags& flags = peak.GetOutputCurvesDirtyFlags();
    DspTests::CBlockHarness host(peak, 2, 48000.0, 32);
    host.Set(2, 6.0);
    host.Run();
    peak.SyncOutputs();
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(flags.Get(i).IsDirty()) << i;
        // The flags stay set until the reader clears them, so they are cleared here to see whether
        // the next sync sets them again.
        flags.Get(i).ClearDirty();
    }
    host.Run();
    peak.SyncOutputs();
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(flags.Get(i).IsDirty()) << i;
    // The frequency was not set, so the peak sits at its default of 650 Hz, where the curve shows
    // the full gain.
    EXPECT_NEAR(peak.GetOutputCurvesValues().GetValue(1).Evaluate(650.0), 6.0, 1e-9);
}

TEST(CBiquadFilterTest, NaNParametersKeepTheCoefficients)
{
    CPeakFilter peak(Stereo());
    DspTests::CBlockHarness host(peak, 2, 48000.0, 32);
    host.Set(2, 6.0);
    host.Run();
    const auto before = peak.GetSection();
    for (int i = 0; i < 3; ++i)
        host.Set(i, std::nan(""));
    // The first block carries the NaNs; the second has no changes and runs on whatever the first
    // one left behind.
    host.Run();
    host.Run();
    EXPECT_EQ(peak.GetSection().b0, before.b0);
    EXPECT_EQ(peak.GetSection().a2, before.a2);
    EXPECT_TRUE(std::isfinite(host.Out(0, 31)));
}

TEST(CBiquadFilterTest, FrequencyAboveNyquistStaysFinite)
{
    CHighShelfFilter shelf(Stereo());
    DspTests::CBlockHarness host(shelf, 2, 32000.0);
    host.Set(0, 22000.0);
    host.Set(1, 12.0);
    // A repeatable, noise-like signal from -1 to 0.99: frame 1 gives 7919 % 200 = 119, hence 0.19.
    host.Fill([](int, int f) { return (f * 7919 % 200) / 100.0 - 1.0; });
    bool finite = true;
    // At 32 kHz this covers 3.2 seconds, time for an unstable filter to grow. A NaN also fails,
    // since its comparison with 100 is false.
    for (int block = 0; block < 200; ++block)
    {
        host.Run();
        for (int f = 0; f < 512; ++f)
            finite = finite && std::fabs(host.Out(0, f)) < 100.0f;
    }
    EXPECT_TRUE(finite);
}

TEST(CBiquadFilterTest, DescribesParametersAndProducts)
{
    const CPeakFilter peak;
    ASSERT_EQ(peak.GetParamsInfo().GetCount(), 3);
    EXPECT_STREQ(peak.GetParamsInfo().Get(1).GetUnit(), "Oct");
    EXPECT_EQ(peak.GetParamsInfo().Get(0).GetDefault(), 650.0);
    char* text = nullptr;
    peak.GetParamsInfo().Get(2).GetValueToText().ValueToText(3.0, &text);
    EXPECT_STREQ(text, "+3.0");
    // The converter allocates the text and the caller releases it with delete[].
    delete[] text;
    const CHighShelfFilter shelf;
    EXPECT_EQ(shelf.GetParamsInfo().Get(0).GetMin(), 10.0);
    EXPECT_STREQ(shelf.GetOutputCurvesInfo().Get(2).GetName(), "Frequency Response (Phase)");
    EXPECT_STREQ(peak.GetProductInfo().GetName(), "Peak Filter");
    EXPECT_STREQ(CLowShelfFilter().GetProductInfo().GetName(), "Low Shelf Filter");
    EXPECT_STREQ(shelf.GetProductInfo().GetName(), "High Shelf Filter");
}
