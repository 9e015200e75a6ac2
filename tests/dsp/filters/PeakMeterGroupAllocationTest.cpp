/*
 * Checks that peak meters sharing a group meter their blocks without allocating. Meters are
 * initialised, joined to the group, and the group is prepared for the block size; then each cycle
 * hands every meter a block and closes it with EndBlock. A last Run comes before the counter is
 * compared, so work still held by the group is counted as well.
 */
#include "support/AllocationCounter.h"

#include "dsp/filters/CPeakMeter.h"
#include "dsp/filters/CPeakMeterGroup.h"
#include "dsp/processing/CProcessBlock.h"
#include "dsp/processing/CProcessSettings.h"
#include "dsp/streams/CAudioStreams.h"
#include "dsp/streams/CAudioStreamsMap.h"
#include "dsp/streams/CScratchAudioStream.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Morvo::Audio::DSP;

// Blocks kept at the end of a block and metered later, in one go or apart
// where the meters part (a meter's own block, a reset, silence, outputs
// read in between) allocate nothing once the group is prepared.
TEST(PeakMeterGroupAllocationTest, KeptAndPartingBlocksAllocateNothing)
{
    constexpr int kFrames = 64;
    constexpr int kMeters = 4;
    Filters::CPeakMeter::CSettings meterSettings;
    meterSettings.channelsCount = 2;
    // Held by pointer so that a meter keeps its address as the vector grows, since the group is
    // given references. Declared before the group, the meters also outlive it.
    std::vector<std::unique_ptr<Filters::CPeakMeter>> meters;
    Filters::CPeakMeterGroup group;
    CProcessSettings settings;
    settings.maxBlockSize = kFrames;
    settings.inputsCount = 2;
    for (int i = 0; i < kMeters; ++i)
    {
        meters.push_back(std::make_unique<Filters::CPeakMeter>(meterSettings));
        meters.back()->Initialize(44100.0, settings);
        group.Join(*meters.back());
    }
    group.Prepare(kFrames);
    std::unique_ptr<CAudioStreams> shared(CreateAudioStreams(2, kFrames));
    std::unique_ptr<CAudioStreams> own(CreateAudioStreams(2, kFrames));
    CAudioStreams none;
    CProcessBlock block;
    block.outputs = &none;
    block.samplesCount = kFrames;

    long before = 0;
    for (int cycle = 0; cycle < 64; ++cycle)
    {
        // Cycle 0 is the warm-up and already has meter 3 on its own block. The first reset (cycle
        // 3), outputs read (cycle 8) and silence (cycle 12) all fall in the counted stretch.
        if (cycle == 1)
            before = TestSupport::AllocationCount();
        // The last four of every sixteen cycles are silent: 12 to 15, 28 to 31 and so on. On
        // cycles 15, 30, 45 and 60 meter 3 still gets its loud block while the others get silence.
        const bool silent = cycle % 16 >= 12;
        for (int k = 0; k < 2; ++k)
        {
            for (int f = 0; f < kFrames; ++f)
            {
                shared->Get(k).GetData()[f] = silent ? 0.0f : 0.1f * static_cast<float>((f + cycle + k) % 11);
                own->Get(k).GetData()[f] = 0.5f * static_cast<float>((f * 3 + cycle) % 5);
            }
            // Set on every cycle, because the streams are reused and the mark must go when sound
            // returns.
            shared->Get(k).SetSilent(silent);
        }
        for (int i = 0; i < kMeters; ++i)
        {
            // One meter parts from the others every few blocks.
            block.inputs = i == 3 && cycle % 5 == 0 ? own.get() : shared.get();
            meters[static_cast<size_t>(i)]->Process(block);
        }
        // Comes between Process and EndBlock, so meter 2 is reset when it has been handed a block
        // the group has not yet closed. On cycle 17 meter 0 is read as well.
        if (cycle % 7 == 3)
            meters[2]->Reset();
        group.EndBlock();
        if (cycle % 9 == 8)
            meters[0]->UpdateOutputs();
    }
    group.Run();
    EXPECT_EQ(TestSupport::AllocationCount(), before);
}

// Stereo blocks handed straight to the group through a chain's stream
// vector, of plain streams and of another class by turns, allocate nothing
// once each stream was met.
TEST(PeakMeterGroupAllocationTest, PairsThroughAStreamVectorAllocateNothing)
{
    constexpr int kFrames = 64;
    Filters::CPeakMeter::CSettings meterSettings;
    meterSettings.channelsCount = 2;
    std::vector<std::unique_ptr<Filters::CPeakMeter>> meters;
    Filters::CPeakMeterGroup group;
    CProcessSettings settings;
    settings.maxBlockSize = kFrames;
    settings.inputsCount = 2;
    for (int i = 0; i < 3; ++i)
    {
        meters.push_back(std::make_unique<Filters::CPeakMeter>(meterSettings));
        meters.back()->Initialize(44100.0, settings);
        group.Join(*meters.back());
    }
    group.Prepare(kFrames);
    std::unique_ptr<CAudioStreams> plain(CreateAudioStreams(2, kFrames));
    CScratchAudioStream other[2];
    for (CScratchAudioStream& stream : other)
        stream.Resize(kFrames);
    // Takes the addresses of streams owned by `plain` and `other`; the block keeps pointing at the
    // map while its entries change.
    CAudioStreamsMap map;
    map.SetCount(2);
    CAudioStreams none;
    CProcessBlock block;
    block.inputs = &map;
    block.outputs = &none;
    block.samplesCount = kFrames;

    long before = 0;
    for (int cycle = 0; cycle < 64; ++cycle)
    {
        // Even cycles use the plain streams and odd ones the scratch streams, so both kinds have
        // been met after cycles 0 and 1.
        if (cycle == 2)
            before = TestSupport::AllocationCount();
        for (int c = 0; c < 2; ++c)
        {
            // The cast gives both branches one base type, so the result refers to the stream
            // itself and its address can go into the map.
            IAudioStream& stream = cycle % 2 == 0 ? static_cast<IAudioStream&>(plain->Get(c)) : other[c];
            float* data = stream.GetData();
            for (int f = 0; f < kFrames; ++f)
                data[f] = 0.1f * static_cast<float>((f + cycle + c) % 11);
            map.Set(c, &stream);
        }
        for (auto& meter : meters)
            meter->Process(block);
        group.EndBlock();
        // Cycles 8, 17, 26 and so on: the step of nine makes the reads follow plain and scratch
        // blocks by turns.
        if (cycle % 9 == 8)
            meters[1]->UpdateOutputs();
    }
    group.Run();
    EXPECT_EQ(TestSupport::AllocationCount(), before);
}
