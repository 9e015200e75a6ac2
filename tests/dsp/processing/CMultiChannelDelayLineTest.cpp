/*
 * Checks ring sizing, the limits on delays, bypass and draining of a delay line shared by several
 * channels. Impulses or ramps are written into small blocks, enter the rings through Push or
 * ProcessBypass, and are looked for at the frame where the delay should place them. Where the
 * output comes from a later block, that block's input stays silent, so a nonzero sample there must
 * come from the ring.
 */
#include "dsp/processing/CMultiChannelDelayLine.h"

#include "dsp/processing/CProcessBlock.h"
#include "dsp/streams/CAudioStreams.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

using namespace Morvo::Audio::DSP;

namespace
{

// Streams of one block: `ins` inputs (0: none) and `outs` outputs.
struct DelayBlock
{
    // The block gets raw pointers to streams owned by this object, so it must not be used after
    // the object is gone. With ins at 0 the inputs pointer stays null, the form that Drain takes.
    DelayBlock(int ins, int outs, int frames)
        : inputs(ins > 0 ? CreateAudioStreams(ins, frames) : nullptr),
          outputs(CreateAudioStreams(outs, frames))
    {
        block.inputs = inputs.get();
        block.outputs = outputs.get();
        block.samplesCount = frames;
    }

    // Needs a block built with at least one input, as the pointer is dereferenced unchecked.
    float* In(int c) { return inputs->Get(c).GetData(); }
    float Out(int c, int f) const { return outputs->Get(c).GetConstData()[f]; }

    std::unique_ptr<CAudioStreams> inputs;
    std::unique_ptr<CAudioStreams> outputs;
    CProcessBlock block;
};

TEST(CMultiChannelDelayLineTest, ImpulseComesOutOneLatencyLater)
{
    CMultiChannelDelayLine line(1);
    line.Configure(64, 1);
    line.SetDelay(64);
    DelayBlock first(1, 1, 64);
    first.In(0)[0] = 1.0f;
    line.Push(first.block);
    // The delay equals the block length, so frame 0 of the first block lands on frame 0 of this
    // one. The zeros expected after it rely on new streams starting silent.
    DelayBlock second(1, 1, 64);
    line.ProcessBypass(second.block);
    EXPECT_EQ(second.Out(0, 0), 1.0f);
    for (int f = 1; f < 64; ++f)
        EXPECT_EQ(second.Out(0, f), 0.0f) << f;
}

TEST(CMultiChannelDelayLineTest, RingsArePowersOfTwoAtLeastTheMaximum)
{
    struct Case
    {
        int delay;
        int ring;
    };
    // The ring is the smallest power of two that holds the maximum, and a maximum of 0 still gets
    // one slot: 100 rounds up to 128, while 128 stays as it is.
    for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{3, 4}, Case{100, 128}, Case{128, 128}, Case{1000, 1024}})
    {
        CMultiChannelDelayLine line(2);
        // A channel count of -1 leaves both channels from the constructor in place, as the reads
        // of channel 1 below need.
        line.Configure(c.delay, -1);
        line.SetDelay(c.delay);
        EXPECT_EQ(line.GetDelay(1), c.delay);
        EXPECT_EQ(line.GetRingSize(0), c.ring) << c.delay;
        EXPECT_EQ(line.GetRingSize(1), c.ring) << c.delay;
    }
}

TEST(CMultiChannelDelayLineTest, BogusLatenciesAreHeldToTheLimit)
{
    CMultiChannelDelayLine line(1);
    // No power of two that fits an int reaches INT_MAX, so the limit has to apply before the ring
    // size is worked out.
    line.Configure(INT_MAX, 1);
    EXPECT_EQ(line.GetMaxDelay(), CMultiChannelDelayLine::kMaxDelay);
    EXPECT_LE(line.GetRingSize(0), 1 << 20);
    line.SetDelay(INT_MAX);
    EXPECT_EQ(line.GetDelay(0), CMultiChannelDelayLine::kMaxDelay);
    line.SetDelay(-5);
    EXPECT_EQ(line.GetDelay(0), 0);
}

TEST(CMultiChannelDelayLineTest, DelayZeroCopiesAndStillFeedsTheRing)
{
    CMultiChannelDelayLine line(1);
    line.Configure(4, 1);
    DelayBlock block(1, 1, 4);
    for (int f = 0; f < 4; ++f)
        block.In(0)[f] = static_cast<float>(f + 1);
    line.ProcessBypass(block.block);
    for (int f = 0; f < 4; ++f)
        EXPECT_EQ(block.Out(0, f), static_cast<float>(f + 1));
    // The samples went into the ring as well: a delay of 4 gives them back.
    line.SetDelay(4);
    // This input is silent, so the values 1 to 4 can only come from the ring.
    DelayBlock next(1, 1, 4);
    line.ProcessBypass(next.block);
    for (int f = 0; f < 4; ++f)
        EXPECT_EQ(next.Out(0, f), static_cast<float>(f + 1));
}

TEST(CMultiChannelDelayLineTest, ChannelsFollowTheSmallestCount)
{
    {
        // Two inputs, one output: channel 0 only, nothing silenced.
        CMultiChannelDelayLine line(2);
        line.Configure(2, 2);
        line.SetDelay(2);
        // Four frames through a ring of two make the positions wrap within one call. The impulse
        // at frame 0 comes out at frame 2.
        DelayBlock block(2, 1, 4);
        block.In(0)[0] = 1.0f;
        line.ProcessBypass(block.block);
        EXPECT_EQ(block.Out(0, 2), 1.0f);
        EXPECT_FALSE(block.outputs->Get(0).IsSilent());
    }
    {
        // One input, two outputs: output 1 is silenced.
        CMultiChannelDelayLine line(2);
        line.Configure(2, 2);
        line.SetDelay(2);
        DelayBlock block(1, 2, 4);
        block.In(0)[1] = 1.0f;
        // The stale 7 makes the test check both the silent flag and the samples themselves, which
        // must be overwritten with zero.
        block.outputs->Get(1).GetData()[0] = 7.0f;
        line.ProcessBypass(block.block);
        EXPECT_EQ(block.Out(0, 3), 1.0f);
        EXPECT_TRUE(block.outputs->Get(1).IsSilent());
        EXPECT_EQ(block.Out(1, 0), 0.0f);
    }
}

TEST(CMultiChannelDelayLineTest, DrainGivesTheTailThenStops)
{
    CMultiChannelDelayLine line(1);
    line.Configure(16, 1);
    line.SetDelay(10);
    DelayBlock fed(1, 1, 4);
    fed.In(0)[3] = 1.0f;
    line.Push(fed.block);
    // With a delay of 10, ten frames are still due after the fed block. Blocks of 4 take them as
    // 4, 4 and 2, so three calls return true and the fourth returns false. The impulse went in at
    // frame 3 and is due at frame 13, which is frame 1 of the third tail block.
    DelayBlock tail(0, 1, 4);
    EXPECT_TRUE(line.Drain(tail.block));
    EXPECT_TRUE(line.Drain(tail.block));
    EXPECT_TRUE(line.Drain(tail.block));
    EXPECT_EQ(tail.Out(0, 1), 1.0f); // frame 3 of the fed block, 10 frames on
    EXPECT_FALSE(line.Drain(tail.block));
    EXPECT_FALSE(line.Drain(tail.block));
    // A block with inputs starts a new tail.
    line.Push(fed.block);
    EXPECT_TRUE(line.Drain(tail.block));
}

// A delay beyond the configured maximum would need larger rings, which
// render must not allocate: it is held to the maximum until the next
// Configure, which sizes the rings and starts them silent.
TEST(CMultiChannelDelayLineTest, ADelayBeyondTheMaximumWaitsForTheNextConfigure)
{
    CMultiChannelDelayLine line(2);
    line.Configure(4, 2);
    line.SetDelay(8);
    line.SetChannelDelay(1, 9);
    EXPECT_EQ(line.GetDelay(0), 4);
    EXPECT_EQ(line.GetDelay(1), 4);
    EXPECT_EQ(line.GetRingSize(0), 4);
    DelayBlock loud(2, 2, 8);
    for (int f = 0; f < 8; ++f)
        loud.In(0)[f] = static_cast<float>(f + 1);
    DelayBlock held(2, 2, 8);
    line.Push(loud.block);
    line.ProcessBypass(held.block);
    // Only the last four samples of the ramp, 5 to 8, lie within the held delay of 4, so they come
    // out first.
    for (int f = 0; f < 4; ++f)
        EXPECT_EQ(held.Out(0, f), static_cast<float>(f + 5)) << f;

    // Raising the maximum does not bring back the earlier request for 8: the delay stays at 4
    // until SetDelay is called again.
    line.Configure(8, -1);
    EXPECT_EQ(line.GetRingSize(0), 8);
    EXPECT_EQ(line.GetDelay(0), 4);
    line.SetDelay(8);
    EXPECT_EQ(line.GetDelay(0), 8);
    DelayBlock next(2, 2, 8);
    line.ProcessBypass(next.block);
    for (int f = 0; f < 8; ++f)
        EXPECT_EQ(next.Out(0, f), 0.0f) << f;
}

} // namespace
