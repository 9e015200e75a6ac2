/*
 * Puts a two-channel gain through steady, changing and silent blocks and compares the allocation
 * count before and after. Initialization, the property sets and the streams are all set up ahead
 * of the first reading, so they may allocate; the property updates and commits between the blocks
 * lie inside the measured span and may not.
 */
#include "support/AllocationCounter.h"

#include "dsp/filters/CGain.h"
#include "dsp/processing/CProcessSettings.h"
#include "dsp/properties/CFilterPropertiesVariations.h"
#include "dsp/streams/CAudioStreams.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Morvo::Audio::DSP;

TEST(CGainAllocationTest, RenderPathAllocatesNothing)
{
    constexpr int kFrames = 256;
    Filters::CGain::CSettings settings;
    settings.channelsCount = 2;
    Filters::CGain gain(settings);
    gain.Initialize(48000.0, CProcessSettings());
    CFilterPropertiesVariations variations;
    variations.SetupWithDefaults(gain, 2);
    variations.Commit();
    std::unique_ptr<CAudioStreams> inputs(CreateAudioStreams(2, kFrames));
    std::unique_ptr<CAudioStreams> outputs(CreateAudioStreams(2, kFrames));
    CProcessBlock block;
    block.inputs = inputs.get();
    block.outputs = outputs.get();
    block.samplesCount = kFrames;

    const long before = TestSupport::AllocationCount();
    gain.Process(block);
    for (int cycle = 0; cycle < 4; ++cycle)
    {
        // The targets are 0, -3, -6 and -9 dB: even cycles send theirs through Process, odd ones
        // through ProcessSilence, so both entry points take parameter changes.
        variations.GetNextProperties().GetParamsValues().SetValue(0, -3.0 * cycle);
        variations.GetNextProperties().GetDirtyFlags(kParamsKind).Get(0).SetDirty();
        variations.ComputeVariations(kFrames);
        block.propertiesVariations = &variations;
        if (cycle % 2 == 0)
            gain.Process(block);
        else
            gain.ProcessSilence(block);
        variations.Commit();
    }
    block.propertiesVariations = nullptr;
    gain.ProcessSilence(block);
    gain.UpdateOutputs();
    gain.SyncOutputs();
    EXPECT_EQ(TestSupport::AllocationCount(), before);
}
