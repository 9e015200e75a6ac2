/*
 * Runs a real effect through the steps of an audio block and checks that the program's allocation
 * count stays the same. Setup and parameter changes happen outside the measured stretch, which
 * covers collecting the changes, processing, committing and updating the outputs.
 */
#include "object/PluginObjectFixtures.h"
#include "support/AllocationCounter.h"

#include "audio/dsp/processing/CProcessBlock.h"
#include "audio/dsp/streams/CAudioStreams.h"
#include "effect/chain/CVandrel.h"

#include <gtest/gtest.h>

#include <memory>

// After Initialize, a block's property collection with changed parameters,
// the commit and a non-waiting output sync allocate nothing.
TEST(PluginAllocation, PropertyChangesAndOutputSyncAllocateNothing)
{
    PluginTests::CPluginFixture f(new PluginsFilters::CStereoVandrel(), "allocation");
    Morvo::Audio::DSP::CProcessSettings settings;
    settings.maxBlockSize = 256;
    settings.ioConfigurationIndex = 1;
    f.plugin.Initialize(44100.0, settings);
    // The counter sees every thread: the object's own timer thread stays
    // out of the measurement.
    f.plugin.GetMessageLoop().Stop();
    std::unique_ptr<Morvo::Audio::DSP::CAudioStreams> inputs(Morvo::Audio::DSP::CreateAudioStreams(4, 256));
    std::unique_ptr<Morvo::Audio::DSP::CAudioStreams> outputs(Morvo::Audio::DSP::CreateAudioStreams(2, 256));
    Morvo::Audio::DSP::CProcessBlock block;
    // The block takes plain pointers; the unique_ptrs above keep the streams alive through all
    // rounds.
    block.inputs = inputs.get();
    block.outputs = outputs.get();
    block.samplesCount = 256;
    const int changed[] = {1, 2, 34, 42, 44, 60, 88, 12, 65};
    for (int round = 0; round < 3; ++round)
        for (int host : changed)
        {
            // The rounds use the maximum, half of it and the maximum again, so a parameter with a
            // nonzero maximum changes from round to round.
            f.inputs.GetItem(host).SetValue(f.inputs.GetItem(host).GetInfo().GetMax() *
                                            (round % 2 ? 0.5 : 1.0));
            // Read after SetValue, so what the host's side allocates isn't counted.
            const long before = TestSupport::AllocationCount();
            block.propertiesVariations = f.plugin.GetPropertyChanges(256);
            f.plugin.GetEffect()->Process(block);
            f.plugin.CommitPropertyChanges();
            f.plugin.GetEffect()->UpdateOutputs();
            f.plugin.SyncOutputs(false);
            EXPECT_EQ(TestSupport::AllocationCount(), before) << host;
        }
}
