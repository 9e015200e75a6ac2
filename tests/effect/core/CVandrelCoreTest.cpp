/*
 * Drives CVandrelCore block by block through a harness and checks its descriptions, its samples,
 * its meters and its curves. A typical test sets parameters, runs one block so that their ramps
 * finish, then fills the input and runs the blocks it judges. Several tests feed two cores the
 * same input and demand equal samples, because the core has more than one path to the same result
 * and all must agree. Meters are read after UpdateOutputs; curves also need SyncOutputs after it.
 */
#include "core/CoreHarness.h"

#include "../../dsp/DescriptionTestSupport.h"
#include "dsp/descriptions/IConstFilterProductInfo.h"
#include "dsp/processing/CProcessBlock.h"
#include "dsp/streams/CAudioStreams.h"
#include "math/functions/FunctionsLibrary.h"

#include <numbers>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace PluginsFilters;
using EffectTests::CoreFixture;

namespace
{
// One expected parameter description; a row has no index of its own, its place in the table is the
// index.
struct ParamRow
{
    const char* name;
    const char* unit;
    // Compared as a plain number with GetType(). Symmetric has 0; Oversample, Shift Amount, Bit
    // Depth, Decimation and Anti Alias have 1; the other rows have 2.
    int type;
    double min, max, def;
};

// Row i is checked against params.Get(i), so the order here is the index order of the core's
// parameters. The test below counts to a literal 29: a new row needs that number changed in both
// places.
const ParamRow kParams[] = {
    {"Dyn Range", "%", 2, 0, 100, 0},        {"Dyn Attack", "ms", 2, 0, 500, 5},
    {"Dyn Release", "ms", 2, 0, 5000, 1000}, {"Dyn Attack Shape", "%", 2, -100, 100, 0},
    {"Dyn Release Shape", "%", 2, -100, 100, 0}, {"Dyn Threshold", "%", 2, 0, 100, 0},
    {"Dyn Ceiling", "%", 2, 0, 100, 100},    {"Oversample", "", 1, 0, 2, 0},
    {"Shift Freq", "Hz", 2, 20, 22000, 20},  {"Shift Amount", "", 1, 0, 100, 0},
    {"X+ Down", "", 2, 0, 1, 0},             {"Y+ Down", "", 2, 0, 1, 0},
    {"X+ Up", "", 2, 0, 1, 1},               {"Y+ Up", "", 2, 0, 1, 1},
    {"Y+ Max", "", 2, 0, 1, 1},              {"X- Down", "", 2, -1, 0, 0},
    {"Y- Down", "", 2, -1, 0, 0},            {"X- Up", "", 2, -1, 0, -1},
    {"Y- Up", "", 2, -1, 0, -1},             {"Y- Max", "", 2, -1, 0, -1},
    {"Symmetric", "", 0, 0, 1, 1},           {"Smooth", "%", 2, 0, 100, 0},
    {"Rectify", "%", 2, 0, 100, 0},          {"Bit Depth", "", 1, 1, 32, 32},
    {"Shape Mix", "%", 2, 0, 100, 100},      {"Drive", "", 2, 0, 11, 0},
    {"Decimation", "", 1, 0, 8, 0},          {"Anti Alias", "", 1, 0, 6, 0},
    {"Mix", "%", 2, 0, 100, 100},
};

std::string Text(const Morvo::DataModel::Objects::IConstParamInfo& info, double value)
{
    return DspTests::TextOf(info.GetValueToText(), value);
}
} // namespace

TEST(VandrelCoreDescriptions, PublishesTheParameterTable)
{
    CVandrelCore core(2);
    const auto& params = core.GetParamsInfo();
    // ASSERT rather than EXPECT, since the loop reads 29 entries and must not start on a shorter
    // list.
    ASSERT_EQ(params.GetCount(), 29);
    for (int i = 0; i < 29; ++i)
    {
        SCOPED_TRACE(kParams[i].name);
        const auto& info = params.Get(i);
        EXPECT_STREQ(info.GetName(), kParams[i].name);
        // A parameter without a unit may report null or an empty string; both match "" in the
        // table.
        EXPECT_STREQ(info.GetUnit() ? info.GetUnit() : "", kParams[i].unit);
        EXPECT_EQ(info.GetType(), kParams[i].type);
        // The bounds and defaults are compared without tolerance, so they must reach the
        // description exactly as written in the table.
        EXPECT_EQ(info.GetMin(), kParams[i].min);
        EXPECT_EQ(info.GetMax(), kParams[i].max);
        EXPECT_EQ(info.GetDefault(), kParams[i].def);
    }
    // The text has three forms: a singular at 1, a plural at 2, and a word instead of a number at
    // the upper end, 32.
    EXPECT_EQ(Text(params.Get(CVandrelCore::kBitDepth), 1), "1 bit");
    EXPECT_EQ(Text(params.Get(CVandrelCore::kBitDepth), 2), "2 bits");
    EXPECT_EQ(Text(params.Get(CVandrelCore::kBitDepth), 32), "Off");
    // The value counts doublings, so 2 reads as 4x.
    EXPECT_EQ(Text(params.Get(CVandrelCore::kOversample), 2), "4x");
    EXPECT_EQ(Text(params.Get(CVandrelCore::kDynAttackShape), 12), "+12");
    // The halfway position maps far below the middle of the range: 15.3 of 500 ms, not 250. The
    // release range is ten times as wide and gives ten times the value, so both share one curve
    // scaled by their maximum.
    EXPECT_NEAR(params.Get(CVandrelCore::kDynAttack).GetPositionMapper().PositionToValue(0.5), 15.3193, 1e-4);
    EXPECT_NEAR(params.Get(CVandrelCore::kDynRelease).GetPositionMapper().PositionToValue(0.5), 153.193, 1e-3);
}

TEST(VandrelCoreDescriptions, OutputsProductAndConfigurations)
{
    CVandrelCore core(2);
    const auto& outputs = core.GetPrivateOutputParamsInfo();
    ASSERT_EQ(outputs.GetCount(), 2);
    EXPECT_STREQ(outputs.Get(0).GetName(), "Dyn Level");
    EXPECT_STREQ(outputs.Get(1).GetName(), "Dist Level");
    // The two levels appear in the private list alone; the ordinary list of output parameters
    // stays empty.
    EXPECT_EQ(core.GetOutputParamsInfo().GetCount(), 0);
    const char* curves[] = {"Input Waveform", "Input Values", "Response", "Full Response", "Output Values"};
    ASSERT_EQ(core.GetOutputCurvesInfo().GetCount(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_STREQ(core.GetOutputCurvesInfo().Get(i).GetName(), curves[i]);

    const auto& product = core.GetProductInfo();
    EXPECT_STREQ(product.GetManufacturer(), "Ombrel Audio");
    EXPECT_STREQ(product.GetName(), "VandrelCore");
    EXPECT_STREQ(product.GetVersion(), "1.0");
    EXPECT_EQ(product.GetCategory(), 13);

    const auto& info = core.GetProcessInfo();
    // Two main channels and two side chain channels make the four inputs; the side chain has no
    // outputs.
    EXPECT_EQ(info.GetInputs().GetCount(), 4);
    EXPECT_EQ(info.GetOutputs().GetCount(), 2);
    ASSERT_EQ(info.GetInputBuses().GetCount(), 2);
    EXPECT_STREQ(info.GetInputBuses().Get(1).GetName(), "Side Chain");
    ASSERT_EQ(info.GetIOConfigurations().GetCount(), 2);
    // Configuration k has k main inputs followed by k side chain inputs. For k = 2 that is 4
    // inputs and 2 outputs, with the side chain bus starting at channel 2, right behind the main
    // bus.
    for (int k = 1; k <= 2; ++k)
    {
        const auto& configuration = info.GetIOConfigurations().Get(k - 1);
        EXPECT_EQ(configuration.GetInputs().GetCount(), 2 * k);
        EXPECT_EQ(configuration.GetOutputs().GetCount(), k);
        EXPECT_EQ(configuration.GetInputBuses().Get(1).GetFirstChannelIndex(), k);
    }
    // A core built for one channel offers no configurations to choose from.
    EXPECT_EQ(CVandrelCore(1).GetProcessInfo().GetIOConfigurations().GetCount(), 0);

    core.Initialize(44100.0, Morvo::Audio::DSP::CProcessSettings());
    // 88200 frames are two seconds at the 44100 Hz passed to Initialize. The latency is 0 because
    // Oversample is 0 by default.
    EXPECT_EQ(core.GetTailLength(), 88200);
    EXPECT_EQ(core.GetLatency(), 0);
}

// Mix is 100 % by default, so the output is the wet signal: equality here means that the default
// curve, the unused shifter and the unused decimator each hand the sample on without a rounding
// error.
TEST(VandrelCoreProcessing, DefaultsPassTheInputBitForBit)
{
    CoreFixture f;
    for (unsigned block = 0; block < 3; ++block)
    {
        f.FillNoise(block);
        f.harness.Run();
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                ASSERT_EQ(f.harness.Out(c, i), f.In(c, i)) << c << " " << i;
    }
}

// Oversampling delays the dry signal too (see the alignment tests below).
TEST(VandrelCoreProcessing, NoMixPassesTheInputWhileEverythingRamps)
{
    CoreFixture f;
    // The mix gets a block of its own to ramp down to 0. Were it still moving when the other
    // parameters start, wet signal would leak into the compared samples.
    f.harness.Set(CVandrelCore::kMix, 0);
    f.harness.Run();
    const std::pair<int, double> changes[] = {
        {CVandrelCore::kDrive, 11},       {CVandrelCore::kShiftAmount, 7},
        {CVandrelCore::kShiftFreq, 900},  {CVandrelCore::kBitDepth, 3},   {CVandrelCore::kDecimation, 4},
        {CVandrelCore::kRectify, 60},     {CVandrelCore::kSymmetric, 0},  {CVandrelCore::kDynRange, 100}};
    for (unsigned block = 0; block < 4; ++block)
    {
        // Each block moves the targets a quarter further, so ramps run in all four blocks: Drive
        // goes to 2.75, 5.5, 8.25 and 11. Symmetric has the target 0 in each of them.
        for (const auto& [index, value] : changes)
            f.harness.Set(index, value * (block + 1) / 4.0);
        f.FillNoise(block + 10);
        f.harness.Run();
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                ASSERT_EQ(f.harness.Out(c, i), f.In(c, i)) << c << " " << i;
    }
}

TEST(VandrelCoreProcessing, SilentSideChainGivesNoDistortion)
{
    CoreFixture f;
    // With the range at 100 % the amount follows the side chain envelope instead of staying at the
    // shape mix. Knees and drive are set to shape strongly, so any amount above 0 would show in
    // the output.
    f.harness.Set(CVandrelCore::kDynRange, 100);
    f.harness.Set(CVandrelCore::kXPosUp, 0.5);
    f.harness.Set(CVandrelCore::kYPosUp, 0.9);
    f.harness.Set(CVandrelCore::kDrive, 6);
    f.harness.Run();
    f.FillNoise(3);
    f.harness.Run();
    // The meters are refreshed by this call, not by Run; without it the values read below would be
    // those of an earlier update.
    f.core.UpdateOutputs();
    EXPECT_EQ(f.core.GetPrivateOutputParamsValues().GetValue(1), 0.0);
    EXPECT_EQ(f.core.GetPrivateOutputParamsValues().GetValue(0), 0.0);
    for (int i = 0; i < 512; ++i)
        ASSERT_EQ(f.harness.Out(0, i), f.In(0, i));

    // A loud side chain at full range drives the envelope up.
    f.harness.Fill([](int c, int) { return c >= 2 ? 1.0f : 0.5f; });
    f.harness.Run();
    f.core.UpdateOutputs();
    // The meters are in percent. The default attack of 5 ms is about 220 frames at 44100 Hz, so
    // one block of 512 is enough for the envelope to come near the top.
    EXPECT_GT(f.core.GetPrivateOutputParamsValues().GetValue(0), 99.0);
    EXPECT_GT(f.core.GetPrivateOutputParamsValues().GetValue(1), 99.0);
    // The last frame is checked because the envelope has risen by then. Drive 6 is 36 dB, which
    // lifts the input of 0.5 far beyond the upper knee, where the curve gives more than 0.9.
    EXPECT_GT(f.harness.Out(0, 511), 0.9f);
}

// Adding up 512 ramp steps would leave a rounding error, so the end of the block has to hold the
// target itself. Both values are compared without tolerance.
TEST(VandrelCoreProcessing, RampEndsOnExactEndValues)
{
    CoreFixture f;
    f.harness.Set(CVandrelCore::kDrive, 11);
    f.harness.Set(CVandrelCore::kShiftFreq, 1000);
    f.FillNoise(1);
    f.harness.Run();
    // One unit of drive is -6 dB on the derived factor: 11 × -6 = -66. The factor shrinks as the
    // drive grows because it scales the knees of the curve, not the input.
    EXPECT_EQ(f.core.GetDerived(0)[CVandrelCore::kDrive], Morvo::Math::FunctionsLibrary::FromdB(-66.0));
    // The frequency is kept as an angle per sample, here about 0.1425. The factors stand in a
    // fixed order, since another order can round differently and fail the exact comparison.
    EXPECT_EQ(f.core.GetDerived(0)[CVandrelCore::kShiftFreq], 1000 * 2.0 * std::numbers::pi / 44100.0);
}

// Oversampled channels run in pairs; the second of a pair and the lone
// channel of a mono core must come out alike.
TEST(VandrelCoreProcessing, OversampledPairMatchesAMonoCore)
{
    CoreFixture stereo(2);
    CoreFixture mono(1);
    for (CoreFixture* f : {&stereo, &mono})
    {
        f->harness.Set(CVandrelCore::kOversample, 2);
        f->harness.Set(CVandrelCore::kXPosUp, 0.5);
        f->harness.Set(CVandrelCore::kYPosUp, 0.9);
        f->harness.Set(CVandrelCore::kDrive, 4);
        // Lets the ramps and the change of oversampling finish on both cores before any sample is
        // compared.
        f->harness.Run();
    }
    // Three blocks in a row also compare the filter states carried from one block to the next, not
    // just the first response.
    for (unsigned block = 0; block < 3; ++block)
    {
        stereo.FillNoise(block);
        // Input 0 of the mono core is its main channel and gets the right channel of the stereo
        // one; input 1 is its side chain. With no range the side chain has no influence on the
        // samples, so zeros will do.
        mono.harness.Fill([&](int c, int i) { return c == 0 ? stereo.In(1, i) : 0.0f; });
        stereo.harness.Run();
        mono.harness.Run();
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ(stereo.harness.Out(1, i), mono.harness.Out(0, i)) << block << " " << i;
    }
}

// Blocks without ramps take a chunked path, ramped ones the frame loop: a
// ramp to the value already set must not change a sample. Three channels
// (one lone lane), blocks that end inside a chunk at an odd frame, each row
// through other loops of the chunk: decimator and phase shifter, shaped
// attack and release, and none of them with a range that leaves the amount
// at the shape mix, without and with oversampling.
TEST(VandrelCoreProcessing, ChunkedBlocksMatchTheFrameLoop)
{
    using Setting = std::pair<int, double>;
    const std::vector<Setting> rows[] = {
        {{CVandrelCore::kDynRange, 80}, {CVandrelCore::kDynAttack, 1}, {CVandrelCore::kDynRelease, 20},
         {CVandrelCore::kDecimation, 1}, {CVandrelCore::kShiftAmount, 3}},
        {{CVandrelCore::kDynRange, 80}, {CVandrelCore::kDynAttack, 1}, {CVandrelCore::kDynRelease, 20},
         {CVandrelCore::kDynAttackShape, 40}, {CVandrelCore::kDynReleaseShape, -30}},
        {{CVandrelCore::kShapeMix, 70}, {CVandrelCore::kMix, 60}},
    };
    // Two loops cross the three rows with no oversampling and with two stages, six runs in all,
    // each on a fresh pair of cores so that no state passes from one run to another.
    for (const double oversample : {0.0, 2.0})
        for (const std::vector<Setting>& row : rows)
        {
            SCOPED_TRACE(::testing::Message() << oversample << " " << row.size());
            // Three main channels plus three side chain channels; 203 frames make the block odd.
            CoreFixture chunked(3, 44100.0, 203);
            CoreFixture framed(3, 44100.0, 203);
            for (CoreFixture* f : {&chunked, &framed})
            {
                f->harness.Set(CVandrelCore::kOversample, oversample);
                f->harness.Set(CVandrelCore::kXPosUp, 0.5);
                f->harness.Set(CVandrelCore::kYPosUp, 0.9);
                f->harness.Set(CVandrelCore::kDrive, 4);
                for (const auto& [index, value] : row)
                    f->harness.Set(index, value);
                f->harness.Run();
            }
            // Looks up the mix the row has set, or 100 if it sets none, so that setting it again
            // below starts a ramp without moving the value. The third row gives 60, the others
            // 100.
            double mix = 100;
            for (const auto& [index, value] : row)
                mix = index == CVandrelCore::kMix ? value : mix;
            for (unsigned block = 0; block < 4; ++block)
            {
                for (CoreFixture* f : {&chunked, &framed})
                {
                    // The generator is seeded again for each core, so both get the same noise.
                    // This relies on Fill asking for channels and frames in the same order both
                    // times.
                    std::mt19937 random(block);
                    std::uniform_real_distribution<float> value(-0.9f, 0.9f);
                    // The side chain switches every 50 frames: silent for frames 0 to 49, at 0.8
                    // for 50 to 99, and so on. Attack and release therefore both run inside one
                    // block of 203 frames.
                    f->harness.Fill(
                        [&](int c, int i) { return c < 3 ? value(random) : (i / 50 % 2 ? 0.8f : 0.0f); });
                }
                // Repeated for each block, because the ramp ends with the block and the next one
                // would otherwise take the chunked path as well.
                framed.harness.Set(CVandrelCore::kMix, mix);
                chunked.harness.Run();
                framed.harness.Run();
                for (int c = 0; c < 3; ++c)
                    for (int i = 0; i < 203; ++i)
                        ASSERT_EQ(chunked.harness.Out(c, i), framed.harness.Out(c, i))
                            << block << " " << c << " " << i;
            }
            // Equal samples do not prove equal envelopes where the curve hides a difference, so
            // the two meters are compared too.
            chunked.core.UpdateOutputs();
            framed.core.UpdateOutputs();
            for (int k = 0; k < 2; ++k)
                EXPECT_EQ(chunked.core.GetPrivateOutputParamsValues().GetValue(k),
                          framed.core.GetPrivateOutputParamsValues().GetValue(k));
        }
}

namespace
{
// `count` streams of `frames` frames interleaved in one buffer.
struct InterleavedStreams
{
    // The streams share one buffer, stream c with offset c and stride `count`. In the initialisers
    // and the body `count` is the parameter, so it does not matter that the member of that name is
    // declared last and set last.
    InterleavedStreams(int count, int frames) : buffer(static_cast<std::size_t>(count * (frames + 1))), count(count)
    {
        // With the room reserved, adding streams does not move those already made; the view then
        // gets the address of the finished array.
        streams.reserve(static_cast<std::size_t>(count));
        for (int c = 0; c < count; ++c)
            streams.emplace_back(buffer.data(), frames * count, c, count);
        view = std::make_unique<Morvo::Audio::DSP::CAudioStreams>(count, streams.data(), false);
    }
    // Must agree with the offset and stride given to the streams: with 4 channels, channel 2 of
    // frame 3 is element 3 × 4 + 2 = 14.
    float& At(int channel, int frame) { return buffer[static_cast<std::size_t>(frame * count + channel)]; }

    // The streams are built on the address of this storage, so it must not be resized after
    // construction.
    std::vector<float> buffer;
    std::vector<Morvo::Audio::DSP::CAudioStream> streams;
    // Owned here, while the harness block is given the bare pointer: the struct has to live
    // through the last Run that uses it.
    std::unique_ptr<Morvo::Audio::DSP::CAudioStreams> view;
    int count;
};
} // namespace

// Unit strides take the array loops of a chunk, other strides the indexed
// ones: interleaved streams must give the same samples, meters and
// histograms. Mono and stereo, plain, with the decimator, the phase shifter
// or oversampling.
TEST(VandrelCoreProcessing, InterleavedStreamsMatchSeparateOnes)
{
    // One setting per run, on top of the knees and the range set below, so a failure points at the
    // loop that setting selects.
    const std::pair<int, double> rows[] = {{CVandrelCore::kDrive, 4},
                                           {CVandrelCore::kDecimation, 2},
                                           {CVandrelCore::kShiftAmount, 3},
                                           {CVandrelCore::kOversample, 1}};
    constexpr int kFrames = 203;
    for (const int channels : {1, 2})
        for (const auto& [index, value] : rows)
        {
            SCOPED_TRACE(::testing::Message() << channels << " " << index);
            CoreFixture separate(channels, 44100.0, kFrames);
            CoreFixture strided(channels, 44100.0, kFrames);
            InterleavedStreams inputs(2 * channels, kFrames);
            InterleavedStreams outputs(channels, kFrames);
            for (CoreFixture* f : {&separate, &strided})
            {
                f->harness.Set(CVandrelCore::kXPosUp, 0.5);
                f->harness.Set(CVandrelCore::kYPosUp, 0.9);
                f->harness.Set(CVandrelCore::kDynRange, 50);
                f->harness.Set(index, value);
                // Settles the parameters while both cores still use the harness's own streams; the
                // strided core is switched to the interleaved ones afterwards.
                f->harness.Run();
            }
            strided.harness.block.inputs = inputs.view.get();
            strided.harness.block.outputs = outputs.view.get();
            for (unsigned block = 0; block < 3; ++block)
            {
                std::mt19937 random(block);
                std::uniform_real_distribution<float> noise(-0.9f, 0.9f);
                separate.harness.Fill([&](int, int) { return noise(random); });
                // Copies what the separate core will read, side chain channels included, since a
                // range of 50 % lets them shape the result.
                for (int c = 0; c < 2 * channels; ++c)
                    for (int i = 0; i < kFrames; ++i)
                        inputs.At(c, i) = separate.In(c, i);
                separate.harness.Run();
                strided.harness.Run();
                for (int c = 0; c < channels; ++c)
                    for (int i = 0; i < kFrames; ++i)
                        ASSERT_EQ(outputs.At(c, i), separate.harness.Out(c, i)) << block << " " << c << " " << i;
            }
            separate.core.UpdateOutputs();
            strided.core.UpdateOutputs();
            for (int k = 0; k < 2; ++k)
                EXPECT_EQ(strided.core.GetPrivateOutputParamsValues().GetValue(k),
                          separate.core.GetPrivateOutputParamsValues().GetValue(k));
            // The histograms are published to the curves by this call, after UpdateOutputs;
            // evaluating the curves earlier would compare old contents.
            separate.core.SyncOutputs();
            strided.core.SyncOutputs();
            for (const int curve : {CVandrelCore::kInputValues, CVandrelCore::kOutputValues})
                for (int bin = 0; bin <= 150; ++bin)
                {
                    // Walks 151 points from -1 to 1 in steps of 1/75: bin 0 is -1, bin 75 is 0 and
                    // bin 150 is 1.
                    const double x = bin / 75.0 - 1.0;
                    ASSERT_EQ(strided.core.GetOutputCurvesValues().GetValue(curve).Evaluate(x),
                              separate.core.GetOutputCurvesValues().GetValue(curve).Evaluate(x))
                        << curve << " " << bin;
                }
        }
}

// Below its lower knee the curve is the line yDown / (xDown × drive) · x,
// so a steady input shows the drive factor of every frame in the output.
TEST(VandrelCoreProcessing, DriveRampsByOneRatioPerFrame)
{
    CoreFixture f;
    f.harness.Set(CVandrelCore::kXPosDown, 0.5);
    f.harness.Set(CVandrelCore::kYPosDown, 0.25);
    f.harness.Run();
    // The input must stay below the lower knee to the very end of the ramp. At drive 11 the knee
    // has come down to 0.5 × 10^(-66/20), about 2.5e-4, still above 1e-4.
    f.harness.Fill([](int c, int) { return c < 2 ? 1e-4 : 0.0; });
    f.harness.Set(CVandrelCore::kDrive, 11);
    f.harness.Run();
    // Drive 0 to 11 over 512 frames: the factor falls by 66 / 512 dB a
    // frame; an arithmetic ramp would change the ratio from frame to frame.
    const double ratio = std::pow(10.0, 66.0 / 512.0 / 20.0);
    // The first frame still has the old drive: the slope is 0.25 / 0.5 = 0.5. One step of the ramp
    // would already raise it by 1.5 %, far outside the tolerance.
    EXPECT_NEAR(f.harness.Out(0, 0), 0.5e-4, 1e-10);
    // Frame 511 is 511 steps from the start, one short of the target, which the block sets when it
    // ends.
    for (int i = 1; i < 512; ++i)
        ASSERT_NEAR(f.harness.Out(0, i) / f.harness.Out(0, i - 1), ratio, 1e-6) << i;
}

// Values outside the ranges, and a NaN, go straight into the properties; the core has to bring
// them into range before they size or index anything.
TEST(VandrelCoreProcessing, BadValuesStayInsideStorage)
{
    CoreFixture f(2, 44100.0, 256);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    f.harness.Set(CVandrelCore::kOversample, 9);
    f.harness.Set(CVandrelCore::kShiftAmount, 1e6);
    f.harness.Set(CVandrelCore::kBitDepth, nan);
    f.harness.Set(CVandrelCore::kDecimation, -5);
    f.harness.Set(CVandrelCore::kAntiAlias, 1e9);
    // The ceiling meets the threshold at 0, so the span between them is empty and must not end in
    // a division that spoils the samples.
    f.harness.Set(CVandrelCore::kDynCeiling, 0);
    f.FillNoise(5);
    f.harness.Run();
    // The first block ramps to the new values, the second runs with them settled, so both paths
    // meet the bad settings.
    f.harness.Run();
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 256; ++i)
            ASSERT_TRUE(std::isfinite(f.harness.Out(c, i)));
    // An oversampling of 9 ends at 2 stages. A shift amount of 1e6 ends at 100, and with two
    // orders to a section that makes 50. A NaN bit depth gives the same value as 32 bits.
    EXPECT_EQ(f.core.GetOversampler().GetStageCount(), 2);
    EXPECT_EQ(f.core.GetPhaseShifter().sections.GetCount(), 50);
    EXPECT_EQ(f.core.GetTransferFunction().GetMaxValue(), -2147483648.0);
}

TEST(VandrelCoreProcessing, BitDepthSetsTheQuantisationStep)
{
    CoreFixture f;
    // Up to 31 bits the value is 2^(bits - 1): 16 gives 32768. For 32 the expected value is
    // negative, -2^31. Depths of 0 and 40 are held to 1 and 32 and give the values of those.
    const std::pair<double, double> cases[] = {{1, 1.0}, {2, 2.0}, {16, 32768.0}, {31, 1073741824.0},
                                               {32, -2147483648.0}, {0, 1.0}, {40, -2147483648.0}};
    for (const auto& [bits, maxValue] : cases)
    {
        f.harness.Set(CVandrelCore::kBitDepth, bits);
        // The transfer function takes the new depth when a block runs, so each case needs its own
        // Run before the value is read.
        f.harness.Run();
        EXPECT_EQ(f.core.GetTransferFunction().GetMaxValue(), maxValue) << bits;
    }
}

TEST(VandrelCoreProcessing, ShortBlockLeavesOutputsButCommits)
{
    CVandrelCore core(2);
    DspTests::CBlockHarness harness(core, 4, 44100.0, 64);
    // Three input streams where the core expects four. The unique_ptr keeps ownership; the block
    // borrows the pointer.
    std::unique_ptr<Morvo::Audio::DSP::CAudioStreams> fewer(Morvo::Audio::DSP::CreateAudioStreams(3, 64));
    harness.block.inputs = fewer.get();
    // A marker in the output: if it is still there after Run, the core has not written to the
    // stream.
    harness.outputs->Get(0).GetData()[0] = 0.25f;
    harness.Set(CVandrelCore::kDrive, 5);
    harness.Run();
    EXPECT_EQ(harness.Out(0, 0), 0.25f);
    // The drive still arrives, 5 × -6 = -30 dB, so a block that cannot be processed does not hold
    // back parameter changes.
    EXPECT_EQ(core.GetDerived(0)[CVandrelCore::kDrive], Morvo::Math::FunctionsLibrary::FromdB(-30.0));
}

TEST(VandrelCoreOutputs, DistLevelFollowsShapeMixWithoutAudio)
{
    CoreFixture f;
    f.harness.Set(CVandrelCore::kShapeMix, 40);
    f.harness.Run(); // commits; the block has samples, so clear the flag path
    f.harness.Set(CVandrelCore::kShapeMix, 30);
    // Hands over the new value without processing a block. With no range the amount equals the
    // shape mix, so the meter has to show 30, not the 40 left by the last samples.
    f.core.UpdateProperties(f.harness.variations.GetNextProperties());
    f.core.UpdateOutputs();
    EXPECT_NEAR(f.core.GetPrivateOutputParamsValues().GetValue(1), 30.0, 1e-9);
}

TEST(VandrelCoreOutputs, HistogramsAndReset)
{
    CoreFixture f;
    f.harness.Fill([](int c, int) { return c < 2 ? 0.5f : 0.0f; });
    f.harness.Run();
    f.core.UpdateOutputs();
    f.core.SyncOutputs();
    const auto& curves = f.core.GetOutputCurvesValues();
    // A constant signal puts all its counts into one bin, which the curve shows as 1.0, while the
    // bin at -0.5 stays empty. The side chain zeros must not be counted.
    EXPECT_EQ(curves.GetValue(CVandrelCore::kInputValues).Evaluate(0.5), 1.0);
    EXPECT_EQ(curves.GetValue(CVandrelCore::kInputValues).Evaluate(-0.5), 0.0);
    EXPECT_EQ(curves.GetValue(CVandrelCore::kOutputValues).Evaluate(0.5), 1.0);
    EXPECT_TRUE(f.core.GetOutputCurvesDirtyFlags().Get(CVandrelCore::kInputValues).IsDirty());
    // With default knees the response is the straight line y = x.
    EXPECT_DOUBLE_EQ(curves.GetValue(CVandrelCore::kResponse).Evaluate(0.3), 0.3);

    // The `curves` reference taken above stays in use: after the reset and a new sync it must read
    // the emptied histogram.
    f.core.Reset();
    f.core.UpdateOutputs();
    f.core.SyncOutputs();
    for (double x = -1.0; x <= 1.0; x += 0.01)
        ASSERT_EQ(curves.GetValue(CVandrelCore::kInputValues).Evaluate(x), 0.0) << x;
}

// The output histogram counts what the curve gave: the plain curve gives
// its input, a lower knee does not; a whole window after switching back, or
// after a reset, both read the same again.
TEST(VandrelCoreOutputs, OutputValuesFollowTheCurveAcrossSwitches)
{
    CoreFixture f;
    const auto& curves = f.core.GetOutputCurvesValues();
    // True if both histograms agree at all 151 points. It refreshes the curves itself, so it can
    // be called right after a run or a reset.
    const auto inputIsOutput = [&]
    {
        f.core.UpdateOutputs();
        f.core.SyncOutputs();
        for (int bin = 0; bin <= 150; ++bin)
        {
            const double x = bin / 75.0 - 1.0;
            if (curves.GetValue(CVandrelCore::kInputValues).Evaluate(x) !=
                curves.GetValue(CVandrelCore::kOutputValues).Evaluate(x))
                return false;
        }
        return true;
    };
    // Counts on through the whole test, so each block brings new noise instead of repeating one.
    unsigned seed = 0;
    const auto run = [&](int blocks)
    {
        for (int i = 0; i < blocks; ++i)
        {
            f.FillNoise(++seed);
            f.harness.Run();
        }
    };
    run(3);
    EXPECT_TRUE(inputIsOutput());
    // Halves positive values and so moves them to other bins of the output histogram.
    f.harness.Set(CVandrelCore::kYPosUp, 0.5);
    run(4);
    EXPECT_FALSE(inputIsOutput());
    f.harness.Set(CVandrelCore::kYPosUp, 1);
    // Four blocks are 2048 frames, about 46 ms, much less than the window of 0.2 s.
    run(4);
    EXPECT_FALSE(inputIsOutput()); // the window still holds shaped values
    run(18);                       // 0.2 s of the plain curve
    EXPECT_TRUE(inputIsOutput());
    f.harness.Set(CVandrelCore::kYPosUp, 0.5);
    run(2);
    f.core.Reset();
    // No block has run since the reset, so both histograms are empty and agree although the curve
    // is still the bent one; the next block makes them differ again.
    EXPECT_TRUE(inputIsOutput());
    run(1);
    EXPECT_FALSE(inputIsOutput());
}

TEST(VandrelCoreOutputs, CloneProcessesIndependently)
{
    CoreFixture f;
    f.harness.Set(CVandrelCore::kDrive, 6);
    f.harness.Set(CVandrelCore::kXPosUp, 0.5);
    f.harness.Set(CVandrelCore::kYPosUp, 0.9);
    f.harness.Run();
    // The clone is taken from a core that has already run, and the caller owns it.
    std::unique_ptr<Morvo::Audio::DSP::IFilter> clone(f.core.Clone());
    DspTests::CBlockHarness other(*clone, 4, 44100.0);
    // The new harness has properties of its own, so the settings are made again, and a first block
    // lets them settle as on the original.
    other.Set(CVandrelCore::kDrive, 6);
    other.Set(CVandrelCore::kXPosUp, 0.5);
    other.Set(CVandrelCore::kYPosUp, 0.9);
    other.Run();
    f.FillNoise(8);
    other.Fill([&](int c, int i) { return f.In(c, i); });
    f.harness.Run();
    other.Run();
    for (int i = 0; i < 512; ++i)
        ASSERT_EQ(other.Out(0, i), f.harness.Out(0, i));
    for (int i = 0; i < 512; ++i)
    {
        // Makes sure that the cores really shape the signal; two cores that merely pass it on
        // would also have matched above.
        if (std::fabs(f.In(0, i)) > 0.3f)
        {
            ASSERT_NE(f.harness.Out(0, i), f.In(0, i)) << i;
        }
    }
    // Different addresses show that the clone has a curve object of its own and does not share the
    // original's.
    EXPECT_NE(&clone->GetOutputCurvesValues().GetValue(CVandrelCore::kFullResponse),
              &f.core.GetOutputCurvesValues().GetValue(CVandrelCore::kFullResponse));
}

TEST(VandrelCoreAlignment, LatencyIsTheDelayOfTheBand)
{
    for (const int oversample : {0, 1, 2})
    {
        // Indexed by the number of stages: the latency reported, in samples at the outer rate.
        const int expected[] = {0, 2, 3};
        // The pure dry signal is measured as well: at mix 0 the output must be as late as the
        // reported latency says.
        for (const double mix : {100.0, 50.0, 0.0})
        {
            CoreFixture f;
            f.harness.Set(CVandrelCore::kOversample, oversample);
            f.harness.Set(CVandrelCore::kMix, mix);
            f.harness.Run();
            EXPECT_EQ(f.core.GetLatency(), expected[oversample]);
            // The delay of a steady sine, from its phase, within half a
            // sample of the latency from 100 Hz to 10 kHz; whole cycles in
            // the 4096 frames measured.
            for (const int cycles : {10, 93, 464, 929})
            {
                const double w = 2.0 * std::numbers::pi * cycles / 4096.0;
                const double frequency = 44100.0 * cycles / 4096.0;
                double re = 0.0;
                double im = 0.0;
                // Sixteen blocks with a continuous phase, because the sine is taken at start + i.
                // The first 4096 frames let filters and ramps settle, the second 4096 are
                // measured.
                for (long start = 0; start < 8192; start += 512)
                {
                    f.harness.Fill([&](int c, int i) { return c < 2 ? 0.5 * std::sin(w * double(start + i)) : 0.0; });
                    f.harness.Run();
                    for (int i = 0; i < 512 && start >= 4096; ++i)
                    {
                        // Correlates the output with sine and cosine. For an output sin(w (n - D))
                        // the sums are proportional to cos(w D) and -sin(w D), so -atan2(im, re) /
                        // w gives D.
                        re += f.harness.Out(0, i) * std::sin(w * double(start + i));
                        im += f.harness.Out(0, i) * std::cos(w * double(start + i));
                    }
                }
                // The phase gives the delay up to whole periods.
                const double period = 2.0 * std::numbers::pi / w;
                double delay = -std::atan2(im, re) / w;
                // With 929 cycles the period is 4.41 samples, so a delay of 3 first reads as
                // -1.41; round((3 + 1.41) / 4.41) = 1 period brings it back to 3.
                delay += period * std::round((expected[oversample] - delay) / period);
                EXPECT_NEAR(delay, expected[oversample], 0.5)
                    << oversample << " stages, mix " << mix << ", " << frequency << " Hz";
            }
        }
    }
}

// The dry signal goes through filters alike the wet one's: with the straight
// default curve, any mix is as flat as the oversampling filters themselves.
TEST(VandrelCoreAlignment, HalfMixIsFlatAcrossTheBand)
{
    for (const int oversample : {1, 2})
    {
        // The same oversampling at full mix shows what the filters alone do to the level, which
        // separates their own ripple from an error in the mix.
        CoreFixture reference;
        reference.harness.Set(CVandrelCore::kOversample, oversample);
        reference.harness.Run();
        CoreFixture half;
        half.harness.Set(CVandrelCore::kOversample, oversample);
        half.harness.Set(CVandrelCore::kMix, 50);
        half.harness.Run();
        for (const double frequency : {40.0, 1000.0, 5000.0, 6000.0, 10000.0, 16000.0, 18000.0})
        {
            // The high frequencies carry this test. If dry and wet were one sample apart, a half
            // mix would lose about 7.6 dB at 16 kHz but only 0.02 dB at 1 kHz.
            const double wet = reference.harness.MeasureGaindB(frequency, 44100.0);
            const double mixed = half.harness.MeasureGaindB(frequency, 44100.0);
            EXPECT_NEAR(mixed, wet, 0.1) << oversample << " stages, " << frequency << " Hz";
            EXPECT_NEAR(mixed, 0.0, 0.1) << oversample << " stages, " << frequency << " Hz";
        }
    }
}

// A ramp of the mix alone goes through the chunks, with each frame's mix as
// the frame loop steps it: the same samples, bit for bit. The reference
// also moves "Shift Freq" at no "Shift Amount", which sends it frame by
// frame without changing what it hears.
TEST(VandrelCoreProcessing, AMixRampInChunksMatchesTheFrameLoop)
{
    for (const double oversample : {0.0, 2.0})
    {
        SCOPED_TRACE(oversample);
        CoreFixture chunked(2, 44100.0, 203);
        CoreFixture framed(2, 44100.0, 203);
        for (CoreFixture* f : {&chunked, &framed})
        {
            f->harness.Set(CVandrelCore::kOversample, oversample);
            f->harness.Set(CVandrelCore::kDrive, 4);
            f->harness.Set(CVandrelCore::kMix, 80);
            f->harness.Run();
        }
        // Down, up, across full mix both ways, and steady.
        const double mixes[] = {40, 70, 100, 60, 60, 100};
        // From the settled 80 the ramps run to 40, 70, 100, 60, again 60, and 100, so each block
        // starts where the one before ended.
        for (unsigned block = 0; block < 6; ++block)
        {
            for (CoreFixture* f : {&chunked, &framed})
            {
                std::mt19937 random(block);
                std::uniform_real_distribution<float> value(-0.9f, 0.9f);
                f->harness.Fill([&](int c, int) { return c < 2 ? value(random) : 0.0f; });
                f->harness.Set(CVandrelCore::kMix, mixes[block]);
            }
            // Moves to a new frequency in each block, from 100 to 350 Hz, because a ramp lasts for
            // one block. Shift Amount stays at its default 0, so the frequency has nothing to act
            // on.
            framed.harness.Set(CVandrelCore::kShiftFreq, 100.0 + 50.0 * block);
            chunked.harness.Run();
            framed.harness.Run();
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 203; ++i)
                    ASSERT_EQ(chunked.harness.Out(c, i), framed.harness.Out(c, i)) << block << " " << c << " " << i;
        }
    }
}
