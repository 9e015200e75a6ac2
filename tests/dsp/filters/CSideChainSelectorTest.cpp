/*
 * Checks a selector that passes its main bus through and fills its aux bus from either the main or
 * the aux input. In most runs each input stream carries its own number and the outputs start at
 * -1, so a result shows which source reached an output and which outputs were not written. The
 * choice travels as a variation of parameter 0 in one block and shows in the next, so a carrying
 * block is followed by Commit and a block without variations. The bus width comes from the
 * settings or from the configuration given to Initialize.
 */
#include "dsp/filters/CSideChainSelector.h"
#include "dsp/descriptions/IConstFilterProductInfo.h"
#include "dsp/io/IBusInfo.h"
#include "dsp/processing/CProcessBlock.h"
#include "dsp/processing/CProcessSettings.h"
#include "dsp/properties/CFilterPropertiesVariations.h"
#include "dsp/streams/CAudioStreams.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Morvo::Audio::DSP;
using Morvo::Audio::DSP::Filters::CSideChainSelector;

namespace
{
constexpr int kFrames = 8;

// The size of expected also sets how many output streams a run creates, so it has to fit the
// configuration under test.
struct SelectorCase
{
    double sideChain;
    int configuration; // -1: the default one
    int inputStreams;
    std::vector<float> expected; // output k's value; input k carries k + 1
};

// Runs one block that carries a change of "Side Chain" (start value 0), then
// one without, and returns the second block's outputs.
std::vector<float> RunSelector(int channels, const SelectorCase& c, std::vector<float>* first = nullptr)
{
    // The channel count is the width of one bus: with 2, streams 0 and 1 are main and 2 and 3 are
    // aux.
    CSideChainSelector selector(CSideChainSelector::CSettings{channels});
    CProcessSettings settings;
    settings.ioConfigurationIndex = c.configuration;
    selector.Initialize(44100.0, settings);
    CFilterPropertiesVariations variations;
    variations.SetupWithDefaults(selector, 2);
    variations.Commit();
    variations.GetNextProperties().GetParamsValues().SetValue(0, c.sideChain);
    variations.GetNextProperties().GetDirtyFlags(kParamsKind).Get(0).SetDirty();
    variations.ComputeVariations(kFrames);

    const int outputsCount = static_cast<int>(c.expected.size());
    std::unique_ptr<CAudioStreams> in(CreateAudioStreams(c.inputStreams, kFrames));
    std::unique_ptr<CAudioStreams> out(CreateAudioStreams(outputsCount, kFrames));
    CProcessBlock block;
    block.inputs = in.get();
    block.outputs = out.get();
    block.samplesCount = kFrames;
    std::vector<float> result;
    for (int pass = 0; pass < 2; ++pass)
    {
        // Both sides are refilled for each pass; otherwise the second could succeed on samples the
        // first had left behind.
        for (int k = 0; k < c.inputStreams; ++k)
            for (int f = 0; f < kFrames; ++f)
                in->Get(k).GetData()[f] = k + 1.0f;
        for (int k = 0; k < outputsCount; ++k)
            for (int f = 0; f < kFrames; ++f)
                out->Get(k).GetData()[f] = -1.0f;
        block.propertiesVariations = pass == 0 ? &variations : nullptr;
        selector.Process(block);
        if (pass == 0)
            variations.Commit();
        // Without a place for the first block's values they go into result, which the second pass
        // clears and fills again.
        std::vector<float>& target = pass == 0 && first ? *first : result;
        target.clear();
        for (int k = 0; k < outputsCount; ++k)
            target.push_back(out->Get(k).GetConstData()[kFrames - 1]);
    }
    return result;
}
} // namespace

TEST(CSideChainSelectorTest, RoutesMainOrAuxToTheAuxBus)
{
    // A value of 0.5 still selects main, so the switch lies above it. Configuration 0 narrows each
    // bus to one channel, which makes input 1 the aux source. With a single input stream and main
    // selected, outputs 1 and 3 have no source and keep their -1; with aux selected that stream
    // reaches all four outputs.
    const SelectorCase cases[] = {
        {0.0, -1, 4, {1, 2, 1, 2}},
        {0.5, -1, 4, {1, 2, 1, 2}},
        {1.0, -1, 4, {1, 2, 3, 4}},
        {0.0, 0, 4, {1, 1}},
        {1.0, 0, 4, {1, 2}},
        {0.0, 1, 4, {1, 2, 1, 2}},
        // One stream where the configuration has four: no reading past it.
        {0.0, -1, 1, {1, -1, 1, -1}},
        {1.0, -1, 1, {1, 1, 1, 1}},
    };
    for (const SelectorCase& c : cases)
        EXPECT_EQ(RunSelector(2, c), c.expected)
            << c.sideChain << " " << c.configuration << " " << c.inputStreams;
}

// In a chain the streams are in place: the main bus stays as it is and the
// aux bus takes a copy of it, or keeps its own input.
TEST(CSideChainSelectorTest, InPlaceTheMainBusStaysAndTheAuxBusTakesItsSource)
{
    for (const bool aux : {false, true})
    {
        CSideChainSelector selector(CSideChainSelector::CSettings{2});
        selector.Initialize(44100.0, CProcessSettings());
        CFilterPropertiesVariations variations;
        variations.SetupWithDefaults(selector, 2);
        variations.Commit();
        variations.GetNextProperties().GetParamsValues().SetValue(0, aux ? 1.0 : 0.0);
        variations.GetNextProperties().GetDirtyFlags(kParamsKind).Get(0).SetDirty();
        variations.ComputeVariations(kFrames);
        std::unique_ptr<CAudioStreams> io(CreateAudioStreams(4, kFrames));
        CProcessBlock block;
        block.inputs = io.get();
        block.outputs = io.get();
        block.samplesCount = kFrames;
        // The selection takes effect after the block that carries it.
        block.propertiesVariations = &variations;
        selector.Process(block);
        variations.Commit();
        block.propertiesVariations = nullptr;
        // The carrying block ran with the old selection on these same buffers, so they are written
        // afresh. A value of 10 * k + f differs for each channel and frame, which exposes a
        // swapped channel as well as a shifted copy.
        for (int k = 0; k < 4; ++k)
            for (int f = 0; f < kFrames; ++f)
                io->Get(k).GetData()[f] = static_cast<float>(10 * k + f);
        selector.Process(block);
        // Channel 3 at frame 5, for example, must read 35 when aux is selected and 15, the value
        // of channel 1, when main is.
        for (int k = 0; k < 4; ++k)
            for (int f = 0; f < kFrames; ++f)
                EXPECT_EQ(io->Get(k).GetConstData()[f], static_cast<float>(10 * (aux || k < 2 ? k : k - 2) + f))
                    << aux << " " << k << " " << f;
    }
}

TEST(CSideChainSelectorTest, SelectionChangesOnlyAtBlockBoundaries)
{
    std::vector<float> first;
    // One channel per bus: the carrying block still copies main to both outputs, and the next one
    // takes aux from input 1.
    const std::vector<float> second = RunSelector(1, {1.0, -1, 2, {1, 2}}, &first);
    EXPECT_EQ(first, (std::vector<float>{1, 1}));
    EXPECT_EQ(second, (std::vector<float>{1, 2}));
}

// The bus width is kept from Initialize: initializing the same selector
// with another configuration must route by the new one.
TEST(CSideChainSelectorTest, ReinitializingWithAnotherConfigurationRoutesByIt)
{
    CSideChainSelector selector(CSideChainSelector::CSettings{2});
    std::unique_ptr<CAudioStreams> in(CreateAudioStreams(4, kFrames));
    std::unique_ptr<CAudioStreams> out(CreateAudioStreams(4, kFrames));
    CProcessBlock block;
    block.inputs = in.get();
    block.outputs = out.get();
    block.samplesCount = kFrames;
    // Side Chain stays at 0 here, so aux repeats main. At configuration 0 the buses are one
    // channel wide: input 0 goes to outputs 0 and 1, and outputs 2 and 3 keep -1 although the
    // block has streams for them. Going back to 0 after the wider default shows that a larger
    // width is not kept either.
    const struct
    {
        int configuration;
        std::vector<float> expected;
    } steps[] = {{0, {1, 1, -1, -1}}, {-1, {1, 2, 1, 2}}, {0, {1, 1, -1, -1}}};
    for (const auto& step : steps)
    {
        CProcessSettings settings;
        settings.ioConfigurationIndex = step.configuration;
        selector.Initialize(44100.0, settings);
        for (int k = 0; k < 4; ++k)
            for (int f = 0; f < kFrames; ++f)
            {
                in->Get(k).GetData()[f] = k + 1.0f;
                out->Get(k).GetData()[f] = -1.0f;
            }
        selector.Process(block);
        std::vector<float> result;
        for (int k = 0; k < 4; ++k)
            result.push_back(out->Get(k).GetConstData()[kFrames - 1]);
        EXPECT_EQ(result, step.expected) << "configuration " << step.configuration;
    }
}

TEST(CSideChainSelectorTest, DescribesBusesConfigurationsAndProduct)
{
    CSideChainSelector one;
    EXPECT_EQ(one.GetProcessInfo().GetIOConfigurations().GetCount(), 0);
    CSideChainSelector two(CSideChainSelector::CSettings{2});
    const IProcessInfo& info = two.GetProcessInfo();
    EXPECT_STREQ(info.GetName(), "Main");
    ASSERT_EQ(info.GetInputBuses().GetCount(), 2);
    EXPECT_STREQ(info.GetInputBuses().Get(1).GetName(), "Aux");
    // Bus channels are numbered through: aux starts right after the two main channels.
    EXPECT_EQ(info.GetInputBuses().Get(1).GetFirstChannelIndex(), 2);
    EXPECT_EQ(info.GetOutputs().GetCount(), 4);
    ASSERT_EQ(info.GetIOConfigurations().GetCount(), 2);
    // Configuration 0 has one channel for each of the two buses, so two inputs in all;
    // configuration 1 has the full two channels per bus.
    EXPECT_EQ(info.GetIOConfigurations().Get(0).GetInputs().GetCount(), 2);
    EXPECT_EQ(info.GetIOConfigurations().Get(1).GetOutputBuses().Get(0).GetChannelsCount(), 2);
    EXPECT_STREQ(two.GetParamsInfo().Get(0).GetName(), "Side Chain");
    EXPECT_STREQ(two.GetProductInfo().GetName(), "Side Chain selector");
    EXPECT_STREQ(two.GetProductInfo().GetCopyright(), "Copyright (c) 2016 Ombrel Audio");
}
