/*
 * Runs single filters behind a bypass manager and checks that processing blocks allocates no
 * memory, as a real-time audio thread needs. One helper does the work: it sets up the filter, the
 * manager, the parameter variations and the streams, reads the allocation count, runs 24 blocks
 * and compares the count again. The test calls it with a gain, a side-chain selector and a peak
 * meter, so one script covers filters of different kinds.
 */
#include "support/AllocationCounter.h"

#include "dsp/descriptions/IConstFilterProductInfo.h"
#include "dsp/filters/CGain.h"
#include "dsp/filters/CPeakMeter.h"
#include "dsp/filters/CSideChainSelector.h"
#include "dsp/processing/CFilterBypassManager.h"
#include "dsp/processing/CProcessBlock.h"
#include "dsp/processing/CProcessSettings.h"
#include "dsp/properties/CFilterPropertiesVariations.h"
#include "dsp/streams/CAudioStreams.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Morvo::Audio::DSP;

namespace
{
constexpr int kFrames = 128;

// Runs `filter` behind a manager through ramps both ways, live and silent
// blocks, with a parameter change in every other block.
void RunManaged(IFilter& filter, int channels)
{
    CProcessSettings settings;
    settings.maxBlockSize = kFrames;
    filter.Initialize(44100.0, settings);
    CFilterBypassManager manager;
    manager.Initialize(&filter, 44100.0, kFrames);
    manager.SetRampTime(1.0);
    CFilterPropertiesVariations variations;
    variations.SetupWithDefaults(filter, 2);
    variations.Commit();
    std::unique_ptr<CAudioStreams> inputs(CreateAudioStreams(channels, kFrames));
    std::unique_ptr<CAudioStreams> outputs(CreateAudioStreams(channels, kFrames));
    CProcessBlock block;
    block.inputs = inputs.get();
    block.outputs = outputs.get();
    block.samplesCount = kFrames;

    // The set-up above is free to allocate. The count is taken here, so the comparison after the
    // loop measures the blocks alone.
    const long before = TestSupport::AllocationCount();
    for (int cycle = 0; cycle < 24; ++cycle)
    {
        // Bypass goes on at cycles 0 and 12 and off at 6 and 18. A 1 ms ramp is about 44 frames at
        // 44.1 kHz.
        if (cycle % 6 == 0)
            manager.SetBypass(cycle % 12 == 0);
        for (int k = 0; k < channels; ++k)
            inputs->Get(k).GetData()[0] = 0.5f;
        const bool change = cycle % 2 == 0 && filter.GetParamsInfo().GetCount() > 0;
        if (change)
        {
            variations.GetNextProperties().GetParamsValues().SetValue(0, 0.1 * cycle);
            variations.GetNextProperties().GetDirtyFlags(kParamsKind).Get(0).SetDirty();
            variations.ComputeVariations(kFrames);
        }
        block.propertiesVariations = change ? &variations : nullptr;
        // Lengths go 128, 111, 94 and round again, so blocks shorter than the initialised maximum
        // are run too.
        block.samplesCount = kFrames - (cycle % 3) * 17;
        if (cycle % 4 == 3)
            manager.ProcessSilence(block);
        else
            manager.Process(block);
        if (change)
            variations.Commit();
        filter.UpdateOutputs();
        filter.SyncOutputs();
    }
    EXPECT_EQ(TestSupport::AllocationCount(), before) << filter.GetProductInfo().GetName();
}
} // namespace

TEST(CFilterBypassManagerAllocationTest, ManagedBlocksAllocateNothing)
{
    Filters::CGain::CSettings gainSettings;
    gainSettings.channelsCount = 2;
    Filters::CGain gain(gainSettings);
    RunManaged(gain, 2);

    Filters::CSideChainSelector selector(Filters::CSideChainSelector::CSettings{1});
    RunManaged(selector, 2);

    Filters::CPeakMeter::CSettings meterSettings;
    meterSettings.channelsCount = 2;
    Filters::CPeakMeter meter(meterSettings);
    RunManaged(meter, 2);
}
