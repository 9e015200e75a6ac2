#include "support/AllocationCounter.h"

#include "VST3ProcessorTest.h"
#include "pluginhost/vst3/CVST3AudioProcessor.h"
#include "pluginhost/vst3/CVST3HostParamsAdapter.h"

namespace Morvo::Audio::VST3Host
{
namespace
{

using Testing::CCollectingMIDITarget;
using Testing::HostBlock;
using Testing::Midi;
using Testing::NoteOn;
using Testing::VST3ProcessorTest;

class CVST3AudioProcessorAllocationTest : public VST3ProcessorTest
{
};

// Blocks of the set-up size with parameter changes, MIDI in and out, a
// strided channel and the parameter timer: nothing allocates once
// initialised.
TEST_F(CVST3AudioProcessorAllocationTest, BlocksOfTheSetUpSizeDoNotAllocate)
{
    for (ABI::ParamID id = 1; id <= 4; ++id)
        hooks->AddParameter(Param(id));
    Plugin().recordCalls = false;
    Plugin().outputEvents = {NoteOn(3, 2, 64, 0.5f)};
    Plugin().eventInputs = 1;
    Plugin().midiAssignments = {{0, 0, 7, 2}};
    Plugin().latency = 32;
    Build();
    Initialize(512);
    HostBlock host(1, 2, 512);
    std::vector<float> interleaved(1024);
    host.out->GetStream(1).Set(interleaved.data(), 1024, 0, 2);
    std::vector<MIDI::CMIDIEvent> events = {Midi(1.0, 0x90, 60, 100), Midi(2.0, 0xB0, 7, 3)};
    MIDI::CMIDIEvents midi(static_cast<int>(events.size()), events.data());
    CCollectingMIDITarget target;
    target.events.reserve(2000);
    host.block.midiInput = &midi;
    host.block.midiOutput = &target;
    std::atomic<double>* values = processor->GetParamsAdapter().GetValues();
    processor->Process(host.block);
    processor->SetBypass(true);
    processor->Process(host.block);
    processor->SetBypass(false);

    const long before = TestSupport::AllocationCount();
    for (int i = 0; i < 1000; ++i)
    {
        values[i % 4].store(i / 1000.0);
        processor->Process(host.block);
        if (i % 100 == 99)
        {
            // Idle: the timer takes the change over.
            values[0].store(1.0 - i / 1000.0);
            timers.Tick(12);
        }
    }
    EXPECT_EQ(TestSupport::AllocationCount(), before);
    EXPECT_EQ(Record().processCalls.load(), 1 + 1000 + 10);
    EXPECT_EQ(target.events.size(), 1001u);
}

// A plug-in that reports a larger latency while processing: the bypass
// delay keeps its rings (render allocates nothing) and holds the latency to
// them; the next initialisation sizes them for the new latency.
TEST_F(CVST3AudioProcessorAllocationTest, ALatencyRaisedWhileProcessingWaitsForTheNextInitialisation)
{
    ABI::uint32 latency = 32;
    Plugin().recordCalls = false;
    Plugin().liveLatency = &latency;
    Build();
    Initialize(512);
    ASSERT_TRUE(processor->SetBypass(true));
    HostBlock host(2, 2, 512);
    processor->Process(host.block);

    latency = 300;
    const long before = TestSupport::AllocationCount();
    for (int i = 0; i < 8; ++i)
        processor->Process(host.block);
    EXPECT_EQ(TestSupport::AllocationCount(), before);
    EXPECT_EQ(host.Out(0, 32), host.In(0, 0));

    Initialize(512);
    ASSERT_TRUE(processor->IsBypassed());
    processor->Process(host.block);
    EXPECT_EQ(host.Out(0, 299), 0.0f);
    EXPECT_EQ(host.Out(0, 300), host.In(0, 0));
}

} // namespace
} // namespace Morvo::Audio::VST3Host
