/*
 * Routes blocks through a crossed, in-place map and checks that the allocation counter does not
 * move, with scratch streams and without.
 */
#include "HostedPluginFakes.h"

#include "dsp/streams/CAudioStreams.h"
#include "pluginhost/common/CProcessorIOMap.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <vector>

using Morvo::Audio::DSP::CAudioStreams;
using Morvo::Audio::DSP::CProcessBlock;
using Morvo::Audio::DSP::CProcessorIOMap;

TEST(RouteAllocationTest, RoutingABlockAllocatesNothing)
{
    constexpr int kFrames = 64;
    std::vector<float> samples(4 * kFrames, 0.5f);
    CAudioStreams inputs(2);
    CAudioStreams outputs(2);
    CAudioStreams scratch(2);
    std::vector<float> spare(2 * kFrames);
    for (int c = 0; c < 2; ++c)
    {
        // In place: output c is input c.
        inputs.GetStream(c).Set(samples.data() + c * kFrames, kFrames);
        outputs.GetStream(c).Set(samples.data() + c * kFrames, kFrames);
        scratch.GetStream(c).Set(spare.data() + c * kFrames, kFrames);
    }
    PluginHostTests::CFakeProcessor processor(2, 3);
    CProcessorIOMap map;
    // Crossed inputs with each output lying on an input mean that a write can hit a channel still
    // to be read. Output 2 goes to host channel 5, which does not exist.
    map.SetInputsCount(2);
    map.SetInputMapping(0, 1);
    map.SetInputMapping(1, 0);
    map.SetOutputsCount(3);
    map.SetOutputMapping(2, 5);
    CProcessBlock block{&inputs, &outputs, kFrames};
    for (int round = 0; round < 3; ++round)
    {
        // Taken before the first round as well, so memory allocated on first use would fail the
        // test.
        const long before = TestSupport::AllocationCount();
        map.Route(processor, block, &scratch, -1, -1);
        map.Route(processor, block, nullptr, 1, 1);
        EXPECT_EQ(TestSupport::AllocationCount(), before) << round;
    }
    // Three rounds of two calls: each Route ran the processor once.
    EXPECT_EQ(processor.blocks, 6);
}
