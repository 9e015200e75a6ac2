/*
 * Runs the block operations on streams created beforehand and checks that the allocation counter
 * does not move, since audio code should not wait for the heap.
 */
#include "dsp/streams/AudioStreamFunctions.h"
#include "dsp/streams/CAudioStreams.h"
#include "dsp/streams/CEmptyStreams.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

using namespace Morvo::Audio::DSP;

TEST(AudioStreamFunctionsAllocationTest, BlockOperationsAllocateNothing)
{
    constexpr int kFrames = 64;
    CAudioStreams* in = CreateAudioStreams(2, kFrames);
    CAudioStreams* out = CreateAudioStreams(3, kFrames);
    CEmptyStreams silence(2, kFrames);
    const CAudioStreams none(0);
    // This sample keeps the later silence test from succeeding: the last ramp passes it with a
    // gain of about 0.97.
    in->Get(0).GetData()[3] = 0.5f;

    const long before = TestSupport::AllocationCount();
    float gain = 0.0f;
    CopyAudioStreams(*in, *out, kFrames);
    CopyAudioStreamsAndClear(*in, *out, kFrames);
    MixAudioStreams(*in, *out, kFrames);
    ApplyGainToAudioStreams(*out, 0.5f, kFrames);
    CrossfadeAudioStreams(*in, silence, *out, kFrames, gain, 0.01f, -1);
    CrossfadeAudioStreams(none, *in, *out, kFrames, gain, 0.01f, -1);
    RampAudioStreams(*in, *out, kFrames, gain, -0.01f);
    // Both results wait in locals, so that the count is read before googletest, which may
    // allocate, does its work.
    const bool silent = AreAudioStreamsSilent(*out, 1e-10f);
    const bool overlap = AudioStreamsOverlap(in->Get(0), out->Get(0));
    ClearAudioStream(out->Get(0), kFrames / 2);
    ClearAudioStreams(*out);
    EXPECT_EQ(TestSupport::AllocationCount(), before);
    EXPECT_FALSE(silent);
    EXPECT_FALSE(overlap);
    delete in;
    delete out;
}
