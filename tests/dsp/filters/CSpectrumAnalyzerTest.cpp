/*
 * Drives a spectrum analyser on two levels: as a whole filter fed blocks by a harness, and through
 * its nested analyser, whose powers, frames and counters are written and read directly. At filter
 * level a parameter set on the harness takes effect in the next run, and curves are read after an
 * update of the outputs followed by a sync. Many of the tests keep two or more instances with the
 * same history, send them silence by different routes (sample by sample, in runs, in one step,
 * asleep) and demand the same bits afterwards. Expected levels follow from a full-scale sine
 * reading half its amplitude, about -6.02 dB.
 */
#include "dsp/filters/CSpectrumAnalyzer.h"
#include "dsp/descriptions/IConstFilterProductInfo.h"
#include "dsp/io/CProcessInfo.h"
#include "dsp/processing/CFilterChain.h"
#include "dsp/properties/CFilterProperties.h"
#include "dsp/properties/CFilterPropertiesVariations.h"
#include "dsp/streams/CAudioStreams.h"
#include "dsp/streams/CEmptyStreams.h"
#include "filters/BlockHarness.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace Morvo::Audio::DSP;
using Filters::CSpectrumAnalyzer;

namespace
{
// Indices into the filter's parameter list, so the order must match the one the filter declares.
// The last test ties two facts to it: there are seven parameters, and the one at index 4, here
// kPeakReset, has the unit dB/s.
enum
{
    kPrecision,
    kSpeed,
    kAttack,
    kRelease,
    kPeakReset,
    kAbsThreshold,
    kRelThreshold
};
constexpr double kTwoPi = 6.283185307179586;

// The -120 dB given here comes out as the lower end of the curves' Y range. The analysers keep a
// floor of their own at -200 dB, which is why quiet bins are expected at -200 and not at this
// value.
CSpectrumAnalyzer::CSettings Settings(int channels, bool merge)
{
    CSpectrumAnalyzer::CSettings settings;
    settings.channelsCount = channels;
    settings.floor = -120.0;
    settings.mergeChannels = merge;
    settings.startOffset = 0.0;
    return settings;
}

// Feeds `blocks` blocks of per-channel sines at bin `bin` of a 2048 frame at
// 44.1 kHz (amplitude per channel), then refreshes and publishes.
void FeedBinSines(DspTests::CBlockHarness& host, IFilter& analyzer, int bin, double left, double right,
                  int blocks = 24)
{
    // The phase step puts a whole number of cycles in a 2048 frame, so the tone sits exactly on a
    // bin. Bin 100 is 100 * 44100 / 2048, about 2153.3 Hz. Another frame size or rate would move
    // the peak away from the index the callers read.
    const double w = kTwoPi * bin / 2048.0;
    // The sample number runs on across blocks, which keeps the sine continuous. Restarting it per
    // block would put phase jumps inside the frames and smear the peak over neighbouring bins.
    long n = 0;
    for (int b = 0; b < blocks; ++b, n += host.frames)
    {
        host.Fill([&](int c, int f) { return (c == 0 ? left : right) * std::sin(w * (n + f)); });
        host.Run();
    }
    // The update computes the tables and curves from the powers gathered so far, and the sync then
    // publishes the curves to readers, so the two are called in this order.
    analyzer.UpdateOutputs();
    analyzer.SyncOutputs();
}

// Reads the analyser's own table, not the published curve. The index is that of an analyser and
// not of a channel: with merged channels there is just index 0.
double InstantAt(const CSpectrumAnalyzer& analyzer, int index, int bin)
{
    return analyzer.GetAnalyzer(index).instant.GetSamples()[bin];
}

// A stand-alone analyser at 44.1 kHz, 2048-point frames, floor -200 dB.
CSpectrumAnalyzer::Analyzer PreparedAnalyzer()
{
    CSpectrumAnalyzer::Analyzer analyzer;
    analyzer.floor = -200.0;
    // The fourth argument is the release and the fifth the number of frames. With a release of 0
    // and one frame, powers written by hand or left by a tone are not held up by smoothing, which
    // keeps the expected decibels simple.
    analyzer.Setup(44100.0, 2048, 0.0, 0.0, 1, 22000.0);
    return analyzer;
}
} // namespace

TEST(CSpectrumAnalyzerTest, FrameSizeFramesAndBinsFollowRateAndParameters)
{
    struct Case
    {
        double sampleRate;
        double precision;
        double speed;
        int frameSize;
        int frames;
        int bins;
    };
    // At 44.1 kHz the sizes follow 2^(precision + 4): 7 gives 2048, 10 gives 16384 and 1 gives 32.
    // The size scales with the rate and lands on a power of two, so 96 kHz turns 2048 into 4096.
    // The two lowest rates both give 4, which pins the smallest frame. The frame count grows with
    // speed for long frames, 1, 4 and 7 at speeds 0, 100 and 200, while a 2048 frame at speed 100
    // still has one.
    const Case cases[] = {
        {44100.0, 7, 100, 2048, 1, 1023}, {96000.0, 7, 100, 4096, 1, -1}, {44100.0, 10, 0, 16384, 1, -1},
        {44100.0, 10, 100, 16384, 4, -1}, {44100.0, 10, 200, 16384, 7, -1}, {44100.0, 1, 100, 32, 1, -1},
        {1000.0, 1, 100, 4, 1, -1},       {100.0, 1, 100, 4, 1, -1},
    };
    for (const Case& c : cases)
    {
        CSpectrumAnalyzer analyzer(Settings(1, false));
        DspTests::CBlockHarness host(analyzer, 1, c.sampleRate, 256);
        host.Set(kPrecision, c.precision);
        host.Set(kSpeed, c.speed);
        // One run is needed before anything is read, since the parameters set above reach the
        // analyser with a block.
        host.Run();
        const auto& a = analyzer.GetAnalyzer(0);
        EXPECT_EQ(a.GetFrameSize(), c.frameSize) << c.sampleRate << " " << c.precision;
        EXPECT_EQ(a.frames.GetCount(), c.frames) << c.sampleRate << " " << c.precision << " " << c.speed;
        // A count of -1 marks cases whose number of bins is not checked. For a 2048 frame the
        // table has 1023 entries, indices 0 to 1022.
        if (c.bins > 0)
        {
            EXPECT_EQ(a.instant.GetCount(), c.bins);
        }
        // The input matters only in being non-zero. The check that follows guards the tiny
        // 4-sample frames and the huge ones alike against infinities or NaN reaching a table.
        host.Fill([](int, int f) { return std::sin(0.1 * f); });
        for (int b = 0; b < 8; ++b)
            host.Run();
        analyzer.UpdateOutputs();
        analyzer.SyncOutputs();
        for (int k = 0; k < a.instant.GetCount(); ++k)
            ASSERT_TRUE(std::isfinite(a.instant.GetSamples()[k])) << c.sampleRate << " bin " << k;
    }
}

// The filter's tail is its first analyser's, whatever set that analyser
// up: construction, initialisation at another rate, each setting that
// enters the tail, and a copy.
TEST(CSpectrumAnalyzerTest, TailIsTheFirstAnalysersThroughEverySetUp)
{
    CSpectrumAnalyzer analyzer(Settings(2, false));
    // The count is asserted before the comparison because the tail is read from analyser 0. The
    // check for a positive tail keeps two zeros from passing as equal.
    auto expectTail = [](const CSpectrumAnalyzer& a, const char* when)
    {
        ASSERT_GT(a.GetAnalyzersCount(), 0) << when;
        EXPECT_EQ(a.GetTailLength(), a.GetAnalyzer(0).GetTailLength()) << when;
        EXPECT_GT(a.GetTailLength(), 0) << when;
    };
    DspTests::CBlockHarness host(analyzer, 2, 44100.0);
    expectTail(analyzer, "initialised");
    // Kept from the default settings, to prove later that the changes moved the tail at all.
    const int before = analyzer.GetTailLength();
    const struct
    {
        int param;
        double value;
    } changes[] = {{kRelease, 3000.0}, {kPeakReset, 0.5}, {kPrecision, 9.0}, {kPeakReset, 40.0}};
    for (const auto& change : changes)
    {
        host.Set(change.param, change.value);
        host.Run();
        expectTail(analyzer, "changed");
    }
    // The equality in the helper would also hold for a tail that ignored its parameters, so this
    // shows that the settings really enter it.
    EXPECT_NE(analyzer.GetTailLength(), before);
    // Called on the filter directly and not through the harness, so the tail has to be refreshed
    // by the initialisation itself, with no block in between.
    analyzer.Initialize(96000.0, CProcessSettings());
    expectTail(analyzer, "new rate");
    // The clone comes back as a base pointer owned by the caller, hence the cast and the unique
    // pointer.
    std::unique_ptr<CSpectrumAnalyzer> copy(dynamic_cast<CSpectrumAnalyzer*>(analyzer.Clone()));
    expectTail(*copy, "copy");
    EXPECT_EQ(copy->GetTailLength(), analyzer.GetTailLength());
}

// A sine of amplitude 1 reads 20 * log10(0.5) = -6.02 dB at its bin. The other level tests build
// on the same factor of one half.
TEST(CSpectrumAnalyzerTest, BinCentredFullScaleSineReadsMinusSixDecibels)
{
    CSpectrumAnalyzer analyzer(Settings(1, false));
    DspTests::CBlockHarness host(analyzer, 1, 44100.0);
    FeedBinSines(host, analyzer, 100, 1.0, 1.0);
    EXPECT_NEAR(InstantAt(analyzer, 0, 100), -6.02, 0.05);
    // Quiet bins read the analysers' floor exactly.
    EXPECT_EQ(InstantAt(analyzer, 0, 900), -200.0);
    const auto& curve = analyzer.GetOutputCurvesValues().GetValue(0);
    // The curve is evaluated at a frequency, so the bin is turned into one: the 1023 entries have
    // 1022 steps between them and the last sits at the table's maximum, which puts entry 100 at
    // 100/1022 of it.
    EXPECT_NEAR(curve.Evaluate(analyzer.GetAnalyzer(0).instant.GetMax() * 100.0 / 1022.0), -6.02, 0.1);
    // Curve 0 is the instant spectrum and curve 1 the maximum. One refresh after new data has to
    // mark both, or a display would leave one of them stale.
    EXPECT_TRUE(analyzer.GetOutputCurvesDirtyFlags().Get(0).IsDirty());
    EXPECT_TRUE(analyzer.GetOutputCurvesDirtyFlags().Get(1).IsDirty());
}

TEST(CSpectrumAnalyzerTest, RelativeThresholdSitsBetweenFloorAndLoudestBin)
{
    auto analyzer = PreparedAnalyzer();
    // A factor of 0.5 puts the threshold halfway between the -200 dB floor and the loudest bin at
    // -20 dB, at -110 dB. Bin 20 at -100 dB is above it and keeps its value, while bin 30 at -120
    // dB is below and drops to the floor.
    analyzer.relativeThreshold = 0.5;
    analyzer.relativeThresholdOn = true;
    analyzer.power[10] = 1e-2f;   // -20 dB
    analyzer.power[20] = 1e-10f;  // -100 dB
    analyzer.power[30] = 1e-12f;  // -120 dB
    analyzer.UpdateTables();
    EXPECT_NEAR(analyzer.instant.GetSamples()[10], -20.0, 1e-5);
    EXPECT_NEAR(analyzer.instant.GetSamples()[20], -100.0, 1e-4);
    EXPECT_EQ(analyzer.instant.GetSamples()[30], -200.0);
}

TEST(CSpectrumAnalyzerTest, MaximumFallsAtThePeakResetRateNeverBelowTheInstant)
{
    for (double rate : {0.0, 60.0})
    {
        auto analyzer = PreparedAnalyzer();
        // The rate is held in decibels per sample. At 60 dB/s a skip of 44100 samples, one second
        // here, lowers the maximum by 60 dB, and a rate of 0 holds it for good.
        analyzer.fallRate = rate / 44100.0;
        analyzer.power[5] = 1.0f;
        analyzer.power[6] = 1.0f;
        // This first update records 0 dB as the maximum of both bins, since a power of 1 is 0 dB.
        // Without it there would be no peak to fall from when the powers are lowered below.
        analyzer.UpdateTables();
        analyzer.power[5] = 0.0f;
        analyzer.power[6] = 1e-3f; // -30 dB
        // Skipping passes time without altering the powers written by hand. The update that
        // follows turns the samples counted since the last one into the fall of the maximum.
        analyzer.Skip(44100);
        analyzer.UpdateTables();
        EXPECT_NEAR(analyzer.maximum.GetSamples()[5], rate == 0.0 ? 0.0 : -60.0, 1e-9) << rate;
        EXPECT_EQ(analyzer.instant.GetSamples()[5], -200.0);
        analyzer.Skip(44100);
        analyzer.UpdateTables();
        // After two seconds at 60 dB/s bin 6 would have fallen to -120 dB, but its instant value
        // is -30 dB and holds the maximum there.
        EXPECT_NEAR(analyzer.maximum.GetSamples()[6], rate == 0.0 ? 0.0 : -30.0, 1e-5) << rate;
    }
}

// Skipping zeroes only started frames, waits out the start of the others
// and wraps at the frame end, whatever the length skipped.
TEST(CSpectrumAnalyzerTest, SkipZeroesStartedFramesAndWrapsLikeSampleBySample)
{
    constexpr int kSize = 64;
    // The lengths cover a single sample, both sides of the wrap at 64, exactly one frame, and
    // several turns with a remainder: 150 is two frames and 22, 300 is four frames and 44.
    for (int count : {1, 10, 63, 64, 150, 300})
    {
        CSpectrumAnalyzer::Analyzer analyzer;
        analyzer.Setup(44100.0, kSize, 0.0, 0.0, 4, 22000.0);
        const int framesCount = analyzer.frames.GetCount();
        ASSERT_EQ(framesCount, 4);
        std::vector<std::vector<double>> buffers(framesCount, std::vector<double>(kSize));
        std::vector<int> positions(framesCount);
        for (int j = 0; j < framesCount; ++j)
        {
            auto& frame = analyzer.frames[j];
            // A negative position means that a frame has yet to start and counts up to 0. Frame 0
            // is put inside its buffer at 5, and the others are moved 7 further from their set-up
            // position so that the waits are not round numbers.
            frame.position = j == 0 ? 5 : frame.position - 7;
            // Values from 1 up leave no zero in the buffer, so a slot found at zero can only have
            // been cleared by the skip.
            for (int i = 0; i < kSize; ++i)
                frame.buffer[i] = i + 1.0;
            buffers[j].assign(frame.buffer.GetData(), frame.buffer.GetData() + kSize);
            positions[j] = frame.position;
            // The plain model of a skip: clear the slot if the frame has started, step on, wrap at
            // the end. From position 5, a count of 63 clears slots 5 to 63 and then 0 to 3, and
            // ends at (5 + 63) % 64 = 4.
            for (int i = 0; i < count; ++i)
            {
                if (positions[j] >= 0)
                    buffers[j][positions[j]] = 0.0;
                if (++positions[j] >= kSize)
                    positions[j] = 0;
            }
        }
        analyzer.Skip(count);
        for (int j = 0; j < framesCount; ++j)
        {
            EXPECT_EQ(analyzer.frames[j].position, positions[j]) << count << " " << j;
            for (int i = 0; i < kSize; ++i)
                ASSERT_EQ(analyzer.frames[j].buffer[i], buffers[j][i]) << count << " " << j << " " << i;
        }
    }
}

// Silence added in runs must leave the analyser as sample by sample zeros
// would: the same powers after every transform (left out for frames that
// held nothing but zeros, run for the others), positions, counters and
// flags, and the same spectrum from what follows. Frames start part-way,
// late, filled with a tone, or after a skip that zeroed them.
TEST(CSpectrumAnalyzerTest, AddedSilenceMatchesSampleBySampleZeros)
{
    constexpr int kSize = 64;
    struct Case
    {
        int framesCount;
        int skipped;
        std::vector<int> counts;
    };
    // Within a case the counts follow one another with no reset between them, so each run of
    // silence starts where the last one stopped. Together they stop short of, exactly at and just
    // past a frame's end, and a few span many frames at once.
    const Case cases[] = {
        {1, 0, {1, 10, 63, 64, 65}}, {1, 0, {300, 1000}}, {1, 100, {5, 200}},
        {3, 0, {20, 7, 150, 1}},     {4, 30, {64, 300}},  {4, 0, {1000}},
        // Long enough for every power to reach +0.
        {1, 0, {20000, 64, 130}},
    };
    for (const Case& c : cases)
    {
        CSpectrumAnalyzer::Analyzer bySample;
        bySample.Setup(44100.0, kSize, 100.0, 500.0, c.framesCount, 22000.0);
        ASSERT_EQ(bySample.frames.GetCount(), c.framesCount);
        // 150 samples are two frames of 64 and 22 more, so the silence begins in the middle of a
        // frame that still holds tone.
        for (int i = 0; i < 150; ++i)
            bySample.AddSample(static_cast<float>(0.5 * std::sin(0.3 * i)));
        // A skip of 100 exceeds the frame and can clear a single one entirely, while 30 leaves
        // part of the tone in the buffers. These are the two states that decide whether a later
        // transform may be left out.
        bySample.Skip(c.skipped);
        // Cleared before the copy is taken, so that the flag compared later tells what the silence
        // raised and not what the tone did.
        bySample.newData = false;
        CSpectrumAnalyzer::Analyzer inRuns = bySample;
        auto expectSame = [&](const char* when)
        {
            SCOPED_TRACE(when);
            ASSERT_EQ(inRuns.power.GetCount(), bySample.power.GetCount());
            // Bits are compared because +0 and -0 are equal as floats, yet later shortcuts depend
            // on the powers being exactly +0.
            for (int k = 0; k < bySample.power.GetCount(); ++k)
                ASSERT_EQ(std::bit_cast<uint32_t>(inRuns.power[k]), std::bit_cast<uint32_t>(bySample.power[k]))
                    << c.framesCount << " " << k;
            for (int j = 0; j < c.framesCount; ++j)
                EXPECT_EQ(inRuns.frames[j].position, bySample.frames[j].position) << j;
            EXPECT_EQ(inRuns.newData, bySample.newData);
            EXPECT_EQ(inRuns.samplesSinceUpdate, bySample.samplesSinceUpdate);
        };
        for (int count : c.counts)
        {
            for (int i = 0; i < count; ++i)
                bySample.AddSample(0.0f);
            inRuns.AddSilence(count);
            expectSame("silence");
        }
        // The helper does not compare the buffers themselves. A tone of 200 samples, over three
        // frames, runs them through further transforms, so a leftover difference in a buffer or
        // position would surface in the powers.
        for (int i = 0; i < 200; ++i)
        {
            const float x = static_cast<float>(0.25 * std::sin(0.7 * i));
            bySample.AddSample(x);
            inRuns.AddSample(x);
        }
        expectSame("tone after");
    }
}

// At rest (frames started on zeros, powers +0) silence is taken in one step
// rather than in runs; frames holding zeros skip in one step whatever the
// powers. Both must leave what the runs leave, for any count.
TEST(CSpectrumAnalyzerTest, SilenceAtRestInOneStepMatchesItInRuns)
{
    constexpr int kSize = 64;
    for (int framesCount : {1, 3, 4})
    {
        for (bool silentPowers : {true, false})
        {
            CSpectrumAnalyzer::Analyzer inRuns;
            // The release decides which state the silence ends in: a value of 1 lets the powers
            // reach +0, and 50000 keeps them above zero even though the frames hold nothing but
            // zeros.
            inRuns.Setup(44100.0, kSize, 10.0, silentPowers ? 1.0 : 50000.0, framesCount, 22000.0);
            for (int i = 0; i < 150; ++i)
                inRuns.AddSample(static_cast<float>(0.5 * std::sin(0.3 * i)));
            EXPECT_FALSE(inRuns.FramesHoldZeros());
            // A short release reaches +0 powers within the silence.
            inRuns.AddSilence(silentPowers ? 20000 : 3 * kSize);
            ASSERT_TRUE(inRuns.FramesHoldZeros()) << framesCount;
            // Being at rest takes both conditions, frames holding zeros and powers at +0. With the
            // long release just the first is met, and the two assertions keep the cases apart.
            ASSERT_EQ(inRuns.IsAtRest(), silentPowers) << framesCount;
            inRuns.newData = false;
            CSpectrumAnalyzer::Analyzer oneStep = inRuns;
            auto expectSame = [&](const char* when)
            {
                SCOPED_TRACE(when);
                for (int j = 0; j < framesCount; ++j)
                {
                    EXPECT_EQ(oneStep.frames[j].position, inRuns.frames[j].position) << framesCount << " " << j;
                    EXPECT_EQ(oneStep.frames[j].zerosInRow, inRuns.frames[j].zerosInRow) << j;
                }
                EXPECT_EQ(oneStep.newData, inRuns.newData) << framesCount;
                EXPECT_EQ(oneStep.samplesSinceUpdate, inRuns.samplesSinceUpdate) << framesCount;
                for (int k = 0; k < inRuns.power.GetCount(); ++k)
                    ASSERT_EQ(std::bit_cast<uint32_t>(oneStep.power[k]), std::bit_cast<uint32_t>(inRuns.power[k]));
            };
            for (int count : {1, 10, 63, 64, 65, 200, 1000})
            {
                // Adding silence in one step needs powers at +0, because an added frame end would
                // otherwise have to decay them. Skipping needs no more than zeros in the frames,
                // so it is tried in both states.
                if (silentPowers)
                {
                    inRuns.AddSilence(count);
                    oneStep.AddSilenceAtRest(count);
                    expectSame("added");
                    // Both flags are cleared so that the next comparison shows what the skip does
                    // to them, not what the added silence left.
                    inRuns.newData = oneStep.newData = false;
                }
                inRuns.Skip(count);
                oneStep.SkipAtRest(count);
                expectSame("skipped");
            }
            // Past the range of a block's count: the frames turn on, the
            // count since the update saturates.
            const int64_t huge = int64_t{3} * INT_MAX + 77;
            oneStep.SkipAtRest(huge);
            // The reference is computed and not stepped, and the modulo is valid because the
            // frames have started and their positions are not negative. The count is 10 modulo 64,
            // so a frame at 60 ends at 6. A count cut to 32 bits on the way would give another
            // result.
            for (int j = 0; j < framesCount; ++j)
                EXPECT_EQ(oneStep.frames[j].position, (inRuns.frames[j].position + huge) % kSize) << j;
            EXPECT_EQ(oneStep.samplesSinceUpdate, INT_MAX);
        }
    }
}

// A switched-off analyser at rest takes each silent block of its tail in one
// step, and past the tail settles, leaving the silence to whoever reads the
// analysers next. Either way they must end as the base's silent path leaves
// them block by block (silence added within the tail, skipped past it): at
// every refresh, in a copy, and through a tone after it.
TEST(CSpectrumAnalyzerTest, SilenceAtRestLeavesWhatTheSilentPathLeaves)
{
    constexpr int kFrames = 64;
    struct Case
    {
        bool merge;
        double precision;
        double speed;
        bool toneFirst;
    };
    // Precision 5 gives frames of 512 and one start, quick to come to rest. The last case has
    // 16384-sample frames in seven staggered starts, which puts the blocks of 64 far from any
    // frame end and makes the tail long.
    const Case cases[] = {{false, 5.0, 100.0, false}, {true, 5.0, 100.0, false}, {false, 5.0, 100.0, true},
                          {true, 5.0, 100.0, true},   {false, 10.0, 200.0, false}};
    // Compares the whole visible state: positions, runs of zeros, flag, sample count, powers and
    // both tables. Counts are asserted before the loops so that no index runs past the shorter
    // side.
    const auto expectSame = [](const CSpectrumAnalyzer::Analyzer& a, const CSpectrumAnalyzer::Analyzer& e,
                               const std::string& when)
    {
        SCOPED_TRACE(when);
        ASSERT_EQ(a.frames.GetCount(), e.frames.GetCount());
        for (int j = 0; j < e.frames.GetCount(); ++j)
        {
            ASSERT_EQ(a.frames[j].position, e.frames[j].position) << j;
            ASSERT_EQ(a.frames[j].zerosInRow, e.frames[j].zerosInRow) << j;
        }
        ASSERT_EQ(a.newData, e.newData);
        ASSERT_EQ(a.samplesSinceUpdate, e.samplesSinceUpdate);
        ASSERT_EQ(a.power.GetCount(), e.power.GetCount());
        for (int k = 0; k < e.power.GetCount(); ++k)
            ASSERT_EQ(std::bit_cast<uint32_t>(a.power[k]), std::bit_cast<uint32_t>(e.power[k])) << k;
        ASSERT_EQ(a.instant.GetCount(), e.instant.GetCount());
        for (int k = 0; k < e.instant.GetCount(); ++k)
        {
            ASSERT_EQ(std::bit_cast<uint64_t>(a.instant.GetSamples()[k]), std::bit_cast<uint64_t>(e.instant.GetSamples()[k]));
            ASSERT_EQ(std::bit_cast<uint64_t>(a.maximum.GetSamples()[k]), std::bit_cast<uint64_t>(e.maximum.GetSamples()[k]));
        }
    };
    for (const Case& c : cases)
    {
        const std::string label = std::string(c.merge ? "merged" : "apart") + " precision " +
                                  std::to_string(c.precision) + (c.toneFirst ? " after a tone" : "");
        SCOPED_TRACE(label);
        // The plain one goes through the base's silent path only.
        CSpectrumAnalyzer quick(Settings(2, c.merge));
        CSpectrumAnalyzer plain(Settings(2, c.merge));
        DspTests::CBlockHarness quickHost(quick, 2, 44100.0, kFrames);
        DspTests::CBlockHarness plainHost(plain, 2, 44100.0, kFrames);
        for (DspTests::CBlockHarness* host : {&quickHost, &plainHost})
        {
            host->Set(kPrecision, c.precision);
            host->Set(kSpeed, c.speed);
            host->Set(kRelease, 20.0);
            host->Set(kPeakReset, 30.0);
            host->Run();
            // Filled once and then run 40 times, so the block repeats. That makes 2560 samples,
            // five frames of 512, before the silence starts.
            host->Fill([&](int ch, int f) { return c.toneFirst ? (0.5 - 0.2 * ch) * std::sin(0.2 * f) : 0.0; });
            for (int b = 0; b < 40; ++b)
                host->Run();
        }
        // Copies taken before the silence serve as a third reference. They are stepped by hand
        // below, so an error common to both filters would still be noticed.
        std::vector<CSpectrumAnalyzer::Analyzer> model;
        for (int i = 0; i < quick.GetAnalyzersCount(); ++i)
            model.push_back(quick.GetAnalyzer(i));
        const int tail = quick.GetTailLength();
        // A tail of more than four frames leaves time for the buffers to fill with zeros while
        // silence is still being added, so that the one-step path can be reached within the tail.
        ASSERT_GT(tail, 4 * model[0].GetFrameSize());
        // The extra 300 blocks, 19200 samples, carry both filters well past the tail, where
        // silence is skipped.
        const int blocks = tail / kFrames + 300;
        int64_t counted = 0;
        for (int b = 0; b < blocks; ++b)
        {
            for (CSpectrumAnalyzer::Analyzer& m : model)
            {
                // The choice is made on the samples counted before the block: one that starts
                // within the tail is added whole, even if it ends beyond it. The return values
                // checked below follow the same rule.
                if (counted < tail)
                    m.AddSilence(kFrames);
                else
                    m.Skip(kFrames);
            }
            counted += kFrames;
            EXPECT_EQ(quick.ProcessSilence(quickHost.block), counted - kFrames < tail);
            // The qualified name bypasses the override, so this filter does not take the shortcuts
            // its twin does.
            EXPECT_EQ(plain.CBaseCoreDSPFilter::ProcessSilence(plainHost.block), counted - kFrames < tail);
            // State is read on every fifth block and on the last one only. Reading makes a settled
            // analyser catch up, so the gaps are what lets silence pile up unread.
            if (b % 5 != 4 && b != blocks - 1)
                continue;
            const std::string when = "block " + std::to_string(b);
            for (int i = 0; i < quick.GetAnalyzersCount(); ++i)
            {
                expectSame(quick.GetAnalyzer(i), model[static_cast<size_t>(i)], when + " quick");
                expectSame(plain.GetAnalyzer(i), model[static_cast<size_t>(i)], when + " plain");
            }
            for (CSpectrumAnalyzer* a : {&quick, &plain})
            {
                a->UpdateOutputs();
                a->SyncOutputs();
            }
            // Mirrors what a refresh of the filter does: tables are recomputed if a transform has
            // run since the last time, and the flag is cleared. Updating regardless would reset
            // the sample count at other moments than the filters do.
            for (CSpectrumAnalyzer::Analyzer& m : model)
                if (m.newData)
                {
                    m.newData = false;
                    m.UpdateTables();
                }
            for (int k = 0; k < 4; ++k)
            {
                // Two curves for each of two channels make four flags. They are cleared after the
                // comparison so that the next refresh has to raise them by itself.
                ASSERT_EQ(quick.GetOutputCurvesDirtyFlags().Get(k).IsDirty(),
                          plain.GetOutputCurvesDirtyFlags().Get(k).IsDirty())
                    << when << " curve " << k;
                quick.GetOutputCurvesDirtyFlags().Get(k).ClearDirty();
                plain.GetOutputCurvesDirtyFlags().Get(k).ClearDirty();
            }
        }
        EXPECT_EQ(quick.GetSilenceCounter(), counted);
        // A copy of a settled one carries the silence it left.
        quick.ProcessSilence(quickHost.block);
        plain.CBaseCoreDSPFilter::ProcessSilence(plainHost.block);
        // The models follow the extra block just given to both filters. Nothing has read the quick
        // one since, so it is cloned with that block possibly still owed, and the copy must
        // account for it.
        for (CSpectrumAnalyzer::Analyzer& m : model)
            m.Skip(kFrames);
        std::unique_ptr<CSpectrumAnalyzer> copy(dynamic_cast<CSpectrumAnalyzer*>(quick.Clone()));
        for (int i = 0; i < copy->GetAnalyzersCount(); ++i)
            expectSame(copy->GetAnalyzer(i), model[static_cast<size_t>(i)], "copy");
        // Switched on again: a tone shows alike.
        DspTests::CBlockHarness copyHost(*copy, 2, 44100.0, kFrames);
        for (int b = 0; b < 100; ++b)
        {
            for (DspTests::CBlockHarness* host : {&quickHost, &plainHost})
            {
                // The phase runs on over the blocks, and the channels differ in level so that
                // apart and merged analysis see different signals. From here the two filters are
                // compared with each other and no longer with the models.
                host->Fill([&](int ch, int f) { return (0.3 + 0.1 * ch) * std::sin(0.05 * (b * kFrames + f)); });
                host->Run();
            }
            quick.UpdateOutputs();
            plain.UpdateOutputs();
        }
        for (int i = 0; i < quick.GetAnalyzersCount(); ++i)
            expectSame(quick.GetAnalyzer(i), plain.GetAnalyzer(i), "tone after");
    }
}

// Settled in a chain, a switched-off analyser sleeps through the blocks
// and its silence count follows the chain's clock; switched on again it must
// show what one that stayed awake shows.
TEST(CSpectrumAnalyzerTest, ASettledAnalyserAsleepInAChainWakesAsOneAwake)
{
    constexpr int kFrames = 64;
    CSpectrumAnalyzer sleeper(Settings(2, true));
    CSpectrumAnalyzer awake(Settings(2, true));
    // One chain with all it needs to run. The block points at the streams and at times at the
    // variations of the same object, so a run must stay where it was built.
    struct CRun
    {
        CFilterChain chain{2};
        CFilterPropertiesVariations variations;
        std::unique_ptr<CAudioStreams> io{CreateAudioStreams(2, kFrames)};
        CProcessBlock block;
    };
    CRun runs[2];
    CSpectrumAnalyzer* const members[2] = {&sleeper, &awake};
    for (int r = 0; r < 2; ++r)
    {
        CRun& run = runs[r];
        run.chain.SetProcessInfo(CProcessInfo(2, 2));
        // The filters are locals declared before the runs, so they outlive the chains that refer
        // to them.
        run.chain.AddFilter(members[r], false);
        run.chain.MapParams(nullptr, nullptr);
        run.chain.AddEnableParam("On", false);
        CProcessSettings settings;
        settings.maxBlockSize = kFrames;
        run.chain.Initialize(44100.0, settings);
        run.chain.Reset();
        run.variations.SetupWithDefaults(run.chain, 1);
        run.variations.Commit();
        // Inputs and outputs are the same streams, which is why the samples are written anew
        // before every block below.
        run.block.inputs = run.io.get();
        run.block.outputs = run.io.get();
        run.block.samplesCount = kFrames;
    }
    // The enabling parameter comes right after the filter's own in the chain's numbering, so their
    // count is its index: 7, after 0 to 6.
    const int on = sleeper.GetParamsInfo().GetCount();
    bool settled = false;
    // Block 0 shortens the release, then both analysers stay off over silence until block 1900,
    // which switches them on together with a tone that lasts 100 blocks.
    for (int b = 0; b < 2000; ++b)
    {
        // A short release first, for a short tail.
        const int changed = b == 0 ? kRelease : b == 1900 ? on : -1;
        for (CRun& run : runs)
        {
            // Property variations every block keep the chain's members
            // awake.
            const bool varied = changed >= 0 || &run == &runs[1];
            for (int c = 0; c < 2; ++c)
                for (int f = 0; f < kFrames; ++f)
                    run.io->Get(c).GetData()[f] =
                        b >= 1900 ? static_cast<float>(0.4 * std::sin(0.07 * (b * kFrames + f) + c)) : 0.0f;
            if (changed >= 0)
            {
                run.variations.GetNextProperties().GetParamsValues().SetValue(changed, changed == on ? 1.0 : 20.0);
                // Setting the value is not enough: the flag tells the chain which parameter
                // changed.
                run.variations.GetNextProperties().GetDirtyFlags(kParamsKind).Get(changed).SetDirty();
            }
            if (varied)
            {
                run.variations.ComputeVariations(kFrames);
                run.block.propertiesVariations = &run.variations;
            }
            run.chain.Process(run.block);
            if (varied)
                run.variations.Commit();
            // Taken away after use so that the next block of the sleeping run carries no
            // variations. Left in place, they would keep its members awake and the two runs would
            // no longer differ.
            run.block.propertiesVariations = nullptr;
        }
        // Remembers whether the sleeper was ever ready to sleep. Without this the comparisons
        // could pass with both analysers awake throughout.
        settled = settled || sleeper.CanSleep();
        // Checks are sparse during the silence, since reading an analyser brings it up to date,
        // and become dense around block 1900, where waking could lose or repeat samples.
        if (b % 50 == 0 || b > 1890)
        {
            ASSERT_EQ(sleeper.GetSilenceCounter(), awake.GetSilenceCounter()) << b;
            const CSpectrumAnalyzer::Analyzer& s = sleeper.GetAnalyzer(0);
            const CSpectrumAnalyzer::Analyzer& a = awake.GetAnalyzer(0);
            ASSERT_EQ(s.frames[0].position, a.frames[0].position) << b;
            ASSERT_EQ(s.samplesSinceUpdate, a.samplesSinceUpdate) << b;
            ASSERT_EQ(s.newData, a.newData) << b;
            for (int k = 0; k < a.power.GetCount(); ++k)
                ASSERT_EQ(std::bit_cast<uint32_t>(s.power[k]), std::bit_cast<uint32_t>(a.power[k])) << b << " " << k;
        }
        if (b % 20 == 0)
            for (CRun& run : runs)
            {
                run.chain.UpdateOutputs();
                run.chain.SyncOutputs();
            }
    }
    EXPECT_TRUE(settled);
    // Equal powers might both be zero. A positive one in a bin shows that the tone did get through
    // after the switch.
    EXPECT_GT(sleeper.GetAnalyzer(0).power[40], 0.0f);
}

// Asleep, a settled analyser may have its parameters changed from outside
// the blocks and lose its settled state while the clock runs on: the frames
// it then counts asleep must still move as a visit each block would have
// moved them.
TEST(CSpectrumAnalyzerTest, SilenceCountedAsleepAfterAChangeIsNotLost)
{
    constexpr int kFrames = 64;
    CSpectrumAnalyzer sleeper(Settings(1, false));
    CSpectrumAnalyzer awake(Settings(1, false));
    DspTests::CBlockHarness sleeperHost(sleeper, 1, 44100.0, kFrames);
    DspTests::CBlockHarness awakeHost(awake, 1, 44100.0, kFrames);
    for (DspTests::CBlockHarness* host : {&sleeperHost, &awakeHost})
    {
        host->Set(kRelease, 20.0);
        host->Fill([](int, int f) { return 0.5 * std::sin(0.3 * f); });
        host->Run();
    }
    // Ten blocks past the tail, so that the analyser has settled by the time it is put to sleep.
    const int tailBlocks = sleeper.GetTailLength() / kFrames + 10;
    for (int b = 0; b < tailBlocks; ++b)
    {
        sleeper.ProcessSilence(sleeperHost.block);
        awake.ProcessSilence(awakeHost.block);
    }
    ASSERT_TRUE(sleeper.CanSleep());
    const auto clock = std::make_shared<CSleepClock>();
    // The clock is shared, and the analyser derives its silence from the distance between the
    // clock and the starting point given here, 0, instead of being called.
    sleeper.Sleep(clock, 0);
    // Advances the clock before any visit, as the clock counts the current block too. The awake
    // twin is visited every time, the sleeper when asked.
    auto pass = [&](int blocks, bool visit)
    {
        for (int b = 0; b < blocks; ++b)
        {
            clock->frames += kFrames;
            if (visit)
                sleeper.ProcessSilence(sleeperHost.block);
            awake.ProcessSilence(awakeHost.block);
        }
    };
    // 37 blocks, 2368 samples, pass unseen by the sleeper and are still owed when its properties
    // change.
    pass(37, false);
    // A new frame size restarts the frames: nothing to skip in one step.
    CFilterProperties changed;
    // Starts from the defaults, so the short release has to be set again or both analysers would
    // go back to the default one. Just the precision is marked as changed.
    changed.SetDefaults(sleeper);
    changed.GetParamsValues().SetValue(kRelease, 20.0);
    changed.GetParamsValues().SetValue(kPrecision, 5.0);
    changed.GetDirtyFlags(kParamsKind).Get(kPrecision).SetDirty();
    // Read before the change, because the counter on the clock is how a chain notices that a
    // member woke.
    const uint64_t wakes = clock->wakes;
    sleeper.UpdateProperties(changed);
    awake.UpdateProperties(changed);
    EXPECT_FALSE(sleeper.CanSleep());
    // The change woke it, as the chain learns from its clock: from here on
    // it is visited every block.
    EXPECT_FALSE(sleeper.IsAsleepOn(clock.get()));
    EXPECT_GT(clock->wakes, wakes);
    pass(101, true);
    ASSERT_EQ(sleeper.GetSilenceCounter(), awake.GetSilenceCounter());
    // Three more blocks are compared one at a time, so that an offset that a single check could
    // miss by chance shows up in positions, runs of zeros or the count.
    for (int b = 0; b < 3; ++b)
    {
        sleeper.ProcessSilence(sleeperHost.block);
        awake.ProcessSilence(awakeHost.block);
        const CSpectrumAnalyzer::Analyzer& s = sleeper.GetAnalyzer(0);
        const CSpectrumAnalyzer::Analyzer& a = awake.GetAnalyzer(0);
        ASSERT_EQ(s.GetFrameSize(), 512);
        for (int j = 0; j < a.frames.GetCount(); ++j)
        {
            EXPECT_EQ(s.frames[j].position, a.frames[j].position) << b << " " << j;
            EXPECT_EQ(s.frames[j].zerosInRow, a.frames[j].zerosInRow) << b << " " << j;
        }
        EXPECT_EQ(s.samplesSinceUpdate, a.samplesSinceUpdate) << b;
        EXPECT_EQ(s.newData, a.newData) << b;
    }
}

// Over silent powers the tables at the floor are left as they are: they
// must then hold what recomputing them would write, with the same count of
// samples since the update, through silence, a tone, its fall to rest and
// a new tone, whether the maximum falls, stays or (at a negative rate)
// rises.
TEST(CSpectrumAnalyzerTest, TablesLeftAtRestHoldWhatRecomputingWrites)
{
    // The three rates decide where the maximum goes: 0 holds it, 600 dB/s brings it down within
    // the silence, and -1 makes it rise even from the floor.
    for (double rate : {0.0, 600.0, -1.0})
    {
        SCOPED_TRACE(rate);
        auto analyzer = PreparedAnalyzer();
        analyzer.fallRate = rate / 44100.0;
        // The floor tables reported before any sample.
        analyzer.UpdateTables();
        // The ten silent steps before the first tone can be left alone at rates of 0 and above. At
        // 600 dB/s the fall from about -12 dB to -200 dB takes some 0.31 s, near 14 steps of 1024,
        // so the 29 silent steps between the tones and the 19 after them add more.
        int leftAlone = 0;
        for (int step = 0; step < 60; ++step)
        {
            if (step == 10 || step == 40)
                for (int i = 0; i < 4096; ++i)
                    analyzer.AddSample(static_cast<float>(0.5 * std::sin(0.3 * i)));
            else
                analyzer.AddSilence(1024);
            // The copy is taken before either update, so both start from the same powers, tables
            // and sample count. Passing false forces the full computation, while the plain call
            // may leave the tables and then returns false.
            CSpectrumAnalyzer::Analyzer full = analyzer;
            full.UpdateTables(false);
            if (!analyzer.UpdateTables())
                ++leftAlone;
            ASSERT_EQ(analyzer.samplesSinceUpdate, full.samplesSinceUpdate);
            for (const auto& [quick, recomputed] :
                 {std::pair{&analyzer.instant, &full.instant}, std::pair{&analyzer.maximum, &full.maximum}})
                for (int k = 0; k < recomputed->GetCount(); ++k)
                    ASSERT_EQ(std::bit_cast<uint64_t>(quick->GetSamples()[k]),
                              std::bit_cast<uint64_t>(recomputed->GetSamples()[k]))
                        << step << " " << k;
        }
        // A maximum that never falls stays off the floor after the tone; one
        // that rises leaves it at once.
        if (rate > 0.0)
            EXPECT_GT(leftAlone, 10 + 10);
        else
            EXPECT_EQ(leftAlone, rate == 0.0 ? 10 : 0);
    }
}

// Curves whose tables were left as they were are announced without a new
// copy: at every refresh they must still read what the analyser holds,
// through a tone, its fall to the floor, a while at rest and a new tone.
TEST(CSpectrumAnalyzerTest, CurvesReadTheTablesAtEveryRefreshThroughRest)
{
    CSpectrumAnalyzer analyzer(Settings(1, false));
    DspTests::CBlockHarness host(analyzer, 1, 44100.0, 1024);
    host.Set(kRelease, 10.0);
    host.Run();
    host.Set(kPeakReset, 600.0);
    host.Run();
    bool restedOnTheFloor = false;
    // Four blocks of tone, 36 of silence, then tone again. The silence lasts about 0.84 s, which
    // at 600 dB/s is a fall of some 500 dB, far more than is needed to reach the floor.
    for (int step = 0; step < 60; ++step)
    {
        const bool tone = step < 4 || step >= 40;
        host.Fill([&](int, int f) { return tone ? 0.5 * std::sin(0.3 * (step * 1024 + f)) : 0.0; });
        host.Run();
        analyzer.UpdateOutputs();
        analyzer.SyncOutputs();
        for (int k = 0; k < 2; ++k)
        {
            // A fresh function is built from the analyser's present table at every step, so a
            // published curve still holding an older copy would differ from it.
            CSpectrumAnalyzer::Function expected;
            const CSpectrumAnalyzer::Analyzer& source = analyzer.GetAnalyzer(0);
            expected.GetTable() = k == 0 ? source.instant : source.maximum;
            const auto& curve = analyzer.GetOutputCurvesValues().GetValue(k);
            for (double x = 0.0; x < 22000.0; x += 997.0)
                ASSERT_EQ(curve.Evaluate(x), expected.Evaluate(x)) << step << " " << k << " " << x;
        }
        // Step 39 is the last silent one. Finding the maximum at the floor there proves that the
        // test went through the rest it is about.
        if (step == 39)
            restedOnTheFloor = analyzer.GetOutputCurvesValues().GetValue(1).Evaluate(5000.0) == -200.0;
    }
    EXPECT_TRUE(restedOnTheFloor);
}

// Silence reaches the analyser as no storage or as one constant +0 and is
// added in runs; a constant -0 or any other value goes sample by sample.
// Either way the analyser must end as if the same values came in buffers.
TEST(CSpectrumAnalyzerTest, ConstantOrAbsentInputsAnalyseLikeBuffersOfTheirValues)
{
    constexpr int kFrames = 512;
    for (bool merge : {false, true})
        for (float value : {0.0f, -0.0f, 0.25f})
            for (bool silentCall : {false, true})
            {
                // A silent call stands for +0 input, so it is tried with that value alone.
                // Comparing bits tells -0 apart, which a comparison of floats would not.
                if (silentCall && std::bit_cast<uint32_t>(value) != 0u)
                    continue;
                CSpectrumAnalyzer constant(Settings(2, merge));
                CSpectrumAnalyzer buffered(Settings(2, merge));
                DspTests::CBlockHarness constantHost(constant, 2, 44100.0, kFrames);
                DspTests::CBlockHarness bufferedHost(buffered, 2, 44100.0, kFrames);
                // Three blocks of tone come first, so the constant input meets filled buffers and
                // powers that still have to decay.
                for (int b = 0; b < 3; ++b)
                    for (auto* host : {&constantHost, &bufferedHost})
                    {
                        host->Fill([&](int c, int f) { return 0.5 * std::sin(0.05 * (b * kFrames + f) + c); });
                        host->Run();
                    }
                CEmptyStreams steady(2, kFrames);
                // This single write stands for the whole of both channels: the buffered twin gets
                // the value in every sample of each, and the two must agree.
                steady.Get(0).GetData()[0] = value;
                constantHost.block.inputs = &steady;
                bufferedHost.Fill([&](int, int) { return value; });
                // Nine blocks are 4608 samples, more than two frames of 2048, so transforms run
                // both over a mixture of tone and constant and over the constant alone.
                for (int b = 0; b < 9; ++b)
                {
                    if (silentCall)
                        constant.ProcessSilence(constantHost.block);
                    else
                        constantHost.Run();
                    bufferedHost.Run();
                }
                const auto& a = constant.GetAnalyzer(0);
                const auto& e = buffered.GetAnalyzer(0);
                ASSERT_EQ(a.power.GetCount(), e.power.GetCount());
                for (int k = 0; k < e.power.GetCount(); ++k)
                    ASSERT_EQ(std::bit_cast<uint32_t>(a.power[k]), std::bit_cast<uint32_t>(e.power[k]))
                        << merge << " " << value << " " << silentCall << " " << k;
                EXPECT_EQ(a.frames[0].position, e.frames[0].position);
                EXPECT_EQ(a.samplesSinceUpdate, e.samplesSinceUpdate);
            }
}

TEST(CSpectrumAnalyzerTest, MergingShowsTheAverageOnEveryChannel)
{
    CSpectrumAnalyzer analyzer(Settings(2, true));
    ASSERT_EQ(analyzer.GetAnalyzersCount(), 1);
    DspTests::CBlockHarness host(analyzer, 2, 44100.0);
    FeedBinSines(host, analyzer, 200, 1.0, 0.5);
    // The average of amplitudes 1.0 and 0.5 is 0.75, and a sine reads half of that: 20 *
    // log10(0.375), about -8.52 dB.
    EXPECT_NEAR(InstantAt(analyzer, 0, 200), 20.0 * std::log10(0.75 * 0.5), 0.05);
    const auto& values = analyzer.GetOutputCurvesValues();
    // The addresses are compared, not the contents: with merging the second channel's two curves
    // are the very objects of the first. The flags below stay separate per curve, so all four have
    // to be raised.
    EXPECT_EQ(&values.GetValue(0), &values.GetValue(2));
    EXPECT_EQ(&values.GetValue(1), &values.GetValue(3));
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(analyzer.GetOutputCurvesDirtyFlags().Get(i).IsDirty()) << i;
    EXPECT_STREQ(analyzer.GetOutputCurvesInfo().Get(2).GetName(), "Instant Spectrum(2)");

    // One stream alone: the gain stays 1/N.
    CSpectrumAnalyzer single(Settings(2, true));
    DspTests::CBlockHarness oneStream(single, 1, 44100.0);
    FeedBinSines(oneStream, single, 200, 1.0, 1.0);
    // With one stream for two channels the sine is still halved by the averaging, then halved
    // again by the reading: 0.25, about -12.04 dB.
    EXPECT_NEAR(InstantAt(single, 0, 200), 20.0 * std::log10(0.5 * 0.5), 0.05);
}

TEST(CSpectrumAnalyzerTest, AnalysersAddedByInitialisationUseTheBlockFloor)
{
    CSpectrumAnalyzer analyzer(Settings(2, false));
    DspTests::CBlockHarness host(analyzer, 2, 44100.0);
    CProcessSettings mono;
    mono.inputsCount = 1;
    // Going down to one input drops the second analyser, so that the next call has to create one
    // after construction.
    analyzer.Initialize(44100.0, mono);
    ASSERT_EQ(analyzer.GetAnalyzersCount(), 1);
    analyzer.Initialize(44100.0, CProcessSettings());
    ASSERT_EQ(analyzer.GetAnalyzersCount(), 2);
    FeedBinSines(host, analyzer, 100, 1.0, 1.0);
    // The new analyser must start from the same -200 dB as the first and not from the -120 dB of
    // the settings, which belongs to the curves' range.
    EXPECT_EQ(analyzer.GetAnalyzer(1).floor, -200.0);
    EXPECT_EQ(InstantAt(analyzer, 1, 700), -200.0);
    EXPECT_NEAR(InstantAt(analyzer, 1, 100), -6.02, 0.05);
}

TEST(CSpectrumAnalyzerTest, ASkippedBlockStillAppliesItsNextProperties)
{
    CSpectrumAnalyzer analyzer(Settings(2, false));
    DspTests::CBlockHarness host(analyzer, 2, 44100.0, 64);
    std::unique_ptr<CAudioStreams> one(CreateAudioStreams(1, 64));
    // One stream where the filter expects two channels makes this a block it does not analyse. The
    // precision has to arrive all the same: 8 gives 2^12 = 4096.
    host.block.inputs = one.get();
    host.Set(kPrecision, 8.0);
    host.Run();
    EXPECT_EQ(analyzer.GetAnalyzer(0).GetFrameSize(), 4096);
}

TEST(CSpectrumAnalyzerTest, ResetKeepsTheTablesAndACopyOutlivesItsSource)
{
    auto source = std::make_unique<CSpectrumAnalyzer>(Settings(1, false));
    DspTests::CBlockHarness host(*source, 1, 44100.0);
    FeedBinSines(host, *source, 100, 1.0, 1.0);
    source->Reset();
    // The spectrum already computed survives the reset, so a display does not drop to the floor.
    EXPECT_NEAR(InstantAt(*source, 0, 100), -6.02, 0.05);

    std::unique_ptr<CSpectrumAnalyzer> copy(
        dynamic_cast<CSpectrumAnalyzer*>(source->Clone()));
    // The source goes before the copy is used, so anything the copy still shared with it would be
    // gone. The first harness refers to the destroyed filter and must not run after this.
    source.reset();
    DspTests::CBlockHarness copyHost(*copy, 1, 44100.0);
    FeedBinSines(copyHost, *copy, 300, 0.5, 0.5);
    // Half the amplitude reads 0.5 * 0.5 = 0.25, or -12.04 dB. Another bin than the source's is
    // used, so the value cannot be a leftover of the cloned table.
    EXPECT_NEAR(InstantAt(*copy, 0, 300), -12.04, 0.05);
    EXPECT_NEAR(copy->GetOutputCurvesValues().GetValue(0).Evaluate(0.0), -200.0, 1e-9);
}

TEST(CSpectrumAnalyzerTest, DescribesParametersCurvesAndProduct)
{
    CSpectrumAnalyzer::CSettings settings = Settings(1, false);
    // This minimum applies to the instant curve's frequency axis. The maximum curve is expected to
    // keep 10, as the checks on the two X ranges show.
    settings.minFrequency = 30.0;
    const CSpectrumAnalyzer analyzer(settings);
    ASSERT_EQ(analyzer.GetParamsInfo().GetCount(), 7);
    EXPECT_STREQ(analyzer.GetParamsInfo().Get(0).GetComment(), "Precision of the audio to frequencies transform.");
    EXPECT_STREQ(analyzer.GetParamsInfo().Get(4).GetUnit(), "dB/s");
    ASSERT_EQ(analyzer.GetOutputCurvesInfo().GetCount(), 2);
    EXPECT_STREQ(analyzer.GetOutputCurvesInfo().Get(0).GetName(), "Instant Spectrum");
    EXPECT_EQ(analyzer.GetOutputCurvesInfo().Get(0).GetXParamInfo().GetMin(), 30.0);
    EXPECT_EQ(analyzer.GetOutputCurvesInfo().Get(1).GetXParamInfo().GetMin(), 10.0);
    EXPECT_EQ(analyzer.GetOutputCurvesInfo().Get(1).GetYParamInfo().GetMin(), -120.0);
    // No outputs are declared, since the filter takes audio in and gives its results as curves.
    EXPECT_EQ(analyzer.GetProcessInfo().GetOutputs().GetCount(), 0);
    EXPECT_STREQ(analyzer.GetProductInfo().GetComment(), "Spectrum Analyzer");
}
