/*
 * Checks what a render call carries between the host's buffers and the effect: cleaned and limited
 * samples, the silence decision, the mapping of host channels and side chain to streams, MIDI,
 * transport and parameter events. A typical test picks an effect setup, creates an instance,
 * renders through SBuffers and reads what the effect saw through the static callback onBlock or
 * the static counters. The fake product scope is built before the host, so instances are created
 * under its setup. Tests that need a lock held elsewhere use a second thread and promises, so the
 * order of steps does not depend on timing.
 */
#include "RTASFakes.h"

#include "dsp/processing/CProcessBlock.h"
#include "dsp/processing/ITransportInfo.h"
#include "dsp/streams/IAudioStream.h"
#include "core/midi/CMIDIEvent.h"
#include "dsp/midi/IMIDITarget.h"
#include "dsp/midi/MIDIEvents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <future>
#include <limits>
#include <thread>
#include <vector>

using namespace RTASTests;
using Morvo::Audio::DSP::CProcessBlock;

namespace
{

constexpr int32_t kBlock = 64;

// Host buffers of one block: `inputs` and `outputs` channels.
struct SBuffers
{
    // Outputs start at 7, a value no test expects back, so a channel that render leaves untouched
    // cannot pass for silence or for a copy of the input.
    SBuffers(int inputs, int outputs, float value = 0.0f)
        : in(size_t(inputs), std::vector<float>(kBlock, value)), out(size_t(outputs), std::vector<float>(kBlock, 7.0f))
    {
        // The tables point into the vectors' own storage. Samples may be rewritten in place, but a
        // resize to more frames could leave the pointers dangling, and a copied SBuffers would
        // still point at the original's samples.
        for (auto& channel : in)
            inPointers.push_back(channel.data());
        for (auto& channel : out)
            outPointers.push_back(channel.data());
    }
    int32_t Render(const CKitHost& host, RTKInstance* instance)
    {
        return host.api->render(instance, inPointers.data(), int32_t(inPointers.size()), outPointers.data(),
                                int32_t(outPointers.size()), kBlock);
    }

    std::vector<std::vector<float>> in;
    std::vector<std::vector<float>> out;
    std::vector<const float*> inPointers;
    std::vector<float*> outPointers;
};

// What the effect saw of its input streams in the last block.
struct SSeen
{
    // A stride of 1 walks through the buffer; a stride of 0 repeats one sample for the whole
    // block.
    std::vector<int> strides;
    std::vector<float> firstSamples;
    // Stays -1 when the block has no MIDI input or no block was seen, which differs from an input
    // with 0 events.
    int midiEvents = -1;
    bool transport = false;
    bool midiTarget = false;
};

// The static callback keeps a reference to `seen`, so the object must stay alive for every render
// until the callback is replaced.
void Watch(SSeen& seen)
{
    CFakeRTASEffect::onBlock = [&seen](const CProcessBlock& block) {
        seen.strides.clear();
        seen.firstSamples.clear();
        for (int i = 0; i < block.inputs->GetCount(); ++i) {
            seen.strides.push_back(block.inputs->Get(i).GetStride());
            seen.firstSamples.push_back(block.inputs->Get(i).GetConstData()[0]);
        }
        seen.midiEvents = block.midiInput ? block.midiInput->GetCount() : -1;
        seen.transport = block.transportInfo != nullptr;
        seen.midiTarget = block.midiOutput != nullptr;
    };
}

} // namespace

TEST(EffectProcessRenderTest, SilenceIsJudgedAtOneTenBillionth)
{
    CFakeProductScope fake({});
    CKitHost host;
    RTKInstance* instance = host.Create(1);
    ASSERT_NE(instance, nullptr);
    struct SCase
    {
        float sample;
        bool silent;
    };
    // The float nearest 1e-10 lies just above it, as a double.
    for (const SCase c : {SCase{0.0f, true}, SCase{9e-11f, true}, SCase{-9e-11f, true}, SCase{1e-10f, false},
                          SCase{2e-10f, false}}) {
        SBuffers buffers(2, 2);
        // The sample sits in the last frame of the second channel, so a silence test that stops
        // early or looks at one channel misses it.
        buffers.in[1][kBlock - 1] = c.sample;
        // The counters are static and keep counting from case to case, so each case compares
        // differences. A block adds to exactly one of the two.
        const int silentBefore = CFakeRTASEffect::silentBlocks;
        const int processedBefore = CFakeRTASEffect::processed;
        ASSERT_EQ(buffers.Render(host, instance), RTK_OK);
        EXPECT_EQ(CFakeRTASEffect::silentBlocks - silentBefore, c.silent ? 1 : 0) << c.sample;
        EXPECT_EQ(CFakeRTASEffect::processed - processedBefore, c.silent ? 0 : 1) << c.sample;
    }
}

// Samples beyond ±1000 (+60 dBFS) are held to it, side chain too.
TEST(EffectProcessRenderTest, NonFiniteInputReachesTheEffectAsZeroAndHugeInputAsTheLimit)
{
    SFakeEffectSetup setup;
    // Two stereo input buses and one stereo output bus: the effect reads four input streams, the
    // last two of them from the side chain.
    setup.processInfo = MakeProcessInfo({Buses({2, 2}, {2})});
    CFakeProductScope fake(setup);
    CKitHost host;
    RTKInstanceConfig config = CKitHost::Config();
    config.sideChain = 1;
    RTKInstance* instance = host.Create(1, config);
    ASSERT_NE(instance, nullptr);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<std::vector<float>> seen;
    CFakeRTASEffect::onBlock = [&seen](const CProcessBlock& block) {
        seen.clear();
        for (int i = 0; i < block.inputs->GetCount(); ++i) {
            const auto& stream = block.inputs->Get(i);
            std::vector<float> samples;
            // Stepping by the stride reads a stride of 0 correctly too: each frame then gives the
            // same sample.
            for (int f = 0; f < kBlock; ++f)
                samples.push_back(stream.GetConstData()[f * stream.GetStride()]);
            seen.push_back(samples);
        }
    };
    struct SCase
    {
        float left, right, side;
    };
    for (const SCase c : {SCase{nan, 0.5f, 0.25f}, SCase{0.5f, -inf, 0.25f}, SCase{0.5f, 0.5f, inf},
                          SCase{-nan, inf, -inf}, SCase{1e30f, 0.5f, 0.25f}, SCase{0.5f, -1e10f, 0.25f},
                          SCase{0.5f, 0.5f, 1001.0f}, SCase{1000.0f, -1000.0f, -3e38f}}) {
        // Three host channels: left, right and the side chain. The 0.5 fill keeps the block from
        // being silent whatever value a case puts in.
        SBuffers buffers(3, 2, 0.5f);
        buffers.in[0][3] = c.left;
        buffers.in[1][kBlock - 1] = c.right;
        buffers.in[2][0] = c.side;
        // Kept for two checks: what the effect should have read, and that the host's memory is
        // unchanged. The second compares bytes, because a NaN never equals itself.
        const std::vector<std::vector<float>> given = buffers.in;
        // Emptied so that a block that never reaches the callback fails the size check instead of
        // passing on the previous case's samples.
        seen.clear();
        ASSERT_EQ(buffers.Render(host, instance), RTK_OK);
        ASSERT_EQ(seen.size(), 4u);
        for (size_t i = 0; i < seen.size(); ++i)
            for (int f = 0; f < kBlock; ++f) {
                // Streams 0 and 1 read channels 0 and 1; streams 2 and 3 both read channel 2, the
                // side chain.
                const float sent = given[std::min<size_t>(i, 2)][size_t(f)];
                // Finite values are clamped and the rest become 0: 1001 arrives as 1000, -3e38 as
                // -1000, but an infinity as 0 and not as the limit. 1000 itself passes unchanged.
                EXPECT_EQ(seen[i][size_t(f)], std::isfinite(sent) ? std::clamp(sent, -1000.0f, 1000.0f) : 0.0f)
                    << "stream " << i << " frame " << f;
            }
        // The host's own buffers are left as they were.
        for (size_t i = 0; i < given.size(); ++i)
            EXPECT_EQ(std::memcmp(buffers.in[i].data(), given[i].data(), kBlock * sizeof(float)), 0);
    }
    // A block that is nothing but NaN is silence.
    SBuffers buffers(3, 2, nan);
    const int silentBefore = CFakeRTASEffect::silentBlocks;
    ASSERT_EQ(buffers.Render(host, instance), RTK_OK);
    EXPECT_EQ(CFakeRTASEffect::silentBlocks, silentBefore + 1);
    // The callback refers to the local `seen`, which ends with this test.
    CFakeRTASEffect::onBlock = nullptr;
}

TEST(EffectProcessRenderTest, AStereoEffectOnAMonoTrackHearsSilenceOnItsSecondInput)
{
    CFakeProductScope fake({});
    CKitHost host;
    RTKInstanceConfig config = CKitHost::Config();
    // One host input for an effect with two, so the second stream has no host buffer behind it.
    config.hostInputs = 1;
    RTKInstance* instance = host.Create(1, config);
    ASSERT_NE(instance, nullptr);
    SSeen seen;
    Watch(seen);
    SBuffers buffers(1, 2, 0.5f);
    ASSERT_EQ(buffers.Render(host, instance), RTK_OK);
    // The missing channel is a single zero sample read with stride 0, not a second copy of the
    // mono input.
    EXPECT_EQ(seen.strides, (std::vector<int>{1, 0}));
    EXPECT_EQ(seen.firstSamples, (std::vector<float>{0.5f, 0.0f}));
}

TEST(EffectProcessRenderTest, ASideChainFeedsEveryChannelOfItsBus)
{
    SFakeEffectSetup setup;
    setup.processInfo = MakeProcessInfo({Buses({2, 2}, {2})});
    CFakeProductScope fake(setup);
    CKitHost host;
    for (const int32_t plugged : {1, 2}) {
        RTKInstanceConfig config = CKitHost::Config();
        // 1 plugs the side chain in and 2 leaves it unplugged, while the host passes the same
        // three buffers in both rounds.
        config.sideChain = plugged;
        RTKInstance* instance = host.Create(1, config);
        ASSERT_NE(instance, nullptr);
        SSeen seen;
        Watch(seen);
        // Silent main inputs, a loud side chain.
        SBuffers buffers(3, 2);
        buffers.in[2].assign(kBlock, 0.25f);
        const int processedBefore = CFakeRTASEffect::processed;
        ASSERT_EQ(buffers.Render(host, instance), RTK_OK);
        if (plugged == 1) {
            EXPECT_EQ(seen.strides, (std::vector<int>{1, 1, 1, 1}));
            EXPECT_EQ(seen.firstSamples, (std::vector<float>{0.0f, 0.0f, 0.25f, 0.25f}));
            // The main inputs are all zero, so the side chain alone makes this block count as
            // processed.
            EXPECT_EQ(CFakeRTASEffect::processed, processedBefore + 1);
        } else {
            // Unplugged: zero sample, and no part in the silence test.
            EXPECT_EQ(seen.strides, (std::vector<int>{1, 1, 0, 0}));
            // The callback filled `seen` in this round although nothing was counted as processed:
            // it runs for silent blocks as well.
            EXPECT_EQ(CFakeRTASEffect::processed, processedBefore);
        }
        // `seen` ends with each round, so the callback must not outlive it.
        CFakeRTASEffect::onBlock = nullptr;
    }
}

// A plugged side chain counts in the silence test, and a block with a
// non-finite sample is judged on what the effect reads (an infinity reads 0).
TEST(EffectProcessRenderTest, SilenceIsJudgedOnTheSideChainAndTheCleanedInputs)
{
    SFakeEffectSetup setup;
    setup.processInfo = MakeProcessInfo({Buses({2, 2}, {2})});
    CFakeProductScope fake(setup);
    CKitHost host;
    RTKInstanceConfig config = CKitHost::Config();
    config.sideChain = 1;
    RTKInstance* instance = host.Create(1, config);
    ASSERT_NE(instance, nullptr);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct SCase
    {
        float left, side;
        bool silent;
    };
    // A NaN on one side does not hide a sound on the other: {nan, 2e-10} is not silent. -1e30 is
    // limited to -1000 and stays loud, while -inf becomes 0 and counts as silence.
    for (const SCase c : {SCase{0.0f, 0.0f, true}, SCase{0.0f, 2e-10f, false}, SCase{0.0f, -9e-11f, true},
                          SCase{0.0f, nan, true}, SCase{nan, 0.0f, true}, SCase{nan, 2e-10f, false},
                          SCase{-inf, 0.0f, true}, SCase{-1e30f, 0.0f, false}, SCase{2e-10f, nan, false}}) {
        SBuffers buffers(3, 2);
        // The last frame of the left channel and frame 32 of the side chain: both must be scanned
        // beyond their first samples.
        buffers.in[0][kBlock - 1] = c.left;
        buffers.in[2][kBlock / 2] = c.side;
        const int silentBefore = CFakeRTASEffect::silentBlocks;
        ASSERT_EQ(buffers.Render(host, instance), RTK_OK);
        EXPECT_EQ(CFakeRTASEffect::silentBlocks - silentBefore, c.silent ? 1 : 0) << c.left << ", " << c.side;
    }
}

TEST(EffectProcessRenderTest, AnEffectWithoutOutputsPassesTheInputsThrough)
{
    SFakeEffectSetup setup;
    setup.processInfo = MakeProcessInfo({Channels(2, 0)});
    CFakeProductScope fake(setup);
    CKitHost host;
    RTKInstanceConfig config = CKitHost::Config();
    // One output more than there are inputs, to show what a channel without a source receives.
    config.hostOutputs = 3;
    RTKInstance* instance = host.Create(1, config);
    ASSERT_NE(instance, nullptr);
    SBuffers buffers(2, 3, 0.5f);
    // The opposite sign tells the channels apart, so swapped or doubled channels would fail.
    buffers.in[1].assign(kBlock, -0.5f);
    ASSERT_EQ(buffers.Render(host, instance), RTK_OK);
    EXPECT_EQ(buffers.out[0], buffers.in[0]);
    EXPECT_EQ(buffers.out[1], buffers.in[1]);
    // There is no third input to copy, so the channel must be cleared; the 7s from the constructor
    // would show if it were skipped.
    EXPECT_EQ(buffers.out[2], std::vector<float>(kBlock, 0.0f));
}

TEST(EffectProcessRenderTest, ABusyRefreshIsRetriedEveryBlockUntilItSucceeds)
{
    // The product's effect has output objects to sync.
    CKitHost host;
    RTKInstance* instance = host.Create(1);
    ASSERT_NE(instance, nullptr);
    auto* process = LastProcess();
    SBuffers buffers(2, 2, 0.5f);
    // The editor holds the outputs on its own thread.
    std::promise<void> held;
    std::promise<void> release;
    // The same thread takes and releases the lock. `held` reports that it is taken, and `release`
    // keeps it taken until the test has seen the retries.
    std::thread editor([&] {
        process->GetPlugin().LockOutputs();
        held.set_value();
        release.get_future().wait();
        process->GetPlugin().UnlockOutputs();
    });
    held.get_future().wait();
    // 50 refreshes a second at 44100 Hz: one is due within 14 blocks.
    for (int i = 0; i < 20 && !process->IsOutputsRetryPending(); ++i)
        EXPECT_EQ(buffers.Render(host, instance), RTK_OK);
    // 44100 / 50 = 882 frames between refreshes, or about 13.8 blocks of 64, so 20 blocks are
    // enough. Render must not wait for the lock: the editor lets go only after the calls below, so
    // a waiting render would hang the test.
    EXPECT_TRUE(process->IsOutputsRetryPending());
    EXPECT_EQ(buffers.Render(host, instance), RTK_OK);
    EXPECT_TRUE(process->IsOutputsRetryPending());
    release.set_value();
    // Joining first makes sure the outputs are unlocked before the block that is expected to
    // succeed.
    editor.join();
    ASSERT_EQ(buffers.Render(host, instance), RTK_OK);
    EXPECT_FALSE(process->IsOutputsRetryPending());
}

TEST(EffectProcessRenderTest, MIDIPacketsBeyondTheBlockStorageStillReachThePlugin)
{
    CFakeProductScope fake({});
    CKitHost host;
    RTKInstanceConfig config = CKitHost::Config();
    config.midiConnected = 1;
    RTKInstance* instance = host.Create(1, config);
    ASSERT_NE(instance, nullptr);
    SSeen seen;
    Watch(seen);
    // More than the 2048 events a block can hold, so 952 packets find no place in the effect's
    // list.
    std::vector<RTKMIDIPacket> packets(3000);
    // Times repeat 0 to 63, so each packet falls inside the block. All are note-ons, which cannot
    // be mistaken for the controller placed last.
    for (size_t i = 0; i < packets.size(); ++i)
        packets[i] = {uint32_t(i % kBlock), 3, {0x90, uint8_t(i % 128), 100, 0}, 0};
    // Only the very last packet is a controller: the plug-in's last message
    // shows it was read past both the first piece and the block's storage.
    packets.back() = {kBlock - 1, 3, {0xB2, 21, 99, 0}, 0};
    ASSERT_EQ(host.api->queueMIDI(instance, packets.data(), int32_t(packets.size())), 3000);
    SBuffers buffers(2, 2, 0.5f);
    ASSERT_EQ(buffers.Render(host, instance), RTK_OK);
    // The effect gets a full list and no more; the rest reaches the plug-in alone.
    EXPECT_EQ(seen.midiEvents, 2048);
    EXPECT_TRUE(seen.transport);
    EXPECT_TRUE(seen.midiTarget);
    // The block's events are gone once render returns, so none can be delivered again in the next
    // block.
    EXPECT_EQ(LastProcess()->GetBlockMIDIEvents().GetCount(), 0);
    // Render leaves the last message to the plug-in's timer thread.
    auto& last = LastProcess()->GetPlugin().GetMIDIController().GetLastMessage();
    // Polls for at most 200 × 10 ms = 2 seconds and stops as soon as controller 21 arrives.
    for (int wait = 0; wait < 200 && last.GetNumber() != 21; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Status 0xB2 carries channel 2 counted from zero, which GetChannel reports as 3.
    EXPECT_EQ(last.GetChannel(), 3);
    EXPECT_EQ(last.GetNumber(), 21);
    EXPECT_EQ(last.GetValue(), 99);
}

TEST(EffectProcessRenderTest, WithoutMIDIConnectedNoPacketIsRead)
{
    CFakeProductScope fake({});
    CKitHost host;
    RTKInstanceConfig config = CKitHost::Config();
    config.midiConnected = 0;
    RTKInstance* instance = host.Create(1, config);
    ASSERT_NE(instance, nullptr);
    SSeen seen;
    Watch(seen);
    const RTKMIDIPacket packet = {0, 3, {0xB0, 7, 100, 0}, 0};
    host.api->queueMIDI(instance, &packet, 1);
    SBuffers buffers(2, 2, 0.5f);
    ASSERT_EQ(buffers.Render(host, instance), RTK_OK);
    // Accepts both forms of nothing: no MIDI input at all (-1) or an empty one (0).
    EXPECT_LE(seen.midiEvents, 0);
    // The packet's controller number is 7, so a number of 0 means that it did not reach the
    // plug-in either.
    EXPECT_EQ(LastProcess()->GetPlugin().GetMIDIController().GetLastMessage().GetNumber(), 0);
}

TEST(EffectProcessRenderTest, AFullMIDIOutputRefusesEventsAndStopsALongerList)
{
    CFakeProductScope fake({});
    CKitHost host;
    RTKInstanceConfig config = CKitHost::Config();
    config.midiConnected = 1;
    RTKInstance* instance = host.Create(1, config);
    ASSERT_NE(instance, nullptr);
    constexpr int kOutputCapacity = 1024;
    std::vector<bool> results;
    CFakeRTASEffect::onBlock = [&results](const CProcessBlock& block) {
        ASSERT_NE(block.midiOutput, nullptr);
        Morvo::Audio::MIDI::CMIDIEvent event;
        event.SetSize(3);
        event.GetData()[0] = 0x90;
        // 1022 events leave two of the 1024 places free.
        for (int i = 0; i < kOutputCapacity - 2; ++i)
            block.midiOutput->ReceiveEvent(event);
        // Three events where two places are left: the list stops short.
        Morvo::Audio::MIDI::CMIDIEvents list(3);
        // Distinct status bytes, 0xB0 to 0xB2, show which events of the list got in.
        for (int i = 0; i < 3; ++i) {
            list.GetItem(i).SetSize(3);
            list.GetItem(i).GetData()[0] = uint8_t(0xB0 + i);
        }
        // The list reports false although two of its events were stored: a refusal does not undo
        // what already fitted. The single event after it finds no place at all.
        results.push_back(block.midiOutput->ReceiveEvents(list));
        results.push_back(block.midiOutput->ReceiveEvent(event));
    };
    SBuffers buffers(2, 2, 0.5f);
    ASSERT_EQ(buffers.Render(host, instance), RTK_OK);
    EXPECT_EQ(results, (std::vector<bool>{false, false}));
    // Eight places more than the capacity, so an output that stored too many events would return a
    // larger count.
    std::vector<RTKMIDIPacket> out(kOutputCapacity + 8);
    ASSERT_EQ(host.api->readMIDIOut(instance, out.data(), int32_t(out.size())), kOutputCapacity);
    // The first two list events fill places 1022 and 1023; 0xB2 is dropped.
    EXPECT_EQ(out[kOutputCapacity - 2].data[0], 0xB0);
    EXPECT_EQ(out[kOutputCapacity - 1].data[0], 0xB1);
}

TEST(EffectProcessRenderTest, EffectMIDIGoesOutAtMostFourBytesAnEvent)
{
    CFakeProductScope fake({});
    CKitHost host;
    RTKInstanceConfig config = CKitHost::Config();
    config.midiConnected = 1;
    RTKInstance* instance = host.Create(1, config);
    ASSERT_NE(instance, nullptr);
    bool accepted = false;
    CFakeRTASEffect::onBlock = [&accepted](const CProcessBlock& block) {
        Morvo::Audio::MIDI::CMIDIEvent event;
        // Six bytes are more than a packet holds. The event is accepted and cut to its first four
        // bytes, not refused.
        event.SetSize(6);
        for (int b = 0; b < 4; ++b)
            event.GetData()[b] = uint8_t(0xF0 + b);
        // A packet's time is a whole frame, so the fraction is cut off and not rounded: 5.75 goes
        // out as 5.
        event.SetTime(5.75);
        accepted = block.midiOutput && block.midiOutput->ReceiveEvent(event);
    };
    SBuffers buffers(2, 2, 0.5f);
    ASSERT_EQ(buffers.Render(host, instance), RTK_OK);
    EXPECT_TRUE(accepted);
    RTKMIDIPacket out[4] = {};
    ASSERT_EQ(host.api->readMIDIOut(instance, out, 4), 1);
    EXPECT_EQ(out[0].time, 5u);
    EXPECT_EQ(out[0].length, 4u);
    EXPECT_EQ(out[0].data[0], 0xF0);
    EXPECT_EQ(out[0].data[3], 0xF3);
}

TEST(EffectProcessRenderTest, TransportAnswersFromTheHostAndZeroWhereItFails)
{
    CFakeProductScope fake({});
    CKitHost host;
    RTKInstance* instance = host.Create(1);
    ASSERT_NE(instance, nullptr);
    struct SAnswers
    {
        // None of these starting values is an expected answer, so a query that was never made
        // shows up.
        double tempo = -1, ppq = -1, barStart = -1, loopStart = -1, seconds = -1;
        int numerator = -1;
        bool playing = true, looping = true;
        int64_t sample = -1;
    } answers;
    CFakeRTASEffect::onBlock = [&answers](const CProcessBlock& block) {
        const Morvo::Audio::DSP::ITransportInfo* t = block.transportInfo;
        if (!t)
            return;
        answers = {t->GetTempo(), t->GetQuarterNotePosition(), t->GetBarStartPosition(), t->GetLoopStartPosition(),
                   t->GetTimePosition(), t->GetTimeSignatureNumerator(), t->IsPlaying(), t->IsLooping(),
                   t->GetSamplePosition()};
    };
    // Stopped at quarter note 9 (4/4: bar 3 starts at 8) at sample 44100.
    RTKTransport transport{};
    // The loop is left out of the mask; the fields filled in below count only where their bit is
    // set.
    transport.validMask = RTK_TR_TEMPO | RTK_TR_METER | RTK_TR_RUNNING | RTK_TR_STOPPED_POS | RTK_TR_TICKS |
                          RTK_TR_BAR;
    transport.tempo = 120.0;
    transport.meterNum = 4;
    transport.meterDen = 4;
    transport.running = 0;
    // The two positions differ on purpose: with `running` at 0 the answer must be 44100 and not
    // 12345.
    transport.stoppedSample = 44100;
    transport.runningSample = 12345;
    // 960000 ticks make a quarter note. A 4/4 bar has four quarters, so position 9 lies in the bar
    // that starts at floor(9 / 4) × 4 = 8.
    transport.ticks = 9 * 960000;
    ASSERT_EQ(host.api->setTransport(instance, &transport), RTK_OK);
    SBuffers buffers(2, 2, 0.5f);
    ASSERT_EQ(buffers.Render(host, instance), RTK_OK);
    EXPECT_EQ(answers.tempo, 120.0);
    EXPECT_EQ(answers.numerator, 4);
    EXPECT_FALSE(answers.playing);
    EXPECT_EQ(answers.sample, 44100);
    // Sample 44100 at 44100 Hz is one second.
    EXPECT_DOUBLE_EQ(answers.seconds, 1.0);
    EXPECT_DOUBLE_EQ(answers.ppq, 9.0);
    EXPECT_DOUBLE_EQ(answers.barStart, 8.0);
    // No loop in the snapshot: the query fails.
    EXPECT_FALSE(answers.looping);
    EXPECT_EQ(answers.loopStart, 0.0);

    // The fields keep their values and only the mask is cleared, so answers of 0 prove that the
    // mask decides and that nothing is left over from the previous block.
    transport.validMask = 0;
    ASSERT_EQ(host.api->setTransport(instance, &transport), RTK_OK);
    ASSERT_EQ(buffers.Render(host, instance), RTK_OK);
    EXPECT_EQ(answers.tempo, 0.0);
    EXPECT_EQ(answers.numerator, 0);
    EXPECT_EQ(answers.sample, 0);
    EXPECT_EQ(answers.barStart, 0.0);
}

// Host buffers the kit's own checks let through must still bound what the
// adapter touches (run under the address sanitizer).
TEST(EffectProcessRenderTest, BuffersBoundStreamsAndSideChain)
{
    SFakeEffectSetup setup;
    // The side chain bus has one channel here, so the effect reads three input streams.
    setup.processInfo = MakeProcessInfo({Buses({2, 1}, {2})});
    CFakeProductScope fake(setup);
    CKitHost host;
    RTKInstanceConfig config = CKitHost::Config();
    config.sideChain = 1;
    // Far beyond the three buffers that are passed, so using it unchecked as a channel index would
    // read outside the pointer table.
    config.sideChainIndex = 9;
    RTKInstance* forced = host.Create(1, config);
    ASSERT_NE(forced, nullptr);
    SBuffers three(3, 2, 0.5f);
    EXPECT_EQ(three.Render(host, forced), RTK_OK);

    config = CKitHost::Config();
    // The effect has two outputs and the host gives one buffer, so the second stream has no host
    // memory to write to.
    config.hostOutputs = 1;
    RTKInstance* narrow = host.Create(1, config);
    ASSERT_NE(narrow, nullptr);
    SBuffers oneOut(2, 1, 0.5f);
    EXPECT_EQ(oneOut.Render(host, narrow), RTK_OK);
}

// The streams follow the host's buffers and block size from block to block,
// and a block's finite copies.
TEST(EffectProcessRenderTest, StreamsFollowTheBuffersOfEachBlock)
{
    SFakeEffectSetup setup;
    setup.processInfo = MakeProcessInfo({Buses({2, 2}, {2})});
    CFakeProductScope fake(setup);
    CKitHost host;
    RTKInstanceConfig config = CKitHost::Config();
    config.sideChain = 1;
    RTKInstance* instance = host.Create(1, config);
    ASSERT_NE(instance, nullptr);
    struct SSeenBlock
    {
        std::vector<const float*> data;
        std::vector<int> sizes;
        std::vector<float*> outputs;
    } seen;
    CFakeRTASEffect::onBlock = [&seen](const CProcessBlock& block) {
        // Starting from empty lists makes a block that skips the callback visible only in the
        // pointers and sizes, which the steps below therefore vary.
        seen = {};
        for (int i = 0; i < block.inputs->GetCount(); ++i) {
            seen.data.push_back(block.inputs->Get(i).GetConstData());
            seen.sizes.push_back(block.inputs->Get(i).GetSize());
        }
        for (int i = 0; i < block.outputs->GetCount(); ++i)
            seen.outputs.push_back(block.outputs->Get(i).GetData());
    };
    SBuffers a(3, 2, 0.5f);
    SBuffers b(3, 2, 0.25f);
    struct SStep
    {
        SBuffers* buffers;
        int32_t channels;
        int32_t n;
    };
    // From step to step either nothing changes, or the buffers, or the block size, but not both. A
    // stream table that is reused without noticing one of the two would fail at the step after the
    // change.
    for (const SStep step : {SStep{&a, 3, kBlock}, SStep{&a, 3, kBlock}, SStep{&b, 3, kBlock}, SStep{&b, 3, 17},
                             SStep{&b, 3, 17}, SStep{&a, 3, 17}, SStep{&a, 3, kBlock}}) {
        SBuffers& buffers = *step.buffers;
        ASSERT_EQ(host.api->render(instance, buffers.inPointers.data(), step.channels, buffers.outPointers.data(), 2,
                                   step.n),
                  RTK_OK);
        ASSERT_EQ(seen.data.size(), 4u);
        const float* side = buffers.in[2].data();
        // Pointers are compared, not samples: clean input reaches the effect without a copy, and
        // both side chain streams share one buffer.
        EXPECT_EQ(seen.data, (std::vector<const float*>{buffers.in[0].data(), buffers.in[1].data(), side, side}));
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(seen.sizes[i], step.n) << i;
        EXPECT_EQ(seen.outputs, (std::vector<float*>{buffers.out[0].data(), buffers.out[1].data()}));
    }
    // A block with a NaN reads its copy, the next one the host's buffer again.
    a.in[1][5] = std::numeric_limits<float>::quiet_NaN();
    ASSERT_EQ(a.Render(host, instance), RTK_OK);
    // The copy is needed because the host's own buffer may not be changed. The next clean block
    // must drop it, or the effect would go on reading old samples.
    EXPECT_NE(seen.data[1], a.in[1].data());
    a.in[1][5] = 0.5f;
    ASSERT_EQ(a.Render(host, instance), RTK_OK);
    EXPECT_EQ(seen.data[1], a.in[1].data());
    CFakeRTASEffect::onBlock = nullptr;
}

TEST(EffectProcessRenderTest, StreamTablesHoldTheLargestConfiguration)
{
    SFakeEffectSetup setup;
    setup.processInfo = MakeProcessInfo({Channels(2, 2), Channels(4, 4)}, 0);
    CFakeProductScope fake(setup);
    CKitHost host;
    RTKInstanceConfig config = CKitHost::Config();
    config.hostInputs = 4;
    config.hostOutputs = 4;
    RTKInstance* instance = host.Create(1, config);
    ASSERT_NE(instance, nullptr);
    // Four host channels each way select the second configuration, index 1, although the first one
    // is smaller.
    EXPECT_EQ(LastProcess()->GetConfigurationIndex(), 1);
    SBuffers buffers(4, 4, 0.5f);
    EXPECT_EQ(buffers.Render(host, instance), RTK_OK);
    // Tables sized for the first configuration would hold two inputs and be overrun by this block.
    EXPECT_GE(LastProcess()->GetInputStreamCount(), 4);
}

TEST(EffectProcessRenderTest, ABlockThatMeetsAReinitialisationIsSilenceAndCounted)
{
    CFakeProductScope fake({});
    CKitHost host;
    RTKInstance* instance = host.Create(1);
    ASSERT_NE(instance, nullptr);
    MorvoExt::RTASPlugin::CRTASEffectProcess* process = LastProcess();
    ASSERT_NE(process, nullptr);
    // Another thread holds the lock re-initialisation holds.
    std::promise<void> held;
    std::promise<void> release;
    // The lock is taken and released on this thread, and the render below runs while it is held.
    // Render may only try the lock: if it waited, `release` would never be set.
    std::thread reinitialising([&] {
        ASSERT_TRUE(process->GetPlugin().TryLockRender());
        held.set_value();
        release.get_future().wait();
        process->GetPlugin().UnlockRender();
    });
    held.get_future().wait();
    SBuffers buffers(2, 2, 0.5f);
    const int processedBefore = CFakeRTASEffect::processed;
    ASSERT_EQ(buffers.Render(host, instance), RTK_OK);
    EXPECT_EQ(CFakeRTASEffect::processed, processedBefore);
    // The outputs held 7s, so zeros prove that render cleared them instead of returning early.
    for (const auto& channel : buffers.out)
        EXPECT_EQ(channel, std::vector<float>(kBlock, 0.0f));
    RTKInstanceInfo info{};
    ASSERT_EQ(host.api->instanceInfo(instance, &info), RTK_OK);
    // A silenced block counts as rendered too, so both counters are 1 here. After the next, normal
    // block they are 2 and 1.
    EXPECT_EQ(info.renderedBlocks, 1u);
    EXPECT_EQ(info.silencedBlocks, 1u);

    release.set_value();
    // After the join the lock is free, so the next block must reach the effect.
    reinitialising.join();
    ASSERT_EQ(buffers.Render(host, instance), RTK_OK);
    EXPECT_EQ(CFakeRTASEffect::processed, processedBefore + 1);
    ASSERT_EQ(host.api->instanceInfo(instance, &info), RTK_OK);
    EXPECT_EQ(info.renderedBlocks, 2u);
    EXPECT_EQ(info.silencedBlocks, 1u);
}

// Firing a parameter's events takes its providers' locks: a value render
// sets (MIDI, outputs) reaches the host at once and the listeners later, on
// another thread, begun before changed before ended.
TEST(EffectProcessRenderTest, ParameterEventsFromRenderFireOnAnotherThread)
{
    CFakeProductScope fake({});
    CKitHost host;
    RTKInstance* instance = host.Create(1);
    ASSERT_NE(instance, nullptr);
    CRTASParamAdapter& param = LastProcess()->GetInputAdapters().GetItem(1);
    struct CListener : Morvo::Core::ICommand
    {
        CListener(std::vector<std::string>& log, std::vector<std::thread::id>& threads, std::atomic<size_t>& fired,
                  const char* name)
            : log(log), threads(threads), fired(fired), name(name)
        {
        }
        void Execute() override
        {
            log.push_back(name);
            threads.push_back(std::this_thread::get_id());
            // Stored after both entries are in the vectors. Whoever reads this count with acquire
            // order can also read the entries behind it, although the vectors have no lock.
            fired.store(log.size(), std::memory_order_release);
        }
        std::vector<std::string>& log;
        std::vector<std::thread::id>& threads;
        std::atomic<size_t>& fired;
        const char* name;
    };
    std::vector<std::string> log;
    std::vector<std::thread::id> threads;
    std::atomic<size_t> fired{0};
    CListener begun(log, threads, fired, "begun"), changed(log, threads, fired, "changed"),
        ended(log, threads, fired, "ended");
    param.GetBeginCaptureEvent()->AddListener(&begun);
    param.GetValueChangedEvent()->AddListener(&changed);
    param.GetEndCaptureEvent()->AddListener(&ended);
    std::thread::id renderThread;
    // A value the listeners cannot reach, so the later check for 0 also proves that the callback
    // ran.
    size_t firedInRender = 99;
    CFakeRTASEffect::onBlock = [&](const CProcessBlock&) {
        renderThread = std::this_thread::get_id();
        param.BeginCapture();
        param.SetValue(param.GetValue() + 0.5);
        param.EndCapture();
        // Read while still inside render: a listener called directly by BeginCapture, SetValue or
        // EndCapture would already have raised the count.
        firedInRender = fired.load(std::memory_order_acquire);
    };
    SBuffers buffers(2, 2, 0.5f);
    ASSERT_EQ(buffers.Render(host, instance), RTK_OK);
    // Keeps later blocks from repeating the gesture and drops the references to this test's
    // locals.
    CFakeRTASEffect::onBlock = nullptr;
    EXPECT_EQ(firedInRender, 0u);
    // The host heard the gesture at once.
    std::vector<RTKControlEvent> events(8);
    // Begin, value and end make three events. They are read before waiting for the listeners,
    // since the host's queue must not depend on the other thread.
    EXPECT_EQ(host.api->readControlEvents(instance, events.data(), 8), 3);
    // Waits at most two seconds. The acquire load that sees 3 is what allows `log` and `threads`
    // to be read below.
    for (int wait = 0; wait < 200 && fired.load(std::memory_order_acquire) < 3; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(fired.load(std::memory_order_acquire), 3u);
    EXPECT_EQ(log, (std::vector<std::string>{"begun", "changed", "ended"}));
    for (const std::thread::id thread : threads)
        EXPECT_NE(thread, renderThread);
    // The listeners are declared after the host and destroyed before it, so the parameter must let
    // go of their addresses first.
    param.GetBeginCaptureEvent()->RemoveListener(&begun);
    param.GetValueChangedEvent()->RemoveListener(&changed);
    param.GetEndCaptureEvent()->RemoveListener(&ended);
}
