/*
 * Tests the sample-level operations on audio streams: copy, clear, mix, gain, crossfade, silence
 * and finiteness checks. A stream is a view with a size and a stride, where stride 0 repeats one
 * value, plus a flag that marks it silent. Many cases turn on that flag, since it lets an
 * operation skip the samples and must therefore agree with them. Buffers are filled with known
 * values and guard samples, so that a write into a gap or past the end shows up. Results are
 * compared as bits where the sign of a zero or the payload of a NaN matters.
 */
#include "dsp/streams/AudioStreamFunctions.h"
#include "dsp/streams/CAudioStream.h"
#include "dsp/streams/CAudioStreams.h"
#include "dsp/streams/CDynamicAudioStream.h"
#include "dsp/streams/CEmptyStreams.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <bit>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

using namespace Morvo::Audio::DSP;

namespace
{
// A stream over its own buffer, with a stride, holding 1, 2, 3, ...
struct TestStream
{
    // Every sample starts as the guard value -9, including two extra ones behind the last frame.
    // With stride 0 only one sample is real, though the stream still reports the requested frames.
    TestStream(int frames, int stride = 1, float first = 1.0f)
        : buffer(static_cast<size_t>(stride == 0 ? 1 : frames * stride) + 2, -9.0f),
          stream(buffer.data(), stride == 0 ? frames : frames * stride, 0, stride)
    {
        for (int i = 0; i < (stride == 0 ? 1 : frames); ++i)
            buffer[static_cast<size_t>(i * stride)] = first + static_cast<float>(i);
    }
    // With stride 0 each index reads the same first sample.
    float At(int i) const { return buffer[static_cast<size_t>(i * stream.stride)]; }

    // Has to stay declared above stream: members are built in this order, and stream takes the
    // buffer's address. A copied TestStream would have a stream that still points into the first
    // one's buffer.
    std::vector<float> buffer;
    CAudioStream stream;
};

// What zeroing writes: no sign, no bits.
bool IsPositiveZero(float value)
{
    // A comparison with 0.0f would also accept -0.0f, so the bits are tested.
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits == 0;
}
} // namespace

TEST(AudioStreamFunctionsTest, CopyTakesTheSilentShortcutOnlyForAWholeDestination)
{
    TestStream source(4);
    source.stream.SetSilent(true);
    TestStream exact(4);
    CopyAudioStream(source.stream, exact.stream, 4);
    EXPECT_TRUE(exact.stream.IsSilent());
    EXPECT_EQ(exact.At(3), 0.0f); // zeroed by SetSilent, not by a copy

    // Only 4 of the 6 frames are overwritten. Flagging this destination silent would lose frame 4,
    // which still holds 5.0, so the zeros are written one by one and the flag stays off.
    TestStream longer(6);
    CopyAudioStream(source.stream, longer.stream, 4);
    EXPECT_FALSE(longer.stream.IsSilent());
    EXPECT_EQ(longer.At(3), 0.0f);
    EXPECT_EQ(longer.At(4), 5.0f);

    // A real copy over strides 1, 3 and 0.
    for (int stride : {1, 3, 0})
    {
        TestStream from(4, stride, 10.0f);
        TestStream to(4, 3);
        CopyAudioStream(from.stream, to.stream, 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(to.At(i), stride == 0 ? 10.0f : 10.0f + static_cast<float>(i)) << stride;
        // Sample 1 lies between two frames of the destination's stride of 3 and must keep the
        // guard value.
        EXPECT_EQ(to.buffer[1], -9.0f);
    }

    CEmptyStreams empty(1, 4);
    TestStream from(4, 1, 3.0f);
    CopyAudioStream(from.stream, empty.Get(0), 4);
    EXPECT_EQ(empty.Get(0).GetConstData()[0], 3.0f);

    // A stream without storage reads as silence, so the copy writes zeros instead of following a
    // null pointer.
    CAudioStream noStorage;
    TestStream into(2);
    CopyAudioStream(noStorage, into.stream, 2);
    EXPECT_EQ(into.At(1), 0.0f);
    // n past the destination stops at its frames.
    TestStream small(2);
    CopyAudioStream(from.stream, small.stream, 4);
    EXPECT_EQ(small.buffer[2], -9.0f);
}

TEST(AudioStreamFunctionsTest, ConstantSourceFillsEveryFrameBitForBit)
{
    // Lengths around whole groups of eight, values whose bits a float
    // operation would change: a NaN payload and a negative zero.
    const uint32_t patterns[] = {0x7FA00001u, 0x80000000u, 0x3F800001u};
    for (const uint32_t pattern : patterns)
        for (int n : {1, 7, 8, 9, 16, 19, 24, 33})
        {
            float value;
            std::memcpy(&value, &pattern, sizeof value);
            // One value under stride 0 stands for n frames.
            CAudioStream constant(&value, n, 0, 0);
            TestStream to(n);
            CopyAudioStream(constant, to.stream, n);
            for (int i = 0; i < n; ++i)
            {
                // The result is compared as bits because a NaN is unequal even to itself and -0.0f
                // equals 0.0f.
                uint32_t bits;
                const float frame = to.At(i);
                std::memcpy(&bits, &frame, sizeof bits);
                EXPECT_EQ(bits, pattern) << n << " " << i;
            }
            // The first guard sample shows that a fill in groups did not run past n.
            EXPECT_EQ(to.buffer[static_cast<size_t>(n)], -9.0f) << n;
        }
}

TEST(AudioStreamFunctionsTest, CopyStreamsReusesTheLastSourceChannel)
{
    std::vector<float> a = {1, 2}, b = {3, 4}, x(2), y(2);
    CAudioStream oneSource[] = {CAudioStream(a.data(), 2)};
    CAudioStream twoOutputs[] = {CAudioStream(x.data(), 2), CAudioStream(y.data(), 2)};
    CAudioStreams source(1, oneSource, false), outputs(2, twoOutputs, false);
    // The second output has no source channel of its own and gets channel 0 again.
    CopyAudioStreams(source, outputs, 2);
    EXPECT_EQ(x, a);
    EXPECT_EQ(y, a);

    CAudioStream twoSources[] = {CAudioStream(a.data(), 2), CAudioStream(b.data(), 2)};
    std::vector<float> z(2, 7.0f);
    CAudioStream oneOutput[] = {CAudioStream(z.data(), 2)};
    CAudioStreams sources(2, twoSources, false), output(1, oneOutput, false);
    // With fewer outputs than sources the extra source channel is ignored.
    CopyAudioStreams(sources, output, 2);
    EXPECT_EQ(z, a);

    y = {5, 5};
    // This variant clears an output without a source channel instead of repeating the last one. It
    // covers one frame here, so y[0] becomes 0 and y[1] keeps its 5.
    CopyAudioStreamsAndClear(source, outputs, 1);
    EXPECT_EQ(x[0], 1.0f);
    EXPECT_EQ(y[0], 0.0f);
    EXPECT_EQ(y[1], 5.0f);
}

TEST(AudioStreamFunctionsTest, SilenceTests)
{
    const float threshold = static_cast<float>(1e-10);
    float samples[2] = {threshold, 0.0f};
    // The limit is inclusive: a sample equal to the threshold still counts as silent. The same
    // sample as a constant stream, in the next check, does not.
    EXPECT_TRUE(IsAudioStreamSilent(CAudioStream(samples, 2), threshold));
    EXPECT_FALSE(IsAudioStreamSilent(CAudioStream(samples, 2, 0, 0), threshold));
    // Below the threshold as a signed number but above it in size, so the test has to use the
    // absolute value.
    samples[1] = -2e-10f;
    EXPECT_FALSE(IsAudioStreamSilent(CAudioStream(samples, 2), threshold));
    EXPECT_TRUE(IsAudioStreamSilent(CAudioStream(), threshold));
    CAudioStream flagged(samples, 2);
    // The flag is set directly, with -2e-10 left in the buffer. It alone settles the answer,
    // without a look at the samples.
    flagged.silent = true;
    EXPECT_TRUE(IsAudioStreamSilent(flagged, threshold));
    EXPECT_TRUE(AreAudioStreamsSilent(CAudioStreams(0), threshold));
    EXPECT_TRUE(AreAudioStreamsSilent(CEmptyStreams(2, 8), threshold));
}

TEST(AudioStreamFunctionsTest, ClearAndSilence)
{
    TestStream whole(3);
    ClearAudioStream(whole.stream, 3);
    EXPECT_TRUE(whole.stream.IsSilent());
    EXPECT_EQ(whole.At(2), 0.0f);
    // Two of three frames are cleared. The last one still holds 3.0, so the stream must not be
    // flagged.
    TestStream part(3, 3);
    ClearAudioStream(part.stream, 2);
    EXPECT_FALSE(part.stream.IsSilent());
    EXPECT_EQ(part.At(1), 0.0f);
    EXPECT_EQ(part.At(2), 3.0f);

    TestStream strided(3, 3);
    CAudioStream views[] = {strided.stream};
    CAudioStreams streams(1, views, false);
    ClearAudioStreams(streams);
    // The flag arrives in the local array, so the set works on these very objects. strided.stream
    // is a separate copy that shares only the samples.
    EXPECT_TRUE(views[0].IsSilent());
    EXPECT_EQ(strided.At(2), 0.0f);
    EXPECT_EQ(strided.buffer[1], -9.0f);
}

// Silencing makes one pass over the samples, through each class's own
// zeroing on entering silence: every kind of stream must end with all
// frames +0 and flagged, also when it was flagged before with samples left
// in it (a host buffer refilled under the flag, a stale scratch stream).
TEST(AudioStreamFunctionsTest, SilencingZeroesEveryFrameOfEveryStreamKind)
{
    for (bool flagged : {false, true})
    {
        for (int stride : {1, 2, 0})
        {
            TestStream view(5, stride, -3.0f);
            // Written to the field directly, because SetSilent(true) would zero the samples and
            // leave nothing to test.
            view.stream.silent = flagged;
            SilenceAudioStream(view.stream);
            EXPECT_TRUE(view.stream.IsSilent());
            for (int i = 0; i < (stride == 0 ? 1 : 5); ++i)
                EXPECT_TRUE(IsPositiveZero(view.At(i))) << stride << " " << i;
            EXPECT_EQ(view.buffer.back(), -9.0f);
        }

        CDynamicAudioStream dynamic;
        dynamic.samples.SetCount(7, false);
        for (int i = 0; i < 7; ++i)
            dynamic.samples[i] = i % 2 ? -0.0f : 1.5f;
        dynamic.silent = flagged;
        SilenceAudioStream(dynamic);
        EXPECT_TRUE(dynamic.IsSilent());
        for (int i = 0; i < 7; ++i)
            EXPECT_TRUE(IsPositiveZero(dynamic.samples[i])) << i;

        CEmptyStreams empty(1, 4);
        empty.Get(0).GetData()[0] = 2.0f;
        SilenceAudioStream(empty.Get(0));
        EXPECT_TRUE(empty.Get(0).IsSilent());
        EXPECT_EQ(empty.Get(0).GetConstData()[0], 0.0f);
    }
    // With no storage there is nothing to zero, but the flag must still be set.
    CAudioStream bare;
    SilenceAudioStream(bare);
    EXPECT_TRUE(bare.IsSilent());
}

TEST(AudioStreamFunctionsTest, CrossfadeRampsAndRestartsPerChannel)
{
    std::vector<float> a(20, 1.0f), b(20, 3.0f), o1(20), o2(20);
    CAudioStream as[] = {CAudioStream(a.data(), 20)};
    CAudioStream bs[] = {CAudioStream(b.data(), 20)};
    CAudioStream os[] = {CAudioStream(o1.data(), 20), CAudioStream(o2.data(), 20)};
    CAudioStreams av(1, as, false), bv(1, bs, false), ov(2, os, false);

    // The output is A * (1 - gain) + B * gain. With A = 1, B = 3 and a step of 0.1, frame 5 has
    // gain 0.5 and gives 2.0. The gain stops at 1 after ten frames, and the result false says that
    // no ramp is left.
    float gain = 0.0f;
    EXPECT_FALSE(CrossfadeAudioStreams(av, bv, ov, 20, gain, 0.1f, -1));
    EXPECT_EQ(gain, 1.0f);
    EXPECT_EQ(o1[0], 1.0f);
    EXPECT_EQ(o2[0], 1.0f); // restarted at the start gain
    EXPECT_EQ(o1[19], 3.0f);
    EXPECT_NEAR(o2[5], 2.0f, 1e-6);

    gain = 0.5f;
    // A step of 0 leaves the gain at 0.5, short of either end, so the fade still counts as
    // running.
    EXPECT_TRUE(CrossfadeAudioStreams(av, bv, ov, 20, gain, 0.0f, 1));
    EXPECT_EQ(gain, 0.5f);

    // An empty A or B reads as silence.
    const CAudioStreams none(0);
    gain = 0.5f;
    // Only B contributes, 3 * 0.5 = 1.5. Without B, further down, only A does, 1 * 0.5 = 0.5.
    EXPECT_TRUE(CrossfadeAudioStreams(none, bv, ov, 4, gain, 0.0f, -1));
    EXPECT_EQ(o1[0], 1.5f);
    gain = 0.5f;
    CrossfadeAudioStreams(av, none, ov, 4, gain, 0.0f, -1);
    EXPECT_EQ(o2[0], 0.5f);

    gain = 0.25f;
    // The ramp replaces the output with source times gain: 3 * 0.25 = 0.75, then 3 * 0.5 = 1.5.
    // The gain comes back as 0.25 + 2 * 0.25 = 0.75, ready for the next block, and true means it
    // has not arrived yet.
    EXPECT_TRUE(RampAudioStreams(bv, ov, 2, gain, 0.25f));
    EXPECT_EQ(o1[0], 0.75f);
    EXPECT_EQ(o1[1], 1.5f);
    EXPECT_EQ(gain, 0.75f);
}

TEST(AudioStreamFunctionsTest, GainFlushesUnderflowBelowUnity)
{
    // FLT_MIN is the smallest normal float, so halving it gives a denormal, which is slow on many
    // processors. Such results become +0 for both signs, while 2.0 is simply halved to 1.0.
    float samples[3] = {FLT_MIN, -FLT_MIN, 2.0f};
    CAudioStream stream(samples, 3);
    ApplyGainToAudioStream(stream, 0.5f, 3);
    EXPECT_EQ(samples[0], 0.0f);
    EXPECT_FALSE(std::signbit(samples[1]));
    EXPECT_EQ(samples[2], 1.0f);

    float tiny[1] = {FLT_MIN / 2}; // denormal already
    CAudioStream unity(tiny, 1);
    // A gain of 1 leaves the samples alone, so even a denormal that was there before survives.
    ApplyGainToAudioStream(unity, 1.0f, 1);
    EXPECT_EQ(tiny[0], FLT_MIN / 2);

    float silent[2] = {0, 0};
    CAudioStream flagged(silent, 2);
    flagged.silent = true;
    // Silence times any finite gain is silence, so the flag must survive a gain above 1 as well.
    ApplyGainToAudioStream(flagged, 2.0f, 2);
    EXPECT_TRUE(flagged.IsSilent());
}

TEST(AudioStreamFunctionsTest, MixAddsUnlessTheSourceIsSilent)
{
    std::vector<float> s = {1, 2}, d = {10, 20}, e = {0, 0};
    CAudioStream sources[] = {CAudioStream(s.data(), 2)};
    CAudioStream destinations[] = {CAudioStream(d.data(), 2), CAudioStream(e.data(), 2)};
    CAudioStreams sv(1, sources, false), dv(2, destinations, false);
    // The single source channel is added to both destinations: 10 + 1 and 20 + 2 in the first, 0 +
    // 1 and 0 + 2 in the second.
    MixAudioStreams(sv, dv, 2);
    EXPECT_EQ(d, (std::vector<float>{11, 22}));
    EXPECT_EQ(e, (std::vector<float>{1, 2}));
    // The source buffer still holds 1 and 2. The flag makes the mix skip them, so the destination
    // stays at 11.
    sources[0].silent = true;
    MixAudioStream(sources[0], destinations[0], 2);
    EXPECT_EQ(d[0], 11.0f);
}

TEST(AudioStreamFunctionsTest, OverlapOfFrameRanges)
{
    float buffer[10] = {};
    // In samples of the buffer, a covers 0 to 3, b covers 3 to 6 and c covers 4 to 7. So a and b
    // share sample 3, while a and c only touch. The strided stream has frames at 1 and 4, and the
    // second lies in c.
    CAudioStream a(buffer, 4), b(buffer + 3, 4), c(buffer + 4, 4), strided(buffer + 1, 6, 0, 3);
    EXPECT_TRUE(AudioStreamsOverlap(a, b));
    EXPECT_FALSE(AudioStreamsOverlap(a, c));
    EXPECT_TRUE(AudioStreamsOverlap(a, a));
    EXPECT_TRUE(AudioStreamsOverlap(strided, c));
    // A stream of no frames overlaps nothing, even when it starts at the same address.
    EXPECT_FALSE(AudioStreamsOverlap(a, CAudioStream(buffer, 0)));
}

TEST(AudioStreamFunctionsTest, AreSamplesFiniteFindsOneNaNOrInfinityAnywhere)
{
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                         std::numeric_limits<float>::signaling_NaN()};
    // Finite values at the edges of the range, such as the largest float and the smallest
    // denormal, must not be mistaken for infinity or NaN.
    const float good[] = {0.0f,
                          -0.0f,
                          1.0f,
                          std::numeric_limits<float>::max(),
                          -std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::denorm_min(),
                          std::numeric_limits<float>::min()};
    // The counts lie around multiples of 8, 16 and 32, so that both full vector steps and every
    // kind of remainder are run.
    for (const int n : {1, 7, 8, 9, 15, 16, 17, 31, 32, 33, 513})
    {
        std::vector<float> samples(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            samples[static_cast<size_t>(i)] = good[i % std::size(good)];
        EXPECT_TRUE(AreSamplesFinite(samples.data(), n)) << n;
        // Every position: each lane of the vector loops and the tail.
        for (int at = 0; at < n; ++at)
            for (const float value : bad)
            {
                std::vector<float> poisoned = samples;
                poisoned[static_cast<size_t>(at)] = value;
                EXPECT_FALSE(AreSamplesFinite(poisoned.data(), n)) << n << " at " << at;
                // Samples past n are not looked at.
                if (at == n - 1 && n > 1)
                {
                    // Leaving out the last sample, the only bad one, must turn the answer back to
                    // finite.
                    EXPECT_TRUE(AreSamplesFinite(poisoned.data(), n - 1)) << n;
                }
            }
    }
    // With a count of 0 the pointer is not read, so null is allowed.
    EXPECT_TRUE(AreSamplesFinite(nullptr, 0));
}

// The host adapter's input pass: non-finite samples become +0 and finite
// ones beyond the limit the limit with their sign, in every lane and the
// tail; a sample at the limit passes as it is.
TEST(AudioStreamFunctionsTest, SamplesBeyondALimitAreFoundAndHeldToIt)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct SCase
    {
        float sample;
        float held;
    };
    // Each pair is a sample and what the copy must make of it. The value from nextafter is the
    // smallest float above 1000, so it catches a comparison that is off by a single step.
    const SCase cases[] = {{1000.0f, 1000.0f},
                           {-1000.0f, -1000.0f},
                           {999.9f, 999.9f},
                           {std::nextafter(1000.0f, 2000.0f), 1000.0f},
                           {1e3f * 1.5f, 1000.0f},
                           {-1e10f, -1000.0f},
                           {1e30f, 1000.0f},
                           {-std::numeric_limits<float>::max(), -1000.0f},
                           {inf, 0.0f},
                           {-inf, 0.0f},
                           {nan, 0.0f},
                           {-nan, 0.0f}};
    for (const int n : {1, 8, 17, 33})
        for (int at = 0; at < n; ++at)
            for (const SCase& c : cases)
            {
                std::vector<float> samples(static_cast<size_t>(n), -0.25f);
                samples[static_cast<size_t>(at)] = c.sample;
                // A sample is within the limit exactly when the copy would leave it unchanged, so
                // the table serves both functions.
                const bool within = std::bit_cast<uint32_t>(c.sample) == std::bit_cast<uint32_t>(c.held);
                EXPECT_EQ(AreSamplesFiniteWithin(samples.data(), n, 1000.0f), within)
                    << c.sample << " at " << at;
                // The 9.0 differs from every expected value, so a frame that the copy skips is
                // noticed.
                std::vector<float> out(static_cast<size_t>(n), 9.0f);
                CopyFiniteSamplesWithin(samples.data(), out.data(), n, 1000.0f);
                for (int i = 0; i < n; ++i)
                {
                    const float expected = i == at ? c.held : -0.25f;
                    EXPECT_EQ(std::bit_cast<uint32_t>(out[static_cast<size_t>(i)]),
                              std::bit_cast<uint32_t>(expected))
                        << c.sample << " at " << at << " frame " << i;
                }
            }
}

TEST(AudioStreamFunctionsTest, IsAudioStreamFiniteReadsItsFramesOnly)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Interleaved pairs: the stream of the first channel never sees the second's NaN.
    std::vector<float> pairs = {0.5f, nan, 0.25f, nan, -0.5f, nan, nan, 0.0f};
    // Stride 2 from index 0 reads 0.5, 0.25, -0.5 and then the NaN at index 6. Three frames are
    // therefore finite and four are not.
    CAudioStream first(pairs.data(), 8, 0, 2);
    // Starts at index 1, which leaves 7 samples, and meets a NaN in its first frame.
    CAudioStream second(pairs.data(), 7, 1, 2);
    EXPECT_TRUE(IsAudioStreamFinite(first, 3));
    EXPECT_FALSE(IsAudioStreamFinite(first, 4));
    EXPECT_FALSE(IsAudioStreamFinite(second, 1));
    // n past the stream's frames stops at its size; stride 0 is one value.
    std::vector<float> block = {1.0f, 2.0f, nan};
    // The NaN at index 2 lies just behind this stream of two frames, so reading all 512 requested
    // frames would find it.
    EXPECT_TRUE(IsAudioStreamFinite(CAudioStream(block.data(), 2), 512));
    EXPECT_TRUE(IsAudioStreamFinite(CAudioStream(block.data(), 1, 0, 0), 512));
    EXPECT_FALSE(IsAudioStreamFinite(CAudioStream(block.data() + 2, 1, 0, 0), 512));
    EXPECT_TRUE(IsAudioStreamFinite(CAudioStream(), 512));

    float out[3];
    CopyFiniteSamples(block.data(), out, 3);
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[1], 2.0f);
    EXPECT_EQ(out[2], 0.0f);

    // Every kind of value, past a whole vector's worth, bit for bit.
    const float inf = std::numeric_limits<float>::infinity();
    const float values[] = {-0.0f,
                            std::numeric_limits<float>::denorm_min(),
                            -std::numeric_limits<float>::max(),
                            inf,
                            -inf,
                            -nan,
                            std::numeric_limits<float>::signaling_NaN(),
                            1e-30f,
                            -3.5f};
    // Nine values repeated five times give 45 samples. Each repeat starts one place further within
    // a group of eight, so a value does not always meet the same vector lane.
    std::vector<float> mixed;
    for (int i = 0; i < 5; ++i)
        mixed.insert(mixed.end(), std::begin(values), std::end(values));
    std::vector<float> copied(mixed.size(), 9.0f);
    CopyFiniteSamples(mixed.data(), copied.data(), int(mixed.size()));
    for (size_t i = 0; i < mixed.size(); ++i)
    {
        // Only NaN and infinity turn into +0. Negative zero and denormals are finite and must keep
        // their exact bits.
        const float expected = std::isfinite(mixed[i]) ? mixed[i] : 0.0f;
        EXPECT_EQ(std::bit_cast<uint32_t>(copied[i]), std::bit_cast<uint32_t>(expected)) << i;
    }
}

// Contiguous and constant copies around the frame count: each stops at the
// shorter of the two streams and leaves the rest of the destination alone.
TEST(AudioStreamFunctionsTest, CopyStopsAtTheShorterStream)
{
    constexpr int n = 9;
    for (const int stride : {1, 0})
        for (const int sourceFrames : {n - 1, n, n + 2})
            for (const int destinationFrames : {n - 1, n, n + 2})
            {
                TestStream from(sourceFrames, stride, 10.0f);
                TestStream to(destinationFrames, 1, -1.0f);
                CopyAudioStream(from.stream, to.stream, n);
                // A constant source has no end of its own, so even one of 8 frames fills all 9. An
                // ordinary source of 8 frames copied into 11 stops at 8, and frames 8 to 10 keep
                // their old 7, 8 and 9.
                const int copied = std::min({n, stride == 0 ? n : sourceFrames, destinationFrames});
                for (int i = 0; i < destinationFrames; ++i)
                {
                    const float expected = i >= copied   ? -1.0f + static_cast<float>(i)
                                           : stride == 0 ? 10.0f
                                                         : 10.0f + static_cast<float>(i);
                    EXPECT_EQ(to.At(i), expected)
                        << stride << " " << sourceFrames << " " << destinationFrames << " frame " << i;
                }
                // The guard behind the destination shows that n does not carry the copy past its
                // end.
                EXPECT_EQ(to.buffer[static_cast<size_t>(destinationFrames)], -9.0f);
                EXPECT_FALSE(to.stream.IsSilent());
            }
}
