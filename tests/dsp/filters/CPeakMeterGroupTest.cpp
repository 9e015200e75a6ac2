#include "dsp/filters/CPeakMeterGroup.h"
#include "dsp/filters/CPeakMeter.h"
#include "dsp/processing/CProcessBlock.h"
#include "dsp/processing/CProcessSettings.h"
#include "dsp/properties/CFilterProperties.h"
#include "dsp/streams/CAudioStreams.h"
#include "dsp/streams/CAudioStreamsMap.h"
#include "dsp/streams/CScratchAudioStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

using namespace Morvo::Audio::DSP;
using Morvo::Audio::DSP::Filters::CPeakMeter;
using Morvo::Audio::DSP::Filters::CPeakMeterGroup;

namespace
{
// Attack, Hold, Release, Meter Hold, Hold Reset Speed, Clip Reset, Max Peak Reset.
using Params = std::vector<double>;

constexpr int kCapacity = 128;
// Frames shared for a whole block.
constexpr int kWhole = 1 << 20;

CPeakMeter::CSettings Channels(int count)
{
    CPeakMeter::CSettings settings;
    settings.channelsCount = count;
    return settings;
}

void Set(CPeakMeter& meter, const Params& values)
{
    CFilterProperties properties;
    properties.SetDefaults(meter);
    for (size_t i = 0; i < values.size(); ++i)
        properties.GetParamsValues().SetValue(static_cast<int>(i), values[i]);
    meter.UpdateProperties(properties);
}

// Meters in a group beside twins that meter each block at once, at 1 kHz.
// Nine channels: a full pass of lanes and part of a second.
class PeakMeterGroupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CProcessSettings settings;
        settings.maxBlockSize = kCapacity;
        for (int count : Layout())
        {
            grouped.push_back(std::make_unique<CPeakMeter>(Channels(count)));
            alone.push_back(std::make_unique<CPeakMeter>(Channels(count)));
            settings.inputsCount = count;
            grouped.back()->Initialize(1000.0, settings);
            alone.back()->Initialize(1000.0, settings);
            group.Join(*grouped.back());
        }
        group.Prepare(kCapacity);
        for (size_t i = 0; i < grouped.size(); ++i)
            SetBoth(static_cast<int>(i), params[i]);
    }

    // Blocks of every kind, each metered and compared: full blocks, blocks
    // of unequal lengths, one frame, silent blocks, a block larger than the
    // group holds, and zeros long enough for the levels to decay to the
    // smallest values; then frame by frame through the shortest release.
    virtual std::vector<int> Layout() const { return {2, 1, 2, 2, 2}; }

    void MeterBlocks()
    {
        struct Block
        {
            int frames;
            bool ragged;
            bool zeros;
            bool silent;
        };
        const Block blocks[] = {{kCapacity, false, false, false},
                                {100, true, false, false},
                                {1, false, false, false},
                                {kCapacity, false, false, true},
                                {kCapacity + 9, false, false, false},
                                {64, false, false, false},
                                {kCapacity, false, false, true},
                                {kCapacity, false, true, false},
                                {kCapacity, false, true, false},
                                {kCapacity, false, true, false},
                                {kCapacity, false, true, false},
                                {kCapacity, false, true, false},
                                {kCapacity, false, true, false},
                                {kCapacity, true, false, false}};
        int step = 0;
        for (int round = 0; round < 3; ++round)
            for (const Block& block : blocks)
            {
                Feed(block.frames, block.ragged, block.zeros, block.silent);
                group.Run();
                ExpectSame(step++);
            }
        Feed(kCapacity, false);
        for (int f = 0; f < 400; ++f)
        {
            Feed(1, false, true);
            group.Run();
            ExpectSame(step++);
        }
    }

    void SetBoth(int meter, const Params& values)
    {
        Set(*grouped[static_cast<size_t>(meter)], values);
        Set(*alone[static_cast<size_t>(meter)], values);
    }

    // The meter and its twin at another rate, their parameters kept.
    void SetRate(int meter, double rate)
    {
        CProcessSettings settings;
        settings.maxBlockSize = kCapacity;
        settings.resetProperties = false;
        for (CPeakMeter* m :
             {grouped[static_cast<size_t>(meter)].get(), alone[static_cast<size_t>(meter)].get()})
        {
            settings.inputsCount = m->GetPeakStates().GetChannelsCount();
            m->Initialize(rate, settings);
        }
    }

    // Every meter gets its own block of `frames` frames (fewer for some
    // when `ragged`) of noise with bursts above 1 and stretches of zeros,
    // or only zeros, flagged silent or not. A meter with a source takes
    // that meter's block (its first channel for all when folded), negated
    // for every other meter: equal magnitudes (not in a second channel of
    // its own). Interleaved meters read every other float of one buffer.
    void Feed(int frames, bool ragged, bool zeros = false, bool silent = false)
    {
        std::vector<std::unique_ptr<CAudioStreams>> made;
        std::vector<std::vector<float>> buffers;
        auto at = [](IAudioStream& stream, int f) -> float& { return stream.GetData()[f * stream.GetStride()]; };
        for (size_t i = 0; i < grouped.size(); ++i)
        {
            const int channels = grouped[i]->GetPeakStates().GetChannelsCount();
            const int n = ragged ? frames - static_cast<int>(i) * 7 : frames;
            std::unique_ptr<CAudioStreams> in(interleaved[i] ? Interleaved(channels, n, buffers)
                                                             : CreateAudioStreams(channels, n));
            const int source = sources[i];
            for (int c = 0; c < channels; ++c)
            {
                for (int f = 0; f < n; ++f)
                {
                    const double burst = (f / 16 + static_cast<int>(i)) % 5 == 0 ? 1.5 : 0.5;
                    const bool zero = zeros || silent || (f / 40) % 3 == 2;
                    float& x = at(in->Get(c), f);
                    x = zero ? 0.0f : static_cast<float>(burst * noise(random));
                    if (source >= 0 && f < sharedFrames[i] && !(c == 1 && ownSecond[i]))
                    {
                        CAudioStreams& from = *made[static_cast<size_t>(source)];
                        const int channel = folded[i] ? 0 : std::min(c, from.GetCount() - 1);
                        x = at(from.Get(channel), f) * (i % 2 == 0 ? 1.0f : -1.0f);
                    }
                }
                in->Get(c).SetSilent(silent);
            }
            CAudioStreams none;
            CProcessBlock block;
            block.inputs = in.get();
            block.outputs = &none;
            block.samplesCount = n;
            if (!skipped[i])
            {
                grouped[i]->Process(block);
                alone[i]->Process(block);
            }
            made.push_back(std::move(in));
        }
    }

    // Up to two channels of `frames` frames, two floats apart in a buffer
    // kept in `buffers`.
    static CAudioStreams* Interleaved(int channels, int frames, std::vector<std::vector<float>>& buffers)
    {
        std::vector<float>& buffer = buffers.emplace_back(static_cast<size_t>(std::max(frames, 0)) * 2, 0.0f);
        auto* streams = new CAudioStream[static_cast<size_t>(channels)];
        for (int c = 0; c < channels; ++c)
            streams[c].Set(buffer.data(), frames * 2, c, 2);
        return new CAudioStreams(channels, streams, true);
    }

    void ExpectSame(int step)
    {
        for (size_t i = 0; i < grouped.size(); ++i)
            for (int c = 0; c < grouped[i]->GetPeakStates().GetChannelsCount(); ++c)
            {
                const auto& p = grouped[i]->GetPeakStates().GetState(c);
                const auto& q = alone[i]->GetPeakStates().GetState(c);
                const auto& h = grouped[i]->GetHoldStates().GetState(c);
                const auto& g = alone[i]->GetHoldStates().GetState(c);
                EXPECT_EQ(std::bit_cast<uint64_t>(p.value), std::bit_cast<uint64_t>(q.value))
                    << step << " " << i << " " << c;
                EXPECT_EQ(std::bit_cast<uint64_t>(p.maximum), std::bit_cast<uint64_t>(q.maximum)) << step;
                EXPECT_EQ(p.holdCounter, q.holdCounter) << step;
                EXPECT_EQ(p.clipped, q.clipped) << step;
                EXPECT_EQ(std::bit_cast<uint64_t>(h.value), std::bit_cast<uint64_t>(g.value)) << step;
                EXPECT_EQ(h.holdCounter, g.holdCounter) << step;
                EXPECT_EQ(h.clipped, g.clipped) << step;
            }
    }

    // Attack, hold, a release that decays to the smallest values, a steady
    // indicator, and a peak hold that falls one decade a sample.
    const Params params[5] = {{0, 0, 400, 1500, 15, 0, 0},
                              {3, 2, 50, 10, 60, 0, 0},
                              {0, 0, 1, 0, 0, 0, 0},
                              {10, 5, 2, 3, 20000, 0, 0},
                              {0, 1, 0, 2, 30, 0, 0}};
    // Per meter an earlier meter whose blocks it takes (up to a frame);
    // -1 for its own.
    int sources[5] = {-1, -1, -1, -1, -1};
    int sharedFrames[5] = {kWhole, kWhole, kWhole, kWhole, kWhole};
    bool folded[5] = {};
    bool interleaved[5] = {};
    bool ownSecond[5] = {};
    // Meters whose blocks are left out, as when switched off.
    bool skipped[5] = {};
    CPeakMeterGroup group;
    std::vector<std::unique_ptr<CPeakMeter>> grouped;
    std::vector<std::unique_ptr<CPeakMeter>> alone;
    std::mt19937 random{7};
    std::uniform_real_distribution<double> noise{-1.0, 1.0};
};
} // namespace

TEST_F(PeakMeterGroupTest, GroupedMetersMatchMeteringEachBlockAtOnce)
{
    MeterBlocks();
}

// Levels without hold skip their counters; counters left running by an
// earlier hold length still count down first.
TEST_F(PeakMeterGroupTest, GroupedLevelsWithoutHoldMatchMeteringEachBlockAtOnce)
{
    Feed(kCapacity, false);
    group.Run();
    for (size_t i = 0; i < grouped.size(); ++i)
    {
        Params noHold = params[i];
        noHold[1] = 0.0;
        SetBoth(static_cast<int>(i), noHold);
    }
    MeterBlocks();
}

TEST_F(PeakMeterGroupTest, ParameterChangesResetsAndReadsMeterWhatWaitsFirst)
{
    Feed(kCapacity, false);
    // A new release and a clip and maximum reset apply after the block.
    SetBoth(0, {0, 0, 5, 1500, 15, 1, 1});
    Feed(kCapacity, true);
    grouped[2]->Reset();
    alone[2]->Reset();
    Feed(50, false);
    grouped[3]->UpdateOutputs();
    alone[3]->UpdateOutputs();
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(grouped[3]->GetPrivateOutputParamsValues().GetValue(k),
                  alone[3]->GetPrivateOutputParamsValues().GetValue(k));
    group.Run();
    ExpectSame(0);
}

TEST_F(PeakMeterGroupTest, CopyCatchesUpWithWhatWaitsInTheGroup)
{
    Feed(kCapacity, false);
    group.Run();
    Feed(90, true);
    const CPeakMeter copy(*grouped[4]);
    group.Run();
    for (int c = 0; c < 2; ++c)
    {
        EXPECT_EQ(copy.GetPeakStates().GetState(c).value, alone[4]->GetPeakStates().GetState(c).value);
        EXPECT_EQ(copy.GetPeakStates().GetState(c).maximum, alone[4]->GetPeakStates().GetState(c).maximum);
        EXPECT_EQ(copy.GetHoldStates().GetState(c).value, alone[4]->GetHoldStates().GetState(c).value);
        EXPECT_EQ(copy.GetHoldStates().GetState(c).holdCounter,
                  alone[4]->GetHoldStates().GetState(c).holdCounter);
    }
}

// Stereo meters on pairs of lanes, the mono one last, in a pass of its own.
class StereoPeakMeterGroupTest : public PeakMeterGroupTest
{
protected:
    std::vector<int> Layout() const override { return {2, 2, 2, 2, 1}; }
};

// Meters along a chain see equal magnitudes when what lies between them is
// bypassed: blocks kept once and lanes metered once must give each meter
// what it gets alone, also where the lanes part (own blocks, a reset, other
// settings, other lengths, a channel pair of one signal) and meet again.
TEST_F(StereoPeakMeterGroupTest, MetersOfEqualMagnitudesMatchMeteringEachBlockAtOnce)
{
    for (int i = 0; i < 5; ++i)
        SetBoth(i, params[0]);
    for (int i = 1; i < 5; ++i)
        sources[i] = 0;
    folded[3] = true;
    MeterBlocks();

    sources[3] = -1;
    Feed(kCapacity, false);
    sources[3] = 0;
    Feed(kCapacity, false);
    group.Run();
    ExpectSame(0);
    grouped[2]->Reset();
    alone[2]->Reset();
    Feed(kCapacity, false);
    // Blocks that part late.
    const int parting[] = {kCapacity - 3, 4, kCapacity - 1, 64};
    for (int i = 1; i < 5; ++i)
        sharedFrames[i] = parting[i - 1];
    Feed(kCapacity, false);
    Feed(kCapacity, false);
    group.Run();
    ExpectSame(0);
    for (int& frames : sharedFrames)
        frames = kWhole;

    // What waits in the group, read by a copy and mid-way.
    const CPeakMeter copy(*grouped[3]);
    EXPECT_EQ(copy.GetPeakStates().GetState(1).value, alone[3]->GetPeakStates().GetState(1).value);
    EXPECT_EQ(copy.GetHoldStates().GetState(1).value, alone[3]->GetHoldStates().GetState(1).value);
    grouped[1]->UpdateOutputs();
    Feed(kCapacity, false);
    group.Run();
    ExpectSame(1);

    SetBoth(4, params[1]);
    MeterBlocks();
    for (int i = 0; i < 5; ++i)
        SetBoth(i, {0, 0, 50, 200, 30, 0, 0});
    MeterBlocks();
}

// Equal blocks with other settings: every lane is metered on its own, the
// kept blocks copied into a second pass.
TEST_F(PeakMeterGroupTest, EqualBlocksOfOtherSettingsMatchMeteringEachBlockAtOnce)
{
    for (int i = 1; i < 5; ++i)
        sources[i] = i - 1;
    MeterBlocks();
}

// Blocks are compared by their magnitudes in wide steps where they lie in a
// row and one by one where they are interleaved: a block equal to another
// up to a frame in a full step, in a single vector or among the frames
// after it (up to its very last frame) must not be taken for it; a meter
// pair whose first channel equals a kept block and whose second does not
// keeps the second on its own.
TEST_F(StereoPeakMeterGroupTest, InterleavedAndPartingBlocksMatchMeteringEachBlockAtOnce)
{
    for (int i = 0; i < 5; ++i)
        SetBoth(i, params[0]);
    for (int i = 1; i < 5; ++i)
        sources[i] = 0;
    interleaved[1] = true;
    interleaved[4] = true;
    ownSecond[3] = true;
    MeterBlocks();

    // Frames 80 to 119 are zeros in every block: a block parting before
    // them differs only up to frame 79.
    struct Parting
    {
        int frames;
        int shared;
    };
    const Parting partings[] = {{kCapacity, kCapacity - 1}, {kCapacity, 64}, {64, 63}, {64, 17}, {90, 70}, {90, 79},
                                {79, 78},                   {77, 76},        {20, 16}, {5, 4},   {1, 0}};
    int step = 0;
    for (bool swap : {false, true})
    {
        interleaved[0] = swap;
        interleaved[1] = !swap;
        interleaved[2] = swap;
        for (const Parting& parting : partings)
        {
            for (int i = 1; i < 5; ++i)
                sharedFrames[i] = i == 2 ? kWhole : parting.shared;
            Feed(parting.frames, false);
            group.Run();
            ExpectSame(step++);
        }
    }
}

// Lanes metered once for equal blocks part where a meter's detector
// settings change between blocks (its parameters, the sample rate) and
// where a meter misses blocks; until then they start alike, so a share
// kept from before the change would give wrong levels.
TEST_F(StereoPeakMeterGroupTest, SharedLanesPartWhereSettingsOrMissedBlocksMakeThemDiffer)
{
    for (int i = 0; i < 5; ++i)
        SetBoth(i, params[0]);
    for (int i = 1; i < 5; ++i)
        sources[i] = 0;
    int step = 0;
    auto meter = [&](int blocks)
    {
        for (int k = 0; k < blocks; ++k)
        {
            Feed(k % 2 == 0 ? kCapacity : 64, false);
            group.Run();
            ExpectSame(step++);
        }
    };
    meter(3);
    // A new rate resets the meter's levels: all start from rest again.
    SetRate(2, 2000.0);
    for (int i = 0; i < 5; ++i)
    {
        grouped[static_cast<size_t>(i)]->Reset();
        alone[static_cast<size_t>(i)]->Reset();
    }
    meter(3);
    SetRate(2, 1000.0);
    SetBoth(3, params[3]);
    meter(3);
    SetBoth(3, params[0]);
    skipped[1] = true;
    meter(3);
    skipped[1] = false;
    meter(3);
}

// The group reuses the last block's shares while the lanes are stored as
// then; a change between blocks that touches one meter alone (its settings,
// a reset, a block too large for the group that it meters by itself while
// another misses it) must part its lanes from those they shared.
TEST_F(StereoPeakMeterGroupTest, KeptSharesPartWhereOneMeterChangesBetweenBlocks)
{
    for (int i = 0; i < 5; ++i)
        SetBoth(i, params[0]);
    for (int i = 1; i < 5; ++i)
        sources[i] = 0;
    int step = 0;
    auto meter = [&](int blocks, int frames)
    {
        for (int k = 0; k < blocks; ++k)
        {
            Feed(frames, false);
            group.Run();
            ExpectSame(step++);
        }
    };
    meter(2, kCapacity);
    SetBoth(3, params[1]);
    meter(2, kCapacity);
    SetBoth(3, params[0]);
    meter(2, 64);
    grouped[1]->Reset();
    alone[1]->Reset();
    meter(2, 64);
    skipped[2] = true;
    meter(1, kCapacity + 9);
    skipped[2] = false;
    meter(3, kCapacity);
}

// At the end of a block the group keeps a block whose lanes share as the
// last ones did, to meter several at once. Whatever reads or changes a
// meter in between (its outputs, a copy, parameters, a reset, a silent
// block that leaves low levels alone, a block too large for the group) must
// see what metering each block at once gives.
TEST_F(StereoPeakMeterGroupTest, BlocksKeptAtTheEndOfABlockMatchMeteringEachBlockAtOnce)
{
    for (int i = 0; i < 5; ++i)
        SetBoth(i, params[i % 2]);
    for (int i = 1; i < 5; ++i)
        sources[i] = i == 3 ? -1 : 0;
    int step = 0;
    auto meter = [&](int blocks, int frames, bool zeros = false, bool silent = false)
    {
        for (int k = 0; k < blocks; ++k)
        {
            Feed(frames, false, zeros, silent);
            group.EndBlock();
        }
    };
    auto check = [&]
    {
        group.Run();
        ExpectSame(step++);
    };
    meter(1, 64);
    check();
    meter(3, 64);
    check();
    meter(5, 32);
    for (int i : {0, 3})
    {
        grouped[static_cast<size_t>(i)]->UpdateOutputs();
        alone[static_cast<size_t>(i)]->UpdateOutputs();
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(grouped[static_cast<size_t>(i)]->GetPrivateOutputParamsValues().GetValue(k),
                      alone[static_cast<size_t>(i)]->GetPrivateOutputParamsValues().GetValue(k));
    }
    meter(2, 64);
    const CPeakMeter copy(*grouped[2]);
    check();
    for (int c = 0; c < 2; ++c)
    {
        EXPECT_EQ(copy.GetPeakStates().GetState(c).value, alone[2]->GetPeakStates().GetState(c).value);
        EXPECT_EQ(copy.GetHoldStates().GetState(c).value, alone[2]->GetHoldStates().GetState(c).value);
    }
    meter(3, 64);
    SetBoth(1, params[2]);
    meter(3, 64);
    grouped[4]->Reset();
    alone[4]->Reset();
    meter(3, 64);
    check();
    meter(3, 64);
    skipped[2] = true;
    meter(2, 64);
    skipped[2] = false;
    meter(2, 64);
    check();
    // Each from levels at rest: kept blocks, then one too large for the
    // group, or silence that passes only where the kept blocks left the
    // levels low.
    auto rest = [&]
    {
        meter(40, 64, true);
        check();
        meter(40, 64, true, true);
        check();
    };
    rest();
    meter(3, 64);
    meter(1, kCapacity + 9);
    check();
    rest();
    meter(3, 64);
    meter(2, 64, true, true);
    check();
}

// A grouped meter takes a loud stereo block straight to the group; it must
// end the silence count that silent blocks ran up, as metering alone does.
TEST_F(StereoPeakMeterGroupTest, LoudBlocksEndTheSilenceCountAsAlone)
{
    CAudioStreams none;
    CProcessBlock silence;
    silence.outputs = &none;
    silence.samplesCount = 64;
    for (int k = 0; k < 3; ++k)
        for (size_t i = 0; i < grouped.size(); ++i)
        {
            grouped[i]->ProcessSilence(silence);
            alone[i]->ProcessSilence(silence);
        }
    for (size_t i = 0; i < grouped.size(); ++i)
        ASSERT_EQ(grouped[i]->GetSilenceCounter(), 3 * 64);
    Feed(64, false);
    group.EndBlock();
    for (size_t i = 0; i < grouped.size(); ++i)
    {
        EXPECT_EQ(grouped[i]->GetSilenceCounter(), 0) << i;
        EXPECT_EQ(grouped[i]->GetSilenceCounter(), alone[i]->GetSilenceCounter()) << i;
    }
    group.Run();
    ExpectSame(0);
}

// Grouped meters take the logarithms of their levels from the group, where
// a meter of equal blocks took them before: every meter must publish what
// it publishes alone, block after block, for equal and unequal levels.
TEST_F(StereoPeakMeterGroupTest, PublishedLevelsMatchMeteringAlone)
{
    for (int i = 0; i < 5; ++i)
        SetBoth(i, params[0]);
    for (int i = 1; i < 5; ++i)
        sources[i] = i == 3 ? -1 : 0;
    for (int block = 0; block < 40; ++block)
    {
        Feed(block % 3 == 0 ? 64 : 1, false, block >= 30);
        group.EndBlock();
        for (size_t i = 0; i < grouped.size(); ++i)
        {
            grouped[i]->UpdateOutputs();
            alone[i]->UpdateOutputs();
            const auto& published = grouped[i]->GetPrivateOutputParamsValues();
            for (int k = 0; k < published.GetCount(); ++k)
                EXPECT_EQ(std::bit_cast<uint64_t>(published.GetValue(k)),
                          std::bit_cast<uint64_t>(alone[i]->GetPrivateOutputParamsValues().GetValue(k)))
                    << block << " " << i << " " << k;
        }
    }
}

// Grouped meters read the usual classes of streams and of their vector
// through those classes' own functions, known by their addresses; any other
// class, a stream moved to another address or a vector with too few
// streams must be read as metering alone reads it.
TEST_F(StereoPeakMeterGroupTest, StreamsOfEveryClassMatchMeteringAlone)
{
    for (int i = 0; i < 5; ++i)
        SetBoth(i, params[0]);
    std::unique_ptr<CAudioStreams> plain(CreateAudioStreams(4, kCapacity));
    CScratchAudioStream other[2];
    for (CScratchAudioStream& stream : other)
        stream.Resize(kCapacity);
    CAudioStreamsMap map;
    map.SetCount(2);
    CAudioStreams none;
    for (int block = 0; block < 24; ++block)
    {
        // Plain streams, then moved ones, one of another class, both of it.
        const int kind = block % 4;
        IAudioStream* streams[2] = {&plain->Get(kind == 1 ? 2 : 0), &plain->Get(kind == 1 ? 3 : 1)};
        if (kind >= 2)
            streams[1] = &other[1];
        if (kind == 3)
            streams[0] = &other[0];
        for (int c = 0; c < 2; ++c)
        {
            float* data = streams[c]->GetData();
            for (int f = 0; f < 64; ++f)
                data[f] = static_cast<float>(noise(random) * ((block + f / 8) % 3 == 0 ? 1.5 : 0.3));
            map.Set(c, streams[c]);
        }
        map.SetCount(block % 7 == 6 ? 1 : 2);
        CProcessBlock processed;
        processed.inputs = &map;
        processed.outputs = &none;
        processed.samplesCount = 64;
        for (size_t i = 0; i < grouped.size(); ++i)
        {
            grouped[i]->Process(processed);
            alone[i]->Process(processed);
        }
        group.EndBlock();
        if (block % 5 == 4)
        {
            group.Run();
            ExpectSame(block);
        }
    }
    group.Run();
    ExpectSame(24);
}
