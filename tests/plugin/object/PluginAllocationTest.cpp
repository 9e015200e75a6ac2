/*
 * Measures that audio processing allocates no memory once the plug-in is set up. Both tests run
 * CStereoVandrel, stop the object's message loop, read AllocationCount before a block and compare
 * it afterwards. The first makes the property and output calls itself on a CPluginFixture; the
 * second goes through the IAudioProcessor of a CAudioPluginFromCore and adds MIDI and silence.
 * Buffers, events and adapters are built before counting starts, since their own allocations would
 * otherwise be measured.
 */
#include "object/PluginObjectFixtures.h"
#include "support/AllocationCounter.h"

#include "core/containers/TVectorAdapter.h"
#include "core/midi/CMIDIEvent.h"
#include "dsp/processing/CProcessBlock.h"
#include "dsp/streams/CAudioStreams.h"
#include "effect/chain/CVandrel.h"
#include "plugin/inprocess/CAudioPluginFromCore.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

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
    block.inputs = inputs.get();
    block.outputs = outputs.get();
    block.samplesCount = 256;
    const int changed[] = {1, 2, 34, 42, 44, 60, 88, 12, 65};
    for (int round = 0; round < 3; ++round)
        for (int host : changed)
        {
            // Rounds alternate between full and half of the maximum, for a maximum of 10: 10, 5,
            // 10. Each visit thus brings a new value, so there is a change to collect. The host's
            // SetValue comes before the count is read and is not measured.
            f.inputs.GetItem(host).SetValue(f.inputs.GetItem(host).GetInfo().GetMax() *
                                            (round % 2 ? 0.5 : 1.0));
            const long before = TestSupport::AllocationCount();
            // Follows the order of a real block: collect the changes, process with them, commit
            // them, then refresh and publish the outputs. The whole cycle lies between the two
            // counter readings.
            block.propertiesVariations = f.plugin.GetPropertyChanges(256);
            f.plugin.GetEffect()->Process(block);
            f.plugin.CommitPropertyChanges();
            f.plugin.GetEffect()->UpdateOutputs();
            f.plugin.SyncOutputs(false);
            EXPECT_EQ(TestSupport::AllocationCount(), before) << host;
        }
}

namespace
{

// Writes the three raw bytes as given. A program change has only one data byte, so its caller
// passes 0 for the last.
Morvo::Audio::MIDI::CMIDIEvent Event(unsigned char status, unsigned char first, unsigned char second)
{
    Morvo::Audio::MIDI::CMIDIEvent event;
    event.GetData()[0] = status;
    event.GetData()[1] = first;
    event.GetData()[2] = second;
    return event;
}

} // namespace

// The in-process plug-in's processing with parameter changes, controller and
// program changes, silent blocks and output refreshes allocates nothing
// after one warm-up block.
TEST(PluginAllocation, InProcessPluginProcessingAllocatesNothing)
{
    using namespace Morvo::Audio;
    // Declared before the plug-in, which is given the address of the configuration, and therefore
    // destroyed after it.
    PluginTests::CTestConfig settings("allocation-inprocess");
    settings.config.GetDefaultSettings().SetProgramChangeChannel(0);
    Plugin::CAudioPluginDescriptor descriptor;
    descriptor.effect = new PluginsFilters::CStereoVandrel();
    Plugin::CAudioPluginFromCore plugin("allocation", descriptor,
                                        new Plugin::CAudioPluginInternalsBase(descriptor, &settings.config));
    Plugin::IAudioProcessor& processor = *plugin.GetProcessor();
    DSP::CProcessSettings processSettings;
    processSettings.maxBlockSize = 256;
    processSettings.ioConfigurationIndex = 1;
    processor.Initialize(44100.0, processSettings);
    plugin.GetPluginObject().GetMessageLoop().Stop();
    std::unique_ptr<DSP::CAudioStreams> inputs(DSP::CreateAudioStreams(4, 256));
    std::unique_ptr<DSP::CAudioStreams> outputs(DSP::CreateAudioStreams(2, 256));
    // Channels 0 and 1 get a repeating ramp of seven samples from -0.75 to 0.75; channels 2 and 3
    // stay at zero.
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < 256; ++i)
            inputs->Get(c).GetData()[i] = c < 2 ? 0.25f * static_cast<float>((i % 7) - 3) : 0.0f;
    std::vector<MIDI::CMIDIEvent> events = {Event(0xB0, 7, 64), Event(0xB0, 0, 1), Event(0xC0, 2, 0)};
    // The adapter is given a pointer into the vector, so the vector must not grow or go away while
    // blocks use it.
    Morvo::Containers::TVectorAdapter<const MIDI::IConstMIDIEvent, MIDI::CMIDIEvent> midi(
        events.data(), static_cast<int>(events.size()));
    DSP::CProcessBlock block;
    block.inputs = inputs.get();
    block.outputs = outputs.get();
    block.samplesCount = 256;
    processor.Process(block);

    auto& params = processor.GetParams();
    for (int round = 0; round < 40; ++round)
    {
        // Steps through the parameters from 1 and wraps around, never touching index 0. With 5
        // parameters, rounds 0 to 3 use 1 to 4 and round 4 uses 1 again.
        const int index = 1 + round % (params.GetCount() - 1);
        const double max = params.Get(index).GetInfo().GetMax();
        // MIDI comes every third round and silence every fourth, starting at round 1. Their mix
        // repeats after 12 rounds and includes both at once, as in round 9.
        block.midiInput = round % 3 == 0 ? &midi : nullptr;
        const bool silent = round % 4 == 1;
        for (int c = 0; c < 2; ++c)
            inputs->Get(c).SetSilent(silent);
        // Unlike in the first test, setting the parameter is part of what is measured here.
        const long before = TestSupport::AllocationCount();
        processor.SetParamValue(index, round % 2 ? max : max * 0.5);
        processor.Process(block);
        EXPECT_EQ(TestSupport::AllocationCount(), before) << round;
    }
}
