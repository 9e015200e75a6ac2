/*
 * Checks how the bypass manager moves between a filter's wet signal and the dry input delayed by
 * the filter's latency. Most tests initialise a manager on a scripted filter or a gain, feed it
 * numbered or constant samples block by block and compare the output with values worked out by
 * hand. As the tests read it, state 2 is settled, state 1 is a running cross-fade, and state 0 is
 * the input fade that comes before the cross-fade when a fully bypassed filter is switched on.
 * Calling SetBypass before Initialize starts a manager settled in bypass, while calling it
 * afterwards starts a ramp unless the ramp step is zero.
 */
#include "dsp/processing/CFilterBypassManager.h"
#include "MidiBytesTarget.h"
#include "ScriptedFilter.h"
#include "dsp/filters/CGain.h"
#include "dsp/processing/CProcessBlock.h"
#include "dsp/processing/CProcessSettings.h"
#include "dsp/properties/CFilterProperties.h"
#include "dsp/streams/CAudioStreams.h"
#include "core/containers/TCollection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace Morvo::Audio::DSP;
using DspTests::ScriptedFilter;
using Morvo::Audio::MIDI::CMIDIEvent;
using Morvo::Audio::MIDI::IConstMIDIEvent;

namespace
{
// Gain change per frame for a ramp of `ms` milliseconds: 44100 Hz and 10 ms give 441 frames, so
// 1/441. The float 0.001f widened to double is not quite 0.001, and the results are compared
// exactly, so changing the constant's type could break the equality by a rounding.
float Step(double sampleRate, double ms)
{
    return static_cast<float>(1.0 / (sampleRate * ms * static_cast<double>(0.001f)));
}

// Runs `frames` frames of input(t) through the manager in blocks of
// `blockSize`, out of place, and returns output channel `channel`.
template <class Input>
std::vector<float> RunBlocks(CFilterBypassManager& manager, int inputs, int outputs, int frames,
                             int blockSize, Input input, int channel = 0, long start = 0)
{
    std::unique_ptr<CAudioStreams> in(CreateAudioStreams(inputs, blockSize));
    std::unique_ptr<CAudioStreams> out(CreateAudioStreams(outputs, blockSize));
    std::vector<float> result;
    // The last block is shorter when the size does not divide the length: 1200 frames in blocks of
    // 37 end with one of 16.
    for (int done = 0; done < frames; done += blockSize)
    {
        const int n = std::min(blockSize, frames - done);
        // The input sees absolute time, so a later call with `start` set to the frames already run
        // continues the same stream without a jump.
        for (int k = 0; k < inputs; ++k)
            for (int f = 0; f < n; ++f)
                in->Get(k).GetData()[f] = input(k, start + done + f);
        CProcessBlock block;
        block.inputs = in.get();
        block.outputs = out.get();
        block.samplesCount = n;
        manager.Process(block);
        for (int f = 0; f < n; ++f)
            result.push_back(out->Get(channel).GetConstData()[f]);
    }
    return result;
}

// One set-up and the step expected while the filter is on; switching to bypass must give the same
// step negated.
struct StepCase
{
    double sampleRate;
    double ms;
    int latency;
    float step;
};

} // namespace

TEST(CFilterBypassManagerTest, RampStepFollowsRateTimeAndLatency)
{
    // The ramp lasts for the longer of the ramp time and the latency: 64 frames are fewer than 441
    // and change nothing, while 1000 are more and give 1/1000. A zero ramp time or sample rate
    // gives a zero step.
    const StepCase cases[] = {
        {44100.0, 10.0, 0, Step(44100.0, 10.0)},
        {44100.0, 10.0, 64, Step(44100.0, 10.0)},
        {44100.0, 10.0, 1000, 1.0f / 1000.0f},
        {44100.0, 0.0, 64, 0.0f},
        {0.0, 10.0, 64, 0.0f},
    };
    for (const StepCase& c : cases)
    {
        ScriptedFilter filter(1, 1, c.latency);
        CFilterBypassManager manager;
        manager.Initialize(&filter, c.sampleRate, 512);
        manager.SetRampTime(c.ms);
        EXPECT_EQ(manager.GetStep(), c.step) << c.sampleRate << " " << c.ms << " " << c.latency;
        EXPECT_EQ(manager.GetState(), 2);
        manager.SetBypass(true);
        EXPECT_EQ(manager.GetStep(), -c.step);
        // With a zero step there is nothing to ramp through, so the manager stays settled instead
        // of entering the cross-fade.
        EXPECT_EQ(manager.GetState(), c.step == 0.0f ? 2 : 1);
    }
    EXPECT_FLOAT_EQ(Step(44100.0, 10.0), 1.0f / 441.0f);
}

// Holds a gain set to -20 dB, a factor of 0.1, behind a manager with a 10 ms ramp. With an input
// of constant 1.0 the output reads directly as the mix: 0.1 is fully wet and 1.0 fully dry.
class BypassedGainTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gain.Initialize(44100.0, CProcessSettings());
        CFilterProperties properties;
        properties.SetDefaults(gain);
        properties.GetParamsValues().SetValue(0, -20.0);
        gain.UpdateProperties(properties);
        manager.Initialize(&gain, 44100.0, 64);
        manager.SetRampTime(10.0);
    }

    // In place, constant 1.0 input, blocks of 64.
    std::vector<float> RunInPlace(int frames)
    {
        std::vector<float> result;
        for (int done = 0; done < frames; done += 64)
        {
            // Processing in place overwrites the input, so it has to be filled again before each
            // block.
            for (int f = 0; f < 64; ++f)
                io->Get(0).GetData()[f] = 1.0f;
            CProcessBlock block;
            block.inputs = io.get();
            block.outputs = io.get();
            block.samplesCount = 64;
            manager.Process(block);
            for (int f = 0; f < 64; ++f)
                result.push_back(io->Get(0).GetConstData()[f]);
        }
        return result;
    }

    // The manager keeps a pointer to the gain. Members are destroyed in reverse order, so
    // declaring the gain first keeps it alive for as long as the manager.
    Filters::CGain gain;
    CFilterBypassManager manager;
    std::unique_ptr<CAudioStreams> io{CreateAudioStreams(1, 64)};
};

TEST_F(BypassedGainTest, SwitchesBetweenWetAndDryOver441SamplesBothWays)
{
    const float wet = static_cast<float>(std::pow(10.0, -1.0));
    EXPECT_NEAR(RunInPlace(64).back(), wet, 1e-6);

    manager.SetBypass(true);
    std::vector<float> off = RunInPlace(1024);
    // Moving from 0.1 to 1.0 the mix may only rise; a dip would mean that a block started from the
    // wrong gain.
    for (size_t i = 1; i < off.size(); ++i)
        ASSERT_GE(off[i], off[i - 1]) << i;
    EXPECT_LT(off[439], 1.0f);
    EXPECT_FLOAT_EQ(off[441], 1.0f);
    EXPECT_EQ(manager.GetState(), 2);

    manager.SetBypass(false);
    std::vector<float> on = RunInPlace(1024);
    for (size_t i = 1; i < on.size(); ++i)
        ASSERT_LE(on[i], on[i - 1]) << i;
    // The input fade first (output still dry), then from the next block on
    // the cross-fade.
    EXPECT_FLOAT_EQ(on[447], 1.0f);
    // The input fade needs 441 frames and so ends inside the seventh block, which puts the start
    // of the cross-fade at frame 7 * 64 = 448. After 430 frames of it 11 are left, about 0.9 * 11
    // / 441 = 0.022 above the wet level.
    EXPECT_LT(on[449], 1.0f);
    EXPECT_GT(on[448 + 430], wet + 0.001f);
    EXPECT_NEAR(on[448 + 441], wet, 1e-6);
    EXPECT_EQ(manager.GetState(), 2);
    EXPECT_NEAR(on.back(), wet, 1e-6);
}

TEST_F(BypassedGainTest, ReversalMidRampContinuesFromTheGainReached)
{
    RunInPlace(64);
    manager.SetBypass(true);
    const std::vector<float> first = RunInPlace(192);
    // After 192 of 441 frames the gain is 1 - 192/441, about 0.565.
    const float reached = manager.GetGain();
    EXPECT_GT(reached, 0.5f);
    EXPECT_LT(reached, 0.6f);
    manager.SetBypass(false);
    // Switched on again before the ramp has ended, the filter goes straight back into the
    // cross-fade, without the input fade that a finished bypass needs. The way back takes 192
    // frames, which the 256 below cover.
    EXPECT_EQ(manager.GetState(), 1);
    EXPECT_GT(manager.GetStep(), 0.0f);
    const std::vector<float> back = RunInPlace(256);
    EXPECT_NEAR(back[0], first.back(), 0.01f);
    for (size_t i = 1; i < back.size(); ++i)
        ASSERT_LE(back[i], back[i - 1]) << i;
    EXPECT_NEAR(back.back(), 0.1f, 1e-6);
    EXPECT_EQ(manager.GetState(), 2);
}

TEST(CFilterBypassManagerTest, BypassedOutputIsTheInputDelayedByTheLatency)
{
    // One frame is far below the latency of 64, 37 does not divide it, and 512 is the initialised
    // maximum.
    for (int blockSize : {1, 37, 512})
    {
        ScriptedFilter filter(2, 2, 64);
        // With a factor of zero the filter contributes nothing, so whatever is heard comes from
        // the manager's delay lines.
        filter.factor = 0.0f;
        CFilterBypassManager manager;
        manager.SetBypass(true);
        manager.Initialize(&filter, 48000.0, 512);
        // Starting at 1 tells the first input frame from the zeros that precede it, and the offset
        // per channel shows up swapped channels. Channel 1 gives 1001 at output frame 64.
        const auto ramp = [](int k, long t)
        {
            return static_cast<float>(t + 1 + 1000 * k);
        };
        const std::vector<float> out = RunBlocks(manager, 2, 2, 1200, blockSize, ramp, 1);
        for (int t = 0; t < 1200; ++t)
            ASSERT_EQ(out[t], t < 64 ? 0.0f : ramp(1, t - 64)) << blockSize << " " << t;
    }
}

// A constant stream (stride 0), as an unplugged side chain is, is delayed as
// the same value on every frame.
TEST(CFilterBypassManagerTest, BypassedConstantInputIsDelayedLikeAnyOther)
{
    ScriptedFilter filter(1, 1, 16);
    CFilterBypassManager manager;
    manager.SetBypass(true);
    manager.Initialize(&filter, 48000.0, 64);
    float constant = 0.25f;
    CAudioStream in;
    in.Set(&constant, 40, 0, 0);
    CAudioStreams inputs(1, &in, false);
    std::unique_ptr<CAudioStreams> out(CreateAudioStreams(1, 40));
    std::vector<float> result;
    for (int b = 0; b < 3; ++b)
    {
        CProcessBlock block;
        block.inputs = &inputs;
        block.outputs = out.get();
        block.samplesCount = 40;
        manager.Process(block);
        for (int f = 0; f < 40; ++f)
            result.push_back(out->Get(0).GetConstData()[f]);
    }
    for (int t = 0; t < 120; ++t)
        ASSERT_EQ(result[t], t < 16 ? 0.0f : 0.25f) << t;
}

// While the filter is on, the lines keep only what a later block reads: a
// switch to the dry signal, at once or as the latency moves within its
// limit, must still hear the input delayed without a gap.
TEST(CFilterBypassManagerTest, SwitchingOffAfterALongRunOnHearsTheDelayedInput)
{
    class MovingLatency : public ScriptedFilter
    {
    public:
        // The filter reports 8 frames of latency but may go up to 24, so the lines have to hold
        // enough history for 24 even while 8 is in use.
        MovingLatency() : ScriptedFilter(2, 2, 8) { m_latencyLimit = 24; }
        void SetLatency(int latency) { m_latency = latency; }
    };
    const auto input = [](int k, long t)
    {
        return static_cast<float>(t + 1 + 1000 * k);
    };
    // The block sizes lie below, at and above the latency limit, and the later latencies stay,
    // shrink and grow to the limit.
    for (const int blockSize : {16, 24, 40})
        for (const int laterLatency : {8, 3, 24})
        {
            MovingLatency filter;
            filter.factor = 0.0f;
            CFilterBypassManager manager;
            manager.Initialize(&filter, 48000.0, 64);
            // Without a ramp the first frame after the switch is already fully dry, so a gap in
            // the history cannot hide under a fade.
            manager.SetRampTime(0.0);
            std::vector<float> out = RunBlocks(manager, 2, 2, 5 * blockSize, blockSize, input, 1);
            filter.SetLatency(laterLatency);
            manager.SetBypass(true);
            const long start = 5L * blockSize;
            const std::vector<float> dry = RunBlocks(manager, 2, 2, 2 * blockSize, blockSize, input, 1, start);
            // For blocks of 16 and a latency of 24 the switch comes at frame 80, and the first dry
            // frame is input frame 56, two blocks back.
            for (int f = 0; f < 2 * blockSize; ++f)
                ASSERT_EQ(dry[f], input(1, start + f - laterLatency))
                    << blockSize << " " << laterLatency << " " << f;
        }
}

// While the filter is on, only the lines of inputs the outputs hear are
// kept (a side chain after them is not): switched off, both outputs hear
// their own input delayed without a gap.
TEST(CFilterBypassManagerTest, SwitchingOffAFilterWithASideChainHearsTheMainInputsDelayed)
{
    const auto input = [](int k, long t)
    {
        return static_cast<float>(t + 1 + 1000 * k);
    };
    for (const int blockSize : {5, 16, 40})
    {
        ScriptedFilter filter(3, 2, 8);
        filter.factor = 0.0f;
        CFilterBypassManager manager;
        manager.Initialize(&filter, 48000.0, 64);
        manager.SetRampTime(0.0);
        RunBlocks(manager, 3, 2, 5 * blockSize, blockSize, input, 0);
        manager.SetBypass(true);
        const long start = 5L * blockSize;
        for (const int channel : {0, 1})
        {
            // A run returns one channel but moves the manager on by two blocks, so the check of
            // channel 1 starts that much later: with blocks of 16, channel 0 is read from frame 80
            // and channel 1 from frame 112.
            const std::vector<float> dry = RunBlocks(manager, 3, 2, 2 * blockSize, blockSize, input, channel,
                                                     start + (channel == 0 ? 0 : 2L * blockSize));
            const long from = start + (channel == 0 ? 0 : 2L * blockSize);
            for (int f = 0; f < 2 * blockSize; ++f)
                ASSERT_EQ(dry[f], input(channel, from + f - 8)) << blockSize << " " << channel << " " << f;
        }
    }
}

TEST(CFilterBypassManagerTest, BypassedOutputsTakeFirstInputsOrRepeatTheLast)
{
    // Input k is the constant 1 + k, so the value of an output names the input it was taken from.
    const auto input = [](int k, long)
    {
        return 1.0f + k;
    };
    ScriptedFilter three(3, 1);
    CFilterBypassManager manager;
    manager.SetBypass(true);
    manager.Initialize(&three, 48000.0, 64);
    EXPECT_EQ(RunBlocks(manager, 3, 2, 64, 64, input, 0).back(), 1.0f);
    EXPECT_EQ(RunBlocks(manager, 3, 2, 64, 64, input, 1).back(), 2.0f);

    ScriptedFilter one(1, 1);
    // The same manager is initialised again for a filter with another layout and stays bypassed.
    // Output 2 has no input of its own and repeats input 0.
    manager.Initialize(&one, 48000.0, 64);
    EXPECT_EQ(RunBlocks(manager, 1, 3, 64, 64, input, 2).back(), 1.0f);
}

// ProcessInPlace leaves out copying a dry signal onto itself; with a
// latency the delayed signal must still be written. Both runs go through
// every state: steady on, the switch off, steady off, the switch on.
TEST(CFilterBypassManagerTest, InPlaceRunMatchesTheGeneralPathInEveryState)
{
    for (int latency : {0, 8})
    {
        std::vector<float> outputs[2];
        for (bool inPlace : {false, true})
        {
            ScriptedFilter filter(2, 2, latency);
            filter.factor = 2.0f;
            CFilterBypassManager manager;
            manager.Initialize(&filter, 1000.0, 16);
            // 20 ms at 1000 Hz are 20 frames, so each ramp runs over a boundary between blocks of
            // 16. The switch off takes blocks 2 and 3; the switch on fades the input in blocks 7
            // and 8 and cross-fades in 9 and 10, which leaves block 11 steady.
            manager.SetRampTime(20.0);
            std::unique_ptr<CAudioStreams> io(CreateAudioStreams(2, 16));
            for (int b = 0; b < 12; ++b)
            {
                if (b == 2 || b == 7)
                    manager.SetBypass(b == 2);
                for (int k = 0; k < 2; ++k)
                    for (int f = 0; f < 16; ++f)
                        io->Get(k).GetData()[f] = static_cast<float>(16 * b + f + 100 * k);
                CProcessBlock block;
                block.inputs = io.get();
                block.outputs = io.get();
                block.samplesCount = 16;
                if (inPlace)
                    manager.ProcessInPlace(block);
                else
                    manager.Process(block);
                for (int k = 0; k < 2; ++k)
                    for (int f = 0; f < 16; ++f)
                        outputs[inPlace].push_back(io->Get(k).GetConstData()[f]);
            }
        }
        EXPECT_EQ(outputs[1], outputs[0]) << latency;
        // The run passed through the bypassed signal: plain input, delayed
        // by the latency.
        EXPECT_EQ(outputs[0][5 * 32 + 15], static_cast<float>(5 * 16 + 15 - latency)) << latency;
    }
}

TEST(CFilterBypassManagerTest, BlocksAboveTheMaximumGrowTheLines)
{
    ScriptedFilter filter(1, 1, 100);
    CFilterBypassManager manager;
    manager.SetBypass(true);
    manager.Initialize(&filter, 48000.0, 16);
    const auto ramp = [](int, long t)
    {
        return static_cast<float>(t + 1);
    };
    // Blocks of 500 frames far exceed the announced 16, and the delay of 100 must still hold
    // across their boundaries.
    const std::vector<float> out = RunBlocks(manager, 1, 1, 2000, 500, ramp);
    for (int t = 100; t < 2000; ++t)
        ASSERT_EQ(out[t], ramp(0, t - 100)) << t;
}

TEST(CFilterBypassManagerTest, BypassedMidiGoesStraightToTheTarget)
{
    ScriptedFilter filter(1, 1);
    CFilterBypassManager manager;
    manager.SetBypass(true);
    manager.Initialize(&filter, 48000.0, 64);
    CMIDIEvent events[2];
    events[0].GetData()[0] = 0x90;
    events[1].GetData()[0] = 0x80;
    const Morvo::CoreUtilities::TCollection<CMIDIEvent, IConstMIDIEvent> input(2, events);
    DspTests::MidiBytesTarget target;
    std::unique_ptr<CAudioStreams> streams(CreateAudioStreams(1, 64));
    CProcessBlock block;
    block.inputs = streams.get();
    block.outputs = streams.get();
    block.samplesCount = 64;
    block.midiInput = &input;
    block.midiOutput = &target;
    manager.Process(block);
    EXPECT_EQ(target.bytes, (std::vector<unsigned char>{0x90, 0x80}));
    // While bypassed, the filter gets a silent block in place of the live one, and the byte it
    // sends itself does not reach the target.
    ASSERT_EQ(filter.silentBlocks, 1);

    target.bytes.clear();
    manager.SetBypass(false);
    // Ends the ramp at once, so the next block runs with the filter fully on. The filter then
    // receives the input events itself, and the target hears only what the filter sends.
    manager.ResetRamp();
    manager.Process(block);
    ASSERT_FALSE(filter.blocks.empty());
    EXPECT_EQ(filter.blocks.back().midiInput, &input);
    EXPECT_EQ(target.bytes, (std::vector<unsigned char>{0xB0}));
}

TEST(CFilterBypassManagerTest, FilterHandlingBypassGetsEverythingUnchanged)
{
    ScriptedFilter filter(1, 1, 64);
    filter.handlesBypass = true;
    filter.factor = 2.0f;
    CFilterBypassManager manager;
    manager.Initialize(&filter, 48000.0, 64);
    manager.SetRampTime(10.0);
    manager.SetBypass(true);
    manager.SetBypass(false);
    manager.SetBypass(true);
    // The first false comes from the set-up, before the three switches. Afterwards the input of
    // 1.0 still comes out doubled and undelayed, since the filter and not the manager deals with
    // bypass.
    EXPECT_EQ(filter.bypassCalls, (std::vector<bool>{false, true, false, true}));
    const std::vector<float> out = RunBlocks(manager, 1, 1, 64, 64, [](int, long) { return 1.0f; });
    EXPECT_EQ(out.back(), 2.0f);
    ASSERT_EQ(filter.blocks.size(), 1u);
    EXPECT_EQ(filter.silentBlocks, 0);
}

TEST(CFilterBypassManagerTest, SilenceAdvancesTheLinesButNotAnInputFade)
{
    ScriptedFilter filter(1, 1, 8);
    filter.silenceResult = 1;
    CFilterBypassManager manager;
    manager.SetBypass(true);
    manager.Initialize(&filter, 44100.0, 64);
    manager.SetRampTime(10.0);
    RunBlocks(manager, 1, 1, 16, 16, [](int, long) { return 5.0f; });
    std::unique_ptr<CAudioStreams> out(CreateAudioStreams(1, 16));
    CProcessBlock block;
    // The inputs stay unset, as a silent block does not need them.
    block.outputs = out.get();
    block.samplesCount = 16;
    EXPECT_TRUE(manager.ProcessSilence(block));
    // The last 8 frames of the live block come out first, then silence.
    EXPECT_EQ(out->Get(0).GetConstData()[7], 5.0f);
    EXPECT_EQ(out->Get(0).GetConstData()[8], 0.0f);

    // Coming from a finished bypass, the filter waits in state 0 with a gain of zero. The silent
    // block must leave it there, so that the fade is still whole when live input arrives.
    manager.SetBypass(false);
    ASSERT_EQ(manager.GetState(), 0);
    manager.ProcessSilence(block);
    EXPECT_EQ(manager.GetState(), 0);
    EXPECT_EQ(manager.GetGain(), 0.0f);
}

TEST(CFilterBypassManagerTest, ZeroInputFilterUnderARampReadsSilence)
{
    ScriptedFilter filter(0, 1);
    filter.offset = 0.5f;
    CFilterBypassManager manager;
    manager.Initialize(&filter, 44100.0, 64);
    manager.SetRampTime(1.0);
    manager.SetBypass(true);
    std::unique_ptr<CAudioStreams> out(CreateAudioStreams(1, 64));
    CProcessBlock block;
    block.outputs = out.get();
    block.samplesCount = 64;
    // A 1 ms ramp is about 44 frames and fits in one block of 64. Switching on takes an input fade
    // and then a cross-fade, so four blocks are enough either way.
    for (int i = 0; i < 4; ++i)
        manager.Process(block);
    manager.SetBypass(false);
    for (int i = 0; i < 4; ++i)
        manager.Process(block);
    EXPECT_EQ(manager.GetState(), 2);
    EXPECT_EQ(out->Get(0).GetConstData()[63], 0.5f);
}

TEST(CFilterBypassManagerTest, CopySharesTheFilterAndKeepsTheDelayedSamples)
{
    ScriptedFilter filter(1, 1, 4);
    CFilterBypassManager manager;
    manager.SetBypass(true);
    manager.Initialize(&filter, 48000.0, 8);
    RunBlocks(manager, 1, 1, 8, 8, [](int, long t) { return static_cast<float>(t + 1); });
    CFilterBypassManager copy(manager);
    EXPECT_EQ(copy.GetFilter(), &filter);
    EXPECT_EQ(copy.GetLatency(), 4);
    // The original runs first. If the copy shared its delay lines, it would find them already
    // moved on; with lines of its own it also starts with 5, 6, 7, 8, the last four of the eight
    // frames fed.
    const std::vector<float> a = RunBlocks(manager, 1, 1, 8, 8, [](int, long) { return 0.0f; });
    const std::vector<float> b = RunBlocks(copy, 1, 1, 8, 8, [](int, long) { return 0.0f; });
    EXPECT_EQ(a, b);
    EXPECT_EQ(a[0], 5.0f);
    EXPECT_EQ(a[3], 8.0f);
}
