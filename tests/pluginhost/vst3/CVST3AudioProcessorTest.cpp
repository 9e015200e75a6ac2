/*
 * Checks what surrounds the audio path of the hosting processor: which channel layouts it finds,
 * how it sets the plug-in up, how it handles bypass, and how parameter changes get through while
 * no audio runs. Build() creates the processor and probes the layouts, Initialize() picks one and
 * activates the plug-in, and Shutdown() ends its use. The scripted plug-in notes what was asked of
 * it in Record(), and the timers object lets a test fire the parameter timer by hand, so nothing
 * depends on real time.
 */
#include "pluginhost/vst3/CVST3AudioProcessor.h"
#include "VST3ProcessorTest.h"
#include "dsp/io/IProcessInfo.h"
#include "pluginhost/vst3/CVST3HostParamAdapter.h"
#include "pluginhost/vst3/CVST3HostParamsAdapter.h"
#include "pluginhost/vst3/VST3SpeakerArrangements.h"

namespace Morvo::Audio::VST3Host
{
namespace
{

using Testing::HostBlock;
using Testing::VST3ProcessorTest;
using TestModule::TestBus;

// The same values that the arrangement table below expects for 1 and 2 channels, with one bit set
// per channel.
constexpr ABI::SpeakerArrangement kMono = 0x80000;
constexpr ABI::SpeakerArrangement kStereo = 0x3;

class CVST3AudioProcessorTest : public VST3ProcessorTest
{
protected:
    // Needs a built processor. Index 0 is the plug-in's default layout; the layouts found by
    // probing follow it.
    const DSP::IIOConfiguration& Configuration(int index)
    {
        return processor->GetProcessInfo().GetIOConfigurations().Get(index);
    }
};

// The number of bits set equals the channel count, as in 0x13F with 1 + 2 + 4 = 7. Counts above 64
// are held to all 64 bits and negative ones to none, so those cannot be turned back into the count
// that was asked for and are left out of the reverse check.
TEST(VST3SpeakerArrangementsTest, ChannelCountsMapOntoArrangements)
{
    const struct
    {
        int channels;
        ABI::SpeakerArrangement arrangement;
    } cases[] = {{0, 0},        {1, 0x80000},     {2, 0x3},      {3, 0x7},      {4, 0x107},
                 {5, 0x37},     {6, 0x3F},        {7, 0x13F},    {8, 0xFF},     {9, 0x2D037},
                 {10, 0x2D03F}, {11, 0x2D83F},    {12, 0x2F83F}, {13, 0x2FE37}, {14, 0x2FE3F},
                 {15, 0x7FFF},  {24, 0x7307FFFF}, {64, ~0ull},   {70, ~0ull},   {-3, 0}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(ArrangementForChannels(c.channels), c.arrangement) << c.channels;
        if (c.channels >= 0 && c.channels <= 64)
        {
            EXPECT_EQ(ChannelsOfArrangement(c.arrangement), c.channels) << c.channels;
        }
    }
}

// Eight probes per side that has a bus: 8 * 8 = 64 with both, 8 with inputs only, and 1 with none.
// The default layout is listed even when the plug-in refuses everything, and it is not listed
// twice when probing meets it again: the case that accepts all 8 input layouts ends with 8
// entries, not 9.
TEST_F(CVST3AudioProcessorTest, ProbingAddsEachAcceptedLayoutOnce)
{
    const struct
    {
        const char* name;
        std::vector<TestBus> inputs;
        std::vector<TestBus> outputs;
        std::vector<std::vector<ABI::SpeakerArrangement>> accepted;
        bool acceptAll;
        int probes;
        int configurations;
    } cases[] = {
        {"refuses all", {TestBus{}}, {TestBus{}}, {}, false, 64, 1},
        {"accepts its default only", {TestBus{}}, {TestBus{}}, {{kStereo, kStereo}}, false, 64, 1},
        {"accepts 1-1 and 1-2",
         {TestBus{}},
         {TestBus{}},
         {{kStereo, kStereo}, {kMono, kMono}, {kMono, kStereo}},
         false,
         64,
         3},
        {"one input bus only", {TestBus{}}, {}, {}, true, 8, 8},
        {"no busses", {}, {}, {}, true, 1, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        hooks->Reset();
        Plugin().inputs = c.inputs;
        Plugin().outputs = c.outputs;
        Plugin().accepted = c.accepted;
        Plugin().acceptAll = c.acceptAll;
        Build();
        EXPECT_EQ(Record().arrangementCalls, c.probes);
        EXPECT_EQ(processor->GetProcessInfo().GetIOConfigurations().GetCount(), c.configurations);
        processor.reset();
    }
    // The last kept layouts of the 1-1 and 1-2 case, in probing order.
    hooks->Reset();
    // Lists 1-2 before 1-1, yet the configurations come out as 1-1 and then 1-2, so the order is
    // that of the probing. The stereo default still takes index 0 although it is not accepted
    // here.
    Plugin().accepted = {{kMono, kStereo}, {kMono, kMono}};
    Build();
    ASSERT_EQ(processor->GetProcessInfo().GetIOConfigurations().GetCount(), 3);
    EXPECT_EQ(Configuration(0).GetInputs().GetCount(), 2);
    EXPECT_EQ(Configuration(1).GetInputs().GetCount(), 1);
    EXPECT_EQ(Configuration(1).GetOutputs().GetCount(), 1);
    EXPECT_EQ(Configuration(2).GetOutputs().GetCount(), 2);
    EXPECT_STREQ(Configuration(2).GetOutputBuses().Get(0).GetName(), "Main");
}

TEST_F(CVST3AudioProcessorTest, DefaultLayoutRunsUpToTheLastDefaultActiveBus)
{
    // Side is the last bus active by default, so the layout runs up to it and includes the
    // inactive Aux in between; Spare behind it is left out. Side therefore starts at channel 2 + 1
    // = 3 and the inputs add up to 5. The only output bus is inactive, which leaves no outputs.
    Plugin().inputs = {TestBus{2, true, u"Main"}, TestBus{1, false, u"Aux"}, TestBus{2, true, u"Side"},
                       TestBus{2, false, u"Spare"}};
    Plugin().outputs = {TestBus{2, false, u"Out"}};
    Build();
    const DSP::IIOConfiguration& standard = Configuration(0);
    ASSERT_EQ(standard.GetInputBuses().GetCount(), 3);
    EXPECT_EQ(standard.GetInputBuses().Get(2).GetFirstChannelIndex(), 3);
    EXPECT_STREQ(standard.GetInputBuses().Get(2).GetName(), "Side");
    EXPECT_EQ(standard.GetInputs().GetCount(), 5);
    EXPECT_EQ(standard.GetOutputBuses().GetCount(), 0);
    EXPECT_EQ(&processor->GetIOConfiguration(), &standard);
}

TEST_F(CVST3AudioProcessorTest, InitializeActivatesBussesUpToTheConnectedInputs)
{
    Plugin().inputs = {TestBus{2, true, u"Main"}, TestBus{2, true, u"Side"}};
    Build();
    // Two connected inputs are used up by Main, so Side, which would begin at channel 2, is
    // switched off. In the later call -1 sets no such limit and both come on. That call also shows
    // that a running processor can be initialised again with another block size.
    Initialize(0, -1, 2, -1);
    EXPECT_EQ(Record().activeInputs, (std::vector<bool>{true, false}));
    EXPECT_EQ(Record().activeOutputs, (std::vector<bool>{true}));
    EXPECT_EQ(Record().setup.maxSamplesPerBlock, 1024);
    EXPECT_EQ(Record().setup.sampleRate, 48000.0);
    EXPECT_TRUE(Record().processing);
    EXPECT_TRUE(Record().active);

    Initialize(512, -1, -1, -1);
    EXPECT_EQ(Record().activeInputs, (std::vector<bool>{true, true}));
    EXPECT_EQ(Record().setup.maxSamplesPerBlock, 512);
}

TEST_F(CVST3AudioProcessorTest, RequestedIndexOutsideTheListFallsBackToTheBestMatch)
{
    Plugin().inputs = {TestBus{1}};
    Plugin().outputs = {TestBus{1}};
    Plugin().accepted = {{kStereo, kStereo}};
    Build();
    ASSERT_EQ(processor->GetProcessInfo().GetIOConfigurations().GetCount(), 2);

    // The list has indices 0 and 1, so 2 is just past its end. The processor picks the stereo
    // layout and reports the index it really uses, not the one requested.
    Initialize(0, 2);
    EXPECT_EQ(processor->GetIOConfigurationIndex(), 1);
    EXPECT_EQ(Record().lastArrangements, (std::vector<ABI::SpeakerArrangement>{kStereo, kStereo}));
    EXPECT_EQ(&processor->GetIOConfiguration(), &Configuration(1));

    Initialize(0, 0);
    EXPECT_EQ(processor->GetIOConfigurationIndex(), 0);
    EXPECT_EQ(Record().lastArrangements, (std::vector<ABI::SpeakerArrangement>{kMono, kMono}));
}

TEST_F(CVST3AudioProcessorTest, FindsTheBypassAndProgramChangeParameters)
{
    auto program = Param(11);
    program.flags |= ABI::ParameterInfo::kIsProgramChange;
    auto bypass = Param(13);
    bypass.flags |= ABI::ParameterInfo::kIsBypass;
    hooks->AddParameter(Param(10));
    hooks->AddParameter(program);
    hooks->AddParameter(Param(12));
    hooks->AddParameter(bypass);
    Build();
    // Both are positions in the order of adding, counted from 0, and not ids: the bypass parameter
    // has id 13 and index 3.
    EXPECT_EQ(processor->GetBypassParamIndex(), 3);
    EXPECT_EQ(processor->GetProgramChangeParamIndex(), 1);

    EXPECT_TRUE(processor->SetBypass(true));
    EXPECT_EQ(Controller()->getParamNormalized(13), 1.0);
    EXPECT_TRUE(processor->IsBypassed());
    // Moves the parameter behind the processor's back. IsBypassed() has to follow the controller's
    // value and not a state remembered from SetBypass().
    Controller()->setParamNormalized(13, 0.25);
    EXPECT_FALSE(processor->IsBypassed());
}

// A bypass parameter after the last automatable one has no item: bypass
// goes through the controller and the next block hands it to the plug-in.
TEST_F(CVST3AudioProcessorTest, BypassParameterWithoutItemIsSetThroughTheController)
{
    auto bypass = Param(21, false);
    bypass.flags |= ABI::ParameterInfo::kIsBypass;
    hooks->AddParameter(Param(20));
    hooks->AddParameter(bypass);
    Build();
    Initialize();
    // The bypass index counts the controller's parameters and can lie past the end of GetParams(),
    // as 1 does here with a count of 1. It must not be used as an item index unchecked.
    ASSERT_EQ(processor->GetParams().GetCount(), 1);
    ASSERT_EQ(processor->GetBypassParamIndex(), 1);

    EXPECT_TRUE(processor->SetBypass(true));
    EXPECT_EQ(Controller()->getParamNormalized(21), 1.0);
    EXPECT_TRUE(processor->IsBypassed());
    HostBlock host(2, 2, 64);
    processor->Process(host.block);
    ASSERT_EQ(Record().calls.size(), 1u);
    ASSERT_EQ(Record().calls[0].points.size(), 1u);
    EXPECT_EQ(Record().calls[0].points[0].id, 21u);
    EXPECT_EQ(Record().calls[0].points[0].value, 1.0);

    // SetBypass() returns true when asked to bypass and false when asked not to, in this test as
    // elsewhere, so false here is the new state and not a failure.
    EXPECT_FALSE(processor->SetBypass(false));
    EXPECT_FALSE(processor->IsBypassed());
}

TEST_F(CVST3AudioProcessorTest, ParameterTimerTakesOverTenTicksAfterTheLastBlock)
{
    hooks->AddParameter(Param(30));
    Build();
    EXPECT_EQ(timers.period, 150);
    Initialize();
    HostBlock host(2, 2, 64);
    processor->Process(host.block);
    processor->GetParams().Get(0).SetValue(0.75);
    const int calls = Record().processCalls.load();

    // Ten idle ticks are let pass and the eleventh sends the change, in a call of 0 samples. The
    // wait keeps the timer from calling the plug-in between two blocks of a running host.
    timers.Tick(10);
    EXPECT_EQ(Record().processCalls.load(), calls);
    timers.Tick();
    ASSERT_EQ(Record().processCalls.load(), calls + 1);
    const TestModule::ProcessCall& flush = Record().calls.back();
    EXPECT_EQ(flush.samples, 0);
    ASSERT_EQ(flush.points.size(), 1u);
    EXPECT_EQ(flush.points[0].value, 0.75);
    EXPECT_EQ(flush.context.state, ABI::ProcessContext::kSystemTimeValid);
    EXPECT_EQ(flush.context.sampleRate, 48000.0);

    // Nothing changed since: later ticks send nothing.
    timers.Tick(3);
    EXPECT_EQ(Record().processCalls.load(), calls + 1);
}

TEST_F(CVST3AudioProcessorTest, ParameterTimerKeepsAwayWhileBlocksArrive)
{
    hooks->AddParameter(Param(30));
    Build();
    timers.Tick(20);
    EXPECT_EQ(Record().processCalls.load(), 0) << "ticks before Initialize";
    Initialize();
    HostBlock host(2, 2, 64);
    for (int i = 0; i < 40; ++i)
    {
        processor->GetParams().Get(0).SetValue(i / 40.0);
        processor->Process(host.block);
        // Lets 0, 1 or 2 ticks pass after a block, 39 in all. That is far more than ten, so the
        // count of idle ticks has to start again with each block; otherwise extra calls would push
        // the total above 40.
        timers.Tick(i % 3);
    }
    EXPECT_EQ(Record().processCalls.load(), 40);
}

TEST_F(CVST3AudioProcessorTest, ShutdownRemovesTheTimerAndReleasesThePlugin)
{
    hooks->AddParameter(Param(30));
    Plugin().latency = 12;
    Build();
    Initialize();
    EXPECT_EQ(processor->GetLatency(), 12);
    processor->Shutdown();
    EXPECT_EQ(timers.timer, nullptr);
    EXPECT_EQ(processor->GetLatency(), 0);
    EXPECT_EQ(processor->GetParams().Get(0).GetValue(), 0.0);
    HostBlock host(2, 2, 64);
    processor->Process(host.block);
    // Initialising after Shutdown() must not bring the plug-in back. Neither this nor the block
    // before it may reach it, and the latency and parameter value above already read 0.
    Initialize();
    EXPECT_EQ(Record().processCalls.load(), 0);
}

TEST_F(CVST3AudioProcessorTest, ProcessorWithoutControllerHasNoParameters)
{
    // Builds with a processor part but no controller. Audio still runs, while bypass and parameter
    // calls have nothing to act on: setting index 0 of an empty list has to be ignored.
    Build(false);
    Initialize();
    EXPECT_EQ(processor->GetParams().GetCount(), 0);
    EXPECT_FALSE(processor->SetBypass(false));
    processor->SetParamValue(0, 1.0);
    HostBlock host(2, 2, 64);
    processor->Process(host.block);
    EXPECT_EQ(Record().processCalls.load(), 1);
}

} // namespace
} // namespace Morvo::Audio::VST3Host
