/*
 * Checks that a filter chain, once initialised, runs blocks without allocating memory. Both tests
 * build a chain, create the streams, read the allocation count, run 32 blocks and compare the
 * count again. The first drives a chain of four filters through parameter changes, switching,
 * bypass and silence. The second keeps the parameters still and varies where the output goes, with
 * one chain nested in another.
 */
#include "support/AllocationCounter.h"

#include "dsp/filters/CCombFilter.h"
#include "dsp/filters/CGain.h"
#include "dsp/filters/CPeakMeter.h"
#include "dsp/filters/CSideChainSelector.h"
#include "dsp/processing/CFilterChain.h"
#include "dsp/processing/CProcessBlock.h"
#include "dsp/processing/CProcessSettings.h"
#include "dsp/properties/CFilterPropertiesVariations.h"
#include "dsp/streams/CAudioStreams.h"
#include "dsp/streams/CAudioStreamsMap.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Morvo::Audio::DSP;

TEST(CFilterChainAllocationTest, InitialisedChainRunsBlocksWithoutAllocating)
{
    constexpr int kFrames = 128;
    Filters::CGain::CSettings gainSettings;
    gainSettings.channelsCount = 2;
    Filters::CGain gain(gainSettings);
    Filters::CSideChainSelector selector(Filters::CSideChainSelector::CSettings{1});
    Filters::CCombFilter comb(Filters::CCombFilter::CSettings{2});
    Filters::CPeakMeter::CSettings meterSettings;
    meterSettings.channelsCount = 2;
    Filters::CPeakMeter meter(meterSettings);

    CFilterChain chain(8);
    chain.SetProcessInfo(CProcessInfo(2, 2));
    chain.AddFilter(&gain, false);
    // The mapping calls follow the AddFilter they belong to, so their order decides which filter's
    // parameters are published.
    chain.MapParams("G ", nullptr);
    const int gainOn = chain.AddEnableParam("Gain On", true);
    chain.AddFilter(&selector, false);
    const int sideChain = chain.MapParams(nullptr, nullptr);
    chain.AddFilter(&comb, false);
    // The result is used as the index of the last parameter mapped, which is why the loop reaches
    // the comb's parameter before it as `mix - 1`.
    const int mix = chain.MapParams("Comb ", nullptr);
    chain.AddFilter(&meter, false);
    chain.MapPrivateOutputParams(nullptr, nullptr);
    chain.MapOutputCurves(nullptr, nullptr);

    CProcessSettings settings;
    settings.maxBlockSize = kFrames;
    // Initialisation comes after the last filter and mapping, and before the variations, which
    // take their defaults from the finished chain.
    chain.Initialize(44100.0, settings);
    CFilterPropertiesVariations variations;
    variations.SetupWithDefaults(chain, 2);
    variations.Commit();
    std::unique_ptr<CAudioStreams> inputs(CreateAudioStreams(2, kFrames));
    std::unique_ptr<CAudioStreams> outputs(CreateAudioStreams(2, kFrames));
    CProcessBlock block;
    block.inputs = inputs.get();
    block.outputs = outputs.get();
    block.samplesCount = kFrames;

    const long before = TestSupport::AllocationCount();
    for (int cycle = 0; cycle < 32; ++cycle)
    {
        for (int k = 0; k < 2; ++k)
            for (int f = 0; f < kFrames; ++f)
                inputs->Get(k).GetData()[f] = 0.25f * static_cast<float>((f % 7) - 3);
        const bool change = cycle % 2 == 0;
        if (change)
        {
            auto& next = variations.GetNextProperties();
            next.GetParamsValues().SetValue(0, -2.0 * (cycle % 5));
            next.GetDirtyFlags(kParamsKind).Get(0).SetDirty();
            // Changes come on even cycles, so the gain is switched on at cycles 0 and 2, off at 4
            // and 6, and so on, which makes its bypass manager ramp both ways.
            next.GetParamsValues().SetValue(gainOn, cycle % 8 < 4 ? 1.0 : 0.0);
            next.GetDirtyFlags(kParamsKind).Get(gainOn).SetDirty();
            next.GetParamsValues().SetValue(sideChain, cycle % 3 == 0 ? 1.0 : 0.0);
            next.GetDirtyFlags(kParamsKind).Get(sideChain).SetDirty();
            next.GetParamsValues().SetValue(mix - 1, 200.0 + 10.0 * cycle);
            next.GetDirtyFlags(kParamsKind).Get(mix - 1).SetDirty();
            next.GetParamsValues().SetValue(mix, cycle % 4 == 0 ? 50.0 : -50.0);
            next.GetDirtyFlags(kParamsKind).Get(mix).SetDirty();
            variations.ComputeVariations(kFrames);
        }
        block.propertiesVariations = change ? &variations : nullptr;
        // The whole chain is bypassed from cycle 10 up to 14, on top of the gain's own switching.
        if (cycle == 10)
            chain.SetBypass(true);
        if (cycle == 14)
            chain.SetBypass(false);
        // Silent blocks fall on cycles 4, 9, 14, 19, 24 and 29. The even ones also carry parameter
        // changes, and cycle 14 leaves the chain's bypass as well.
        if (cycle % 5 == 4)
            chain.ProcessSilence(block);
        else
            chain.Process(block);
        // The block has read the variations by now; committing them earlier would take the change
        // away from it.
        if (change)
            variations.Commit();
        chain.UpdateOutputs();
        chain.SyncOutputs();
    }
    EXPECT_EQ(TestSupport::AllocationCount(), before);
}

// Steady blocks out of place: the first gain at unity copied and passed
// over, a chain among the members in place, the maps kept or laid out again
// as the block's vectors name other streams.
TEST(CFilterChainAllocationTest, SteadyBlocksWithKeptMapsAllocateNothing)
{
    constexpr int kFrames = 64;
    Filters::CGain::CSettings gainSettings;
    gainSettings.channelsCount = 2;
    Filters::CGain first(gainSettings);
    Filters::CGain inner(gainSettings);
    Filters::CPeakMeter::CSettings meterSettings;
    meterSettings.channelsCount = 2;
    Filters::CPeakMeter meter(meterSettings);

    CFilterChain nested(4);
    nested.SetProcessInfo(CProcessInfo(2, 2));
    nested.AddFilter(&inner, false);
    nested.AddFilter(&meter, false);
    CFilterChain chain(4);
    chain.SetProcessInfo(CProcessInfo(2, 2));
    chain.AddFilter(&first, false);
    chain.AddFilter(&nested, false);
    CProcessSettings settings;
    settings.maxBlockSize = kFrames;
    chain.Initialize(44100.0, settings);

    std::unique_ptr<CAudioStreams> inputs(CreateAudioStreams(2, kFrames));
    std::unique_ptr<CAudioStreams> a(CreateAudioStreams(2, kFrames));
    std::unique_ptr<CAudioStreams> b(CreateAudioStreams(2, kFrames));
    // The block points to one map object throughout, while the streams inside it are exchanged. A
    // chain that compared just the address of the map would go on writing to the old streams.
    CAudioStreamsMap outputs;
    outputs.SetCount(2);
    CProcessBlock block;
    block.inputs = inputs.get();
    block.outputs = &outputs;
    block.samplesCount = kFrames;

    const long before = TestSupport::AllocationCount();
    for (int cycle = 0; cycle < 32; ++cycle)
    {
        // The target changes every four blocks: cycles 0 to 3 write to `a`, 4 to 7 to `b`, and the
        // last four, 28 to 31, to `b` again.
        CAudioStreams& target = cycle / 4 % 2 == 0 ? *a : *b;
        for (int k = 0; k < 2; ++k)
        {
            outputs.Set(k, &target.Get(k));
            for (int f = 0; f < kFrames; ++f)
                inputs->Get(k).GetData()[f] = 0.25f * static_cast<float>((f + cycle) % 7 - 3);
        }
        chain.Process(block);
        chain.UpdateOutputs();
        chain.SyncOutputs();
    }
    EXPECT_EQ(TestSupport::AllocationCount(), before);
    // Both gains are at unity, so the last block must hold its input even where filters were
    // passed over: frame 3 of cycle 31 is 0.25 * (34 % 7 - 3) = 0.75.
    EXPECT_EQ(b->Get(1).GetConstData()[3], 0.25f * static_cast<float>((3 + 31) % 7 - 3));
}
