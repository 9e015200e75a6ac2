/*
 * Checks how a gain filter renders, takes parameter changes, publishes its response curves, clones
 * and describes itself. Most tests share a fixture with one two-channel gain, a double buffer of
 * properties and a block. ChangeGain attaches a pending change to the block, and Run renders it,
 * commits it and detaches it. The first Run after a change therefore shows the ramp and the second
 * the settled gain, an order the tests rely on. Where two rendering paths must agree, the same
 * samples go through both and are compared as bits.
 */
#include "dsp/filters/CGain.h"
#include "dsp/descriptions/IConstFilterProductInfo.h"
#include "dsp/processing/CProcessSettings.h"
#include "dsp/properties/CFilterPropertiesVariations.h"
#include "dsp/streams/CAudioStreams.h"
#include "math/functions/FunctionsLibrary.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
#include <vector>

using namespace Morvo::Audio::DSP;
using Morvo::Audio::DSP::Filters::CGain;
using Morvo::Math::FunctionsLibrary::FromdB;

namespace
{
constexpr int kFrames = 64;

// Limits of 40 dB either way are narrower than the 60 dB of default settings, so every target used
// with these settings has to stay within -40 to 40.
CGain::CSettings EffectSettings(int channels)
{
    CGain::CSettings settings;
    settings.channelsCount = channels;
    settings.minGain = -40.0;
    settings.maxGain = 40.0;
    settings.valueFormat = "%+.1f";
    return settings;
}

// A gain block with its host side: streams, a double buffer of properties.
class GainTest : public ::testing::Test
{
protected:
    // Inputs of constant 1 make each output sample equal to the gain applied to it, so tests can
    // read the gain straight from the output. The filter starts at 0 dB, a factor of 1.
    void SetUp() override
    {
        gain.Initialize(44100.0, CProcessSettings());
        variations.SetupWithDefaults(gain, 3);
        variations.Commit();
        block.inputs = inputs.get();
        block.outputs = outputs.get();
        block.samplesCount = kFrames;
        for (int i = 0; i < 2; ++i)
            for (int f = 0; f < kFrames; ++f)
                inputs->Get(i).GetData()[f] = 1.0f;
    }

    // Writes the gain into the next set and prepares the block for it.
    void ChangeGain(double dB)
    {
        // The new value goes in with its dirty flag before the variations are computed over the
        // block length. From 0 to -6 dB over 64 frames the change is -6 / 64 = -0.09375 dB a
        // frame.
        variations.GetNextProperties().GetParamsValues().SetValue(0, dB);
        variations.GetNextProperties().GetDirtyFlags(kParamsKind).Get(0).SetDirty();
        variations.ComputeVariations(kFrames);
        block.propertiesVariations = &variations;
    }

    // Commits only after processing, because the ramp runs from the current set to the next one.
    // Clearing the pointer makes a following Run without ChangeGain a steady block; left in place,
    // it would hand the filter the same variations again.
    void Run()
    {
        gain.Process(block);
        if (block.propertiesVariations)
            variations.Commit();
        block.propertiesVariations = nullptr;
    }

    float Out(int channel, int frame) const { return outputs->Get(channel).GetConstData()[frame]; }

    CGain gain{EffectSettings(2)};
    CFilterPropertiesVariations variations;
    std::unique_ptr<CAudioStreams> inputs{CreateAudioStreams(2, kFrames)};
    std::unique_ptr<CAudioStreams> outputs{CreateAudioStreams(2, kFrames)};
    // Refers to the streams by raw pointer. A test may point it at streams of its own, but these
    // must live through every Run that uses them.
    CProcessBlock block;
};
} // namespace

// The first Run uses up the ramp, so the second applies a steady -40 dB, which is 10^(-40/20) =
// 0.01. The sample -1e-40 is already below the normal float range and has to come out as zero.
TEST_F(GainTest, AppliesTheGainAndFlushesUnderflowToPositiveZero)
{
    ChangeGain(-40.0);
    Run();
    inputs->Get(1).GetData()[3] = -1e-40f;
    Run();
    EXPECT_FLOAT_EQ(Out(0, 0), 0.01f);
    EXPECT_FLOAT_EQ(Out(1, kFrames - 1), 0.01f);
    // Compared as bits because -0.0f == 0.0f holds: a float comparison would accept a flushed
    // sample that kept its minus sign.
    EXPECT_EQ(std::bit_cast<uint32_t>(Out(1, 3)), 0u);
}

// Frame 0 still has the old gain and frame f has the step multiplied in f times, so the ramp
// reaches its target only after the block. Repeated float products drift a little; the second Run
// therefore expects the target converted directly, not the accumulated product.
TEST_F(GainTest, RampsInDecibelsAndEndsOnTheExactNextValue)
{
    ChangeGain(-6.0);
    Run();
    const float step = static_cast<float>(FromdB(-6.0 / kFrames));
    float expected = 1.0f;
    for (int f = 0; f < kFrames; ++f)
    {
        ASSERT_EQ(Out(0, f), expected) << f;
        expected *= step;
    }
    Run();
    EXPECT_EQ(Out(1, 0), static_cast<float>(FromdB(-6.0)));
    EXPECT_EQ(Out(1, kFrames - 1), static_cast<float>(FromdB(-6.0)));
}

TEST_F(GainTest, HigherVariationOrdersAreIgnored)
{
    ChangeGain(-6.0);
    // Set after ChangeGain has computed the variations, so that these values reach the filter.
    // Frame 1 must still be one plain step of -6 / 64 dB from the start, and the next block must
    // settle on -6 dB.
    variations.SetVariationsCount(3);
    variations.GetVariations(kParamsKind).GetItem(1).SetValue(0, 0.5);
    variations.GetVariations(kParamsKind).GetItem(2).SetValue(0, 0.25);
    Run();
    EXPECT_EQ(Out(0, 1), static_cast<float>(FromdB(-6.0 / kFrames)));
    Run();
    EXPECT_EQ(Out(0, 0), static_cast<float>(FromdB(-6.0)));
}

TEST_F(GainTest, ABlockWithTooFewStreamsIsSkippedButItsChangeIsKept)
{
    // One output stream for a gain of two channels: the marker 0.25 must survive, as nothing may
    // be written. Run still commits the change, so the next full block has to start at -6 dB
    // without a ramp.
    std::unique_ptr<CAudioStreams> one(CreateAudioStreams(1, kFrames));
    one->Get(0).GetData()[0] = 0.25f;
    block.outputs = one.get();
    ChangeGain(-6.0);
    Run();
    EXPECT_EQ(one->Get(0).GetConstData()[0], 0.25f);

    block.outputs = outputs.get();
    Run();
    EXPECT_EQ(Out(0, 0), static_cast<float>(FromdB(-6.0)));
}

TEST_F(GainTest, ExtraOutputsReceiveZero)
{
    // With one input and still two outputs, channel 1 has nothing to read. The 0.5 placed there
    // beforehand shows that the filter writes the zero itself and doesn't just leave the buffer
    // alone.
    CProcessSettings settings;
    settings.inputsCount = 1;
    gain.Initialize(44100.0, settings);
    outputs->Get(1).GetData()[5] = 0.5f;
    Run();
    EXPECT_EQ(Out(0, 5), 1.0f);
    EXPECT_EQ(Out(1, 5), 0.0f);
}

// Output 0 writes where input 1 is read: every frame must still read its
// inputs before any output of that frame is written.
TEST_F(GainTest, AnOutputSharingAnotherChannelsInputReadsItFirst)
{
    // Takes the ramp on the fixture's own streams first, so the shared block below runs at a
    // constant gain.
    ChangeGain(6.0);
    Run();
    float first[kFrames];
    float shared[kFrames];
    float last[kFrames];
    for (int f = 0; f < kFrames; ++f)
    {
        first[f] = 0.5f;
        shared[f] = 0.25f;
    }
    float* const in[] = {first, shared};
    float* const out[] = {shared, last};
    CAudioStreams inStreams(in, 2);
    CAudioStreams outStreams(out, 2);
    inStreams.SetBuffers(in, kFrames);
    outStreams.SetBuffers(out, kFrames);
    block.inputs = &inStreams;
    block.outputs = &outStreams;
    Run();
    // About 1.995. Rendering output 0 completely before reading input 1 would leave 0.5 * g * g,
    // about 1.99, in the last buffer where 0.25 * g, about 0.5, is expected.
    const float g = static_cast<float>(FromdB(6.0));
    EXPECT_EQ(shared[kFrames - 1], 0.5f * g);
    EXPECT_EQ(last[kFrames - 1], 0.25f * g);
}

// Whole channels keep the last layout found to share no storage. A block
// whose output, by a new stride or a new buffer, reaches into another
// channel's input must be checked again and still read that input first.
TEST_F(GainTest, ALayoutThatStartsToShareStorageIsCheckedAgain)
{
    ChangeGain(6.0);
    Run();
    const float g = static_cast<float>(FromdB(6.0));
    constexpr int n = 16;
    // Input 0, output 0's area, input 1, output 1.
    float storage[4 * n];
    CAudioStream streams[4];
    CAudioStreams in(2, streams, false);
    CAudioStreams out(2, streams + 2, false);
    block.inputs = &in;
    block.outputs = &out;
    block.samplesCount = n;
    const auto run = [&](int outStride, int outOffset)
    {
        // Refilled before each run because the previous one wrote into the storage. The values are
        // all different and exact in float, so a sample read from the wrong place or after being
        // overwritten shows up.
        for (int i = 0; i < 4 * n; ++i)
            storage[i] = 0.25f + 0.125f * static_cast<float>(i);
        streams[0].Set(storage, n);
        streams[1].Set(storage, n, 2 * n);
        // The length counts floats, not frames: 16 frames at stride 2 need 32.
        streams[2].Set(storage, n * outStride, outOffset, outStride);
        streams[3].Set(storage, n, 3 * n);
        Run();
    };
    // Input 1 lies at 32 to 47. With stride 2 from 16, output 0 writes 16, 18 up to 46 and enters
    // it at frame 8; with stride 1 from 24 it writes 24 to 39 and covers its first half. In both,
    // frame f overwrites only input frames up to f, so going frame by frame still reads each one
    // in time.
    struct
    {
        int stride;
        int offset;
    } const sharing[] = {{2, n}, {1, 2 * n - n / 2}};
    for (const auto& layout : sharing)
    {
        // The separate layout goes first, so that the filter has a layout without sharing to
        // remember when the overlapping one arrives.
        run(1, n);
        run(layout.stride, layout.offset);
        for (int f = 0; f < n; ++f)
            ASSERT_EQ(storage[3 * n + f], (0.25f + 0.125f * static_cast<float>(2 * n + f)) * g)
                << "stride " << layout.stride << ", frame " << f;
    }
}

// Without a ramp whole channels run in wide groups, then groups of four,
// then single samples; a ramp of 0 dB per frame sends the same block
// through the frame loop. Lengths cover every remainder, in place and out
// of place. At 0 dB in place a block without -0, subnormals, infinities or
// NaNs is left untouched; one such sample, in a wide group, a group of four
// or the single tail, must send the block through the flush like any gain.
TEST_F(GainTest, WholeChannelsMatchTheFrameLoopBitForBit)
{
    const float clean[] = {1.0f, -0.5f, 1.17549435e-38f, 0.0f, 3.0e38f, 0.123f, -7.75f, -1.0e-30f};
    const float odd[] = {1e-40f, -2e-38f, -0.0f, std::numeric_limits<float>::infinity(),
                         std::numeric_limits<float>::quiet_NaN(), std::bit_cast<float>(0x7FA00001u)};
    for (double dB : {-40.0, 0.0})
    {
        ChangeGain(dB);
        Run();
        // Each odd sample gets two indices, the half choosing the sample and the parity its place:
        // index 6 puts infinity at n / 2, index 7 puts it at n - 1. For n = 1 both fall on the
        // only frame.
        for (int n : {1, 3, 4, 7, 8, 12, 15, 16, 17, 29, 31, 32, 45, 64})
            for (bool inPlace : {false, true})
                for (int oddIndex = -1; oddIndex < 2 * static_cast<int>(std::size(odd)); ++oddIndex)
                {
                    // No odd sample, or one of them in the middle or at the end.
                    const int at = oddIndex < 0 ? -1 : oddIndex % 2 == 0 ? n / 2 : n - 1;
                    // Builds fresh streams on each call, since processing in place destroys the
                    // input that the other path must see too.
                    auto run = [&](bool ramp)
                    {
                        std::unique_ptr<CAudioStreams> in(CreateAudioStreams(2, n));
                        std::unique_ptr<CAudioStreams> out(CreateAudioStreams(2, n));
                        for (int c = 0; c < 2; ++c)
                            for (int f = 0; f < n; ++f)
                                in->Get(c).GetData()[f] =
                                    f == at ? odd[oddIndex / 2] : clean[(f * 3 + c) % std::size(clean)];
                        CProcessBlock b;
                        b.inputs = in.get();
                        b.outputs = inPlace ? in.get() : out.get();
                        b.samplesCount = n;
                        if (ramp)
                        {
                            // A single variation of 0 dB a frame keeps the gain at its committed
                            // value, so the frame loop has to give exactly what the steady path
                            // gives.
                            variations.SetVariationsCount(1);
                            variations.GetVariations(kParamsKind).GetItem(0).SetValue(0, 0.0);
                            b.propertiesVariations = &variations;
                        }
                        gain.Process(b);
                        // Samples are compared as bits since a NaN is unequal even to itself and
                        // -0 equals 0 as floats; either would blur the result.
                        std::vector<uint32_t> bits;
                        for (int c = 0; c < 2; ++c)
                            for (int f = 0; f < n; ++f)
                                bits.push_back(std::bit_cast<uint32_t>(b.outputs->Get(c).GetConstData()[f]));
                        return bits;
                    };
                    EXPECT_EQ(run(false), run(true))
                        << dB << " dB, " << n << (inPlace ? " in place" : "") << ", odd " << oddIndex;
                }
    }
}

// A gain of more channels than the whole-channel path takes runs the frame
// loop: under a ramp both give the same bits, strided and in place too.
TEST(CGainRampTest, ARampOverWholeChannelsMatchesTheFrameLoop)
{
    // Not a multiple of four: 203 = 50 * 4 + 3, so three frames are left over after groups of
    // four.
    constexpr int kBlock = 203;
    CGain narrow{EffectSettings(2)};
    CGain wide{EffectSettings(17)};
    CFilterPropertiesVariations variations;
    for (CGain* gain : {&narrow, &wide})
        gain->Initialize(44100.0, CProcessSettings());
    // One set of properties serves both gains, which differ only in their channel count.
    variations.SetupWithDefaults(narrow, 1);
    variations.Commit();
    // The ramps go from 0 to -20 dB, then up by 27.5 dB. The repeated 7.5 marks the parameter
    // dirty without moving it, a ramp with no slope.
    for (double dB : {-20.0, 7.5, 7.5})
    {
        variations.GetNextProperties().GetParamsValues().SetValue(0, dB);
        variations.GetNextProperties().GetDirtyFlags(kParamsKind).Get(0).SetDirty();
        variations.ComputeVariations(kBlock);
        std::vector<std::vector<uint32_t>> bits;
        for (CGain* gain : {&narrow, &wide})
        {
            const int channels = gain == &narrow ? 2 : 17;
            std::unique_ptr<CAudioStreams> streams(CreateAudioStreams(channels, kBlock));
            // Only the first two channels are compared, so the wide gain's other fifteen just
            // carry zeros.
            for (int c = 0; c < channels; ++c)
                for (int f = 0; f < kBlock; ++f)
                    streams->Get(c).GetData()[f] = c < 2 ? std::sin(0.1f * float(f + 7 * c)) : 0.0f;
            CProcessBlock block;
            block.inputs = streams.get();
            block.outputs = streams.get();
            block.samplesCount = kBlock;
            block.propertiesVariations = &variations;
            gain->Process(block);
            std::vector<uint32_t> out;
            for (int c = 0; c < 2; ++c)
                for (int f = 0; f < kBlock; ++f)
                    out.push_back(std::bit_cast<uint32_t>(streams->Get(c).GetConstData()[f]));
            bits.push_back(out);
        }
        // Comes after both gains have rendered; committing between them would give the second a
        // different starting point for the same ramp.
        variations.Commit();
        EXPECT_EQ(bits[0], bits[1]) << dB;
    }
}

TEST_F(GainTest, IgnoresUpdatesAtRateZeroAndNaNValues)
{
    // Never initialized, so its sample rate is still zero and the update to -20 dB must leave the
    // linear gain at 1.
    CGain fresh{EffectSettings(1)};
    CFilterProperties properties;
    properties.SetDefaults(fresh);
    properties.GetParamsValues().SetValue(0, -20.0);
    fresh.UpdateProperties(properties);
    EXPECT_EQ(fresh.GetGain(), 1.0f);

    ChangeGain(-20.0);
    Run();
    // Run commits the NaN into the properties like any value, yet the filter has to hold -20 dB, a
    // factor of 0.1, during the block that brings it and in the one after.
    ChangeGain(std::nan(""));
    Run();
    EXPECT_FLOAT_EQ(Out(0, 0), 0.1f);
    EXPECT_FLOAT_EQ(Out(0, kFrames - 1), 0.1f);
    Run();
    EXPECT_FLOAT_EQ(Out(0, 0), 0.1f);
}

TEST_F(GainTest, SyncOutputsFlagsTheGainCurveOnlyOnAChange)
{
    DirtyFlags& flags = gain.GetOutputCurvesDirtyFlags();
    // A sync with the gain still at its default must not flag anything. After the change to 20 dB,
    // a factor of 10, only curve 0 is flagged; curve 1 stays at zero because a plain gain doesn't
    // shift the phase.
    gain.SyncOutputs();
    EXPECT_FALSE(flags.Get(0).IsDirty());
    ChangeGain(20.0);
    Run();
    gain.SyncOutputs();
    EXPECT_TRUE(flags.Get(0).IsDirty());
    EXPECT_FALSE(flags.Get(1).IsDirty());
    EXPECT_FLOAT_EQ(static_cast<float>(gain.GetOutputCurvesValues().GetValue(0).Evaluate(1000.0)), 10.0f);
    EXPECT_EQ(gain.GetOutputCurvesValues().GetValue(1).Evaluate(1000.0), 0.0);
    // Cleared by hand so that the last sync can show that an unchanged gain doesn't raise the flag
    // again.
    flags.Get(0).ClearDirty();
    gain.SyncOutputs();
    EXPECT_FALSE(flags.Get(0).IsDirty());
}

TEST_F(GainTest, ACloneProcessesLikeItsSourceWithItsOwnCurves)
{
    ChangeGain(6.0);
    Run();
    // Brings the source's curve to 6 dB and raises its dirty flag before the copy. The clone must
    // then have the same curve value in an object of its own, with its flag down.
    gain.SyncOutputs();
    std::unique_ptr<IFilter> clone(gain.Clone());
    EXPECT_EQ(clone->GetProcessInfo().GetInputs().GetCount(), 2);
    EXPECT_NE(&clone->GetOutputCurvesValues().GetValue(0), &gain.GetOutputCurvesValues().GetValue(0));
    EXPECT_EQ(clone->GetOutputCurvesValues().GetValue(0).Evaluate(0.0),
              gain.GetOutputCurvesValues().GetValue(0).Evaluate(0.0));
    EXPECT_FALSE(clone->GetOutputCurvesDirtyFlags().Get(0).IsDirty());

    std::unique_ptr<CAudioStreams> cloneOutputs(CreateAudioStreams(2, kFrames));
    // The copied block reads the same inputs, and Run has already detached the variations, so both
    // filters render at a steady 6 dB. The clone gets its own outputs to keep the two results
    // apart.
    CProcessBlock cloneBlock = block;
    cloneBlock.outputs = cloneOutputs.get();
    clone->Process(cloneBlock);
    Run();
    EXPECT_EQ(cloneOutputs->Get(1).GetConstData()[9], Out(1, 9));
}

TEST(CGainTest, DescribesItsParameterCurvesAndProduct)
{
    // Built with default settings, hence one output and limits of 60 dB, unlike the gains made by
    // EffectSettings.
    const CGain gain;
    ASSERT_EQ(gain.GetParamsInfo().GetCount(), 1);
    const auto& param = gain.GetParamsInfo().Get(0);
    EXPECT_STREQ(param.GetName(), "Gain");
    EXPECT_STREQ(param.GetUnit(), "dB");
    EXPECT_EQ(param.GetMin(), -60.0);
    EXPECT_EQ(param.GetMax(), 60.0);
    EXPECT_EQ(param.GetDefault(), 0.0);
    EXPECT_EQ(gain.GetProcessInfo().GetOutputs().GetCount(), 1);

    ASSERT_EQ(gain.GetOutputCurvesInfo().GetCount(), 2);
    const auto& response = gain.GetOutputCurvesInfo().Get(0);
    EXPECT_STREQ(response.GetName(), "Frequency Response (Gain)");
    EXPECT_STREQ(response.GetXParamInfo().GetUnit(), "Hz");
    EXPECT_EQ(response.GetXParamInfo().GetMax(), 22000.0);
    // The curve's range is linear: 0.01 to 100 corresponds to -40 to 40 dB, narrower than the
    // parameter's own range.
    EXPECT_DOUBLE_EQ(response.GetYParamInfo().GetMin(), 0.01);
    EXPECT_DOUBLE_EQ(response.GetYParamInfo().GetMax(), 100.0);
    EXPECT_STREQ(gain.GetOutputCurvesInfo().Get(1).GetName(), "Frequency Response (Phase)");
    EXPECT_STREQ(gain.GetOutputCurvesInfo().Get(1).GetYParamInfo().GetName(), "Phase");

    const IConstFilterProductInfo& product = gain.GetProductInfo();
    EXPECT_STREQ(product.GetManufacturer(), "Ombrel Audio");
    EXPECT_STREQ(product.GetName(), "Gain");
    EXPECT_STREQ(product.GetVersion(), "2.0");
    EXPECT_STREQ(product.GetCopyright(), "Copyright (c) 2016 Ombrel Audio");
    EXPECT_EQ(product.GetCategory(), 13);
}
