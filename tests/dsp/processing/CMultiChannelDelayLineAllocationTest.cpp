/*
 * Takes one delay line through feeding, bypass and draining between two readings of the allocation
 * counter and expects equal readings. The tail block shares the outputs of the full block but has
 * no inputs, which is how Drain is called.
 */
#include "support/AllocationCounter.h"

#include "dsp/processing/CMultiChannelDelayLine.h"
#include "dsp/processing/CProcessBlock.h"
#include "dsp/streams/CAudioStreams.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Morvo::Audio::DSP;

namespace
{

// Once configured, the line feeds, bypasses and drains without allocating,
// also when the latency moves, within the configured maximum or past it.
TEST(CMultiChannelDelayLineAllocationTest, ConfiguredLineRunsWithoutAllocating)
{
    CMultiChannelDelayLine line(1);
    line.Configure(256, 2);
    std::unique_ptr<CAudioStreams> inputs(CreateAudioStreams(2, 64));
    std::unique_ptr<CAudioStreams> outputs(CreateAudioStreams(2, 64));
    CProcessBlock block;
    block.inputs = inputs.get();
    block.outputs = outputs.get();
    block.samplesCount = 64;
    CProcessBlock tail = block;
    tail.inputs = nullptr;

    // The streams and rings are built before this reading, so their own allocations are not
    // counted.
    const long before = TestSupport::AllocationCount();
    // Channel 1 is asked for twice the delay, so at 256 it already goes past the maximum while
    // channel 0 just reaches it.
    for (int delay : {0, 100, 256, 17, 4096, CMultiChannelDelayLine::kMaxDelay})
    {
        line.SetDelay(delay);
        line.SetChannelDelay(1, delay * 2);
        line.Push(block);
        line.ProcessBypass(block);
        line.Drain(tail);
    }
    EXPECT_EQ(TestSupport::AllocationCount(), before);
    // The last request was kMaxDelay, so 256 here shows the delay held to the configured maximum
    // and the ring not regrown.
    EXPECT_EQ(line.GetDelay(0), 256);
    EXPECT_EQ(line.GetRingSize(0), 256);
}

} // namespace
