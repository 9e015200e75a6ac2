/*
 * Checks a limiter that keeps samples within full scale by one gain shared between channels. The
 * first tests run the whole filter through the harness and look at its knee, decay tail and
 * published attenuation. The later ones run two equal detectors side by side, one fed whole blocks
 * by ProcessFrames and one fed single frames by ProcessFrame. Samples and state must then agree
 * bit for bit, so the frame path serves as the reference for any change to the block path.
 */
#include "dsp/filters/CBrickwallLimiter.h"
#include "dsp/descriptions/IConstFilterProductInfo.h"
#include "dsp/streams/CAudioStreamsMap.h"
#include "filters/BlockHarness.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace Morvo::Audio::DSP;
using Filters::CBrickwallLimiter;

namespace
{
// Parameter indexes as the harness takes them in Set.
constexpr int kDecay = 0;
constexpr int kKnee = 1;

// The flag chooses whether the attenuation appears among the private or the ordinary output
// parameters.
CBrickwallLimiter::CSettings Stereo(bool privateAttenuation = true)
{
    CBrickwallLimiter::CSettings settings;
    settings.channelsCount = 2;
    settings.privateAttenuation = privateAttenuation;
    return settings;
}
} // namespace

TEST(CBrickwallLimiterTest, APeakAboveFullScaleIsHeldAtOne)
{
    CBrickwallLimiter limiter(Stereo());
    DspTests::CBlockHarness host(limiter, 2, 44100.0, 64);
    host.Fill([](int c, int f) { return c == 0 && f == 10 ? 2.0 : 0.0; });
    host.Run();
    // The peak is limited in the very frame in which it arrives, so its gain of 0.5 must already
    // apply to frame 10 itself.
    EXPECT_EQ(host.Out(0, 10), 1.0f);
    EXPECT_EQ(host.Out(1, 10), 0.0f);
    // The gain returns toward unity with the decay.
    EXPECT_GT(limiter.GetDetector().gain, 0.5);
    // After the peak 53 frames remain, too few at the default decay for the gain to be back at 1.
    EXPECT_LT(limiter.GetDetector().gain, 1.0);
}

TEST(CBrickwallLimiterTest, KneeShapesTheGainAndBothChannelsShareIt)
{
    struct Case
    {
        double knee;
        double left;
        double right;
        double gain;
    };
    // The lower end T of a 6 dB knee, about 0.5012. The upper end 2 - T is then about 1.4988, so a
    // level of 1 lies inside the knee and a level of 4 beyond it, where the gain is 1 / 4.
    const double t6 = std::pow(10.0, -6.0 / 20.0);
    const Case cases[] = {
        {6.0, 1.0, 0.25, 1.0 - (1.0 - t6) / 4.0}, // about 0.8753
        {6.0, t6, 0.1, 1.0},                       // at T it passes
        {6.0, 0.3, 0.3, 1.0},
        {6.0, 4.0, 0.1, 0.25},                     // above 2 - T: exact limit
        {0.0, 0.999, 0.5, 1.0},
    };
    for (const Case& c : cases)
    {
        CBrickwallLimiter limiter(Stereo());
        DspTests::CBlockHarness host(limiter, 2, 44100.0, 64);
        host.Set(kKnee, c.knee);
        // The knee is taken over in a silent block, so the measured block starts with it in place
        // and with no signal behind it.
        host.Run();
        host.Fill([&](int channel, int) { return channel == 0 ? c.left : c.right; });
        host.Run();
        // The streams hold floats, so the detector sees the rounded level. The tolerance below
        // grows with that level.
        const double envelope = static_cast<float>(c.left);
        EXPECT_NEAR(limiter.GetDetector().gain, c.gain, 2e-7 * (1.0 + envelope)) << c.knee << " " << c.left;
        // The right channel is the quieter one, yet it is scaled by the gain that the left channel
        // demands.
        EXPECT_NEAR(host.Out(1, 63), static_cast<float>(c.right) * c.gain, 1e-6);
    }
    EXPECT_NEAR(1.0 - (1.0 - t6) / 4.0, 0.8753, 1e-4);
}

TEST(CBrickwallLimiterTest, AttenuationComesFromTheTable)
{
    struct Case
    {
        double gain;
        double dB;
    };
    // The result stays between -60 and 0 dB: a gain of 0.0005 would be about -66 dB and 2.0 would
    // be positive. NaN reads as the lower end.
    for (const Case& c : {Case{0.0005, -60.0}, Case{0.001, -60.0}, Case{1.0, 0.0}, Case{2.0, 0.0},
                          Case{std::nan(""), -60.0}, Case{0.5, 20.0 * std::log10(0.5)}})
        EXPECT_NEAR(CBrickwallLimiter::AttenuationOf(c.gain), c.dB, 1e-3) << c.gain;
}

TEST(CBrickwallLimiterTest, TailIsFourDecayTimes)
{
    CBrickwallLimiter limiter(Stereo());
    DspTests::CBlockHarness host(limiter, 2, 44100.0, 64);
    // The default decay gives 0.8 s * 44100 = 35280 frames, and four times that is the tail of
    // 141120.
    EXPECT_EQ(limiter.GetDetector().GetReleaseLength(), 35280);
    EXPECT_EQ(limiter.GetTailLength(), 141120);
    host.Set(kDecay, 0.0);
    host.Run();
    EXPECT_EQ(limiter.GetTailLength(), 0);
    // An endless decay must still give a positive length; a conversion that overflowed could turn
    // it negative or zero.
    host.Set(kDecay, INFINITY);
    host.Run();
    EXPECT_GT(limiter.GetTailLength(), 0);
}

TEST(CBrickwallLimiterTest, AttenuationIsPublishedOnTheChosenSide)
{
    for (bool isPrivate : {true, false})
    {
        CBrickwallLimiter limiter(Stereo(isPrivate));
        DspTests::CBlockHarness host(limiter, 2, 44100.0, 64);
        host.Fill([](int, int) { return 2.0; });
        host.Run();
        // The attenuation is read after this call, which brings the detector's gain to the output
        // parameters. An input of 2.0 needs a gain of 0.5, or -6.0206 dB.
        limiter.UpdateOutputs();
        const auto& shown = isPrivate ? limiter.GetPrivateOutputParamsValues() : limiter.GetOutputParamsValues();
        const auto& other = isPrivate ? limiter.GetOutputParamsValues() : limiter.GetPrivateOutputParamsValues();
        ASSERT_EQ(shown.GetCount(), 1) << isPrivate;
        EXPECT_NEAR(shown.GetValue(0), -6.0206, 1e-3);
        // The side that was not chosen has no parameter at all, rather than one that stays at
        // zero.
        EXPECT_EQ(other.GetCount(), 0);
        const auto& info = isPrivate ? limiter.GetPrivateOutputParamsInfo() : limiter.GetOutputParamsInfo();
        ASSERT_EQ(info.GetCount(), 1);
        EXPECT_STREQ(info.Get(0).GetName(), "Attenuation");
    }
    EXPECT_STREQ(CBrickwallLimiter().GetProductInfo().GetName(), "Dizurarur Udiruro");
    EXPECT_STREQ(CBrickwallLimiter().GetProductInfo().GetVersion(), "1");
}

TEST(CBrickwallLimiterTest, NoOutputExceedsFullScale)
{
    // The fixed seed makes a failure repeatable.
    std::mt19937 random(1234);
    std::uniform_real_distribution<double> sample(-8.0, 8.0);
    std::uniform_real_distribution<double> jump(0.0, 1.0);
    for (double knee : {0.0, 0.5, 6.0, 15.0, 30.0})
        for (double decay : {0.0, 1.0, 50.0, 800.0, 5000.0})
        {
            CBrickwallLimiter limiter(Stereo());
            DspTests::CBlockHarness host(limiter, 2, 44100.0, 256);
            host.Set(kKnee, knee);
            host.Set(kDecay, decay);
            float largest = 0.0f;
            for (int block = 0; block < 20; ++block)
            {
                // Loud bursts over quiet stretches, so the knee and the decay both act.
                const double scale = jump(random) < 0.5 ? 1.0 : 0.05;
                host.Fill([&](int, int) { return sample(random) * scale; });
                host.Run();
                for (int c = 0; c < 2; ++c)
                    for (int f = 0; f < 256; ++f)
                        largest = std::max(largest, std::fabs(host.Out(c, f)));
            }
            // There is no tolerance: rounding the product of sample and gain to float must not
            // carry it past 1 either.
            EXPECT_LE(largest, 1.0f) << knee << " " << decay;
        }
}

namespace
{
using Detector = CBrickwallLimiter::CDetector;
using Bound = Filters::TFrameLoop<double>::CBoundStreams;

// Detector settings given directly as coefficients, so these tests do not depend on the parameters
// or the sample rate. A release of 0.5 halves a falling level in each frame.
struct DetectorCase
{
    const char* name;
    double threshold;
    double attack;
    double release;
    int hold;
};

// Where the streams of a block lie in one buffer: start and stride of the
// two inputs, then the two outputs.
struct Layout
{
    const char* name;
    int start[4];
    int stride[4];
};

Detector MakeDetector(const DetectorCase& c)
{
    Detector detector(2);
    detector.threshold = c.threshold;
    detector.SetAttackCoefficient(c.attack);
    detector.SetReleaseCoefficient(c.release);
    detector.SetHoldLength(c.hold);
    return detector;
}

// Levels and gain are compared as bits. Plain equality would accept +0 for -0 and would reject two
// identical NaNs.
void ExpectSameState(const Detector& a, const Detector& b, const std::string& where)
{
    EXPECT_EQ(std::bit_cast<uint64_t>(a.gain), std::bit_cast<uint64_t>(b.gain)) << where;
    for (int c = 0; c < 2; ++c)
    {
        EXPECT_EQ(std::bit_cast<uint64_t>(a.GetState(c).value), std::bit_cast<uint64_t>(b.GetState(c).value))
            << where << " channel " << c;
        EXPECT_EQ(a.GetState(c).clipped, b.GetState(c).clipped) << where;
        EXPECT_EQ(a.GetState(c).holdCounter, b.GetState(c).holdCounter) << where;
    }
}
} // namespace

// A whole block at once against ProcessFrame frame by frame, bit for bit,
// on separate, shared, swapped, strided and overlapping streams. Signals
// clip, fall silent long enough for levels to flush, and end in NaN and
// infinity.
TEST(CBrickwallLimiterTest, WholeBlocksMatchFrameByFrame)
{
    const DetectorCase cases[] = {
        {"no knee", 1.0, 0.0, 0.99, 0},
        {"knee", std::pow(10.0, -6.0 / 20.0), 0.0, 0.999, 0},
        {"no decay", 0.5, 0.0, 0.0, 0},
        {"fast decay and attack", 0.25, 0.3, 0.1, 0},
        {"hold", 0.5, 0.0, 0.5, 3},
    };
    // Samples reserved per stream, more than the largest block of 513. In the strided layout two
    // streams interleave within two such stretches.
    constexpr int kMax = 600;
    // In the overlapping layout output frame f lies on input frame f + 1, so each result becomes
    // the next input. A block path that read several frames ahead would differ here. In the
    // swapped layout, writing one output before both inputs are read would destroy the other
    // channel's sample.
    const Layout layouts[] = {
        {"apart", {0, kMax, 2 * kMax, 3 * kMax}, {1, 1, 1, 1}},
        {"in place", {0, kMax, 0, kMax}, {1, 1, 1, 1}},
        {"swapped", {0, kMax, kMax, 0}, {1, 1, 1, 1}},
        {"strided", {0, 1, 2 * kMax, 2 * kMax + 1}, {2, 2, 2, 2}},
        {"overlapping", {0, kMax, 1, kMax + 1}, {1, 1, 1, 1}},
    };
    // The detectors keep their state from block to block. Lengths such as 7, 1 and 513 leave
    // frames over for a path that works in groups.
    const int blockSizes[] = {512, 300, 7, 1, 512, 513};
    std::mt19937 random(99);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    for (const DetectorCase& c : cases)
        for (const Layout& layout : layouts)
        {
            Detector whole = MakeDetector(c);
            Detector frames = MakeDetector(c);
            // Only the second channel starts with a running hold, so the two counters must be kept
            // apart.
            if (c.hold > 0)
                whole.GetState(1).holdCounter = frames.GetState(1).holdCounter = 2;
            std::vector<float> a(4 * kMax + 2);
            std::vector<float> b(a.size());
            for (size_t block = 0; block < std::size(blockSizes); ++block)
            {
                const int n = blockSizes[block];
                const bool last = block + 1 == std::size(blockSizes);
                for (size_t i = 0; i < a.size(); ++i)
                {
                    const auto f = static_cast<int>(i % kMax);
                    // Fifty loud samples are followed by a hundred softer ones, so levels rise and
                    // then fall within a block.
                    const double loud = (f / 50) % 3 == 0 ? 2.5 : 0.6;
                    // Silence from the second block's frame 100 to the
                    // fifth block's frame 400 lets the fast decay flush.
                    const bool silent = (block == 1 && f >= 100) || block == 2 || block == 3 ||
                                        (block == 4 && f < 400);
                    a[i] = silent ? 0.0f : static_cast<float>(loud * noise(random));
                    // Placed three samples before the end of the block length, and in the last
                    // block only, since a NaN or infinity could stay in the state of later blocks.
                    // The first stretch gets NaN, the others infinity.
                    if (last && f == n - 3)
                        a[i] = i < kMax ? NAN : INFINITY;
                }
                // The copy has to be taken before the block runs, because most of the layouts
                // write over their own inputs.
                b = a;
                const std::string where = std::string(c.name) + ", " + layout.name + ", block " +
                                          std::to_string(block);

                const float* inputs[2] = {a.data() + layout.start[0], a.data() + layout.start[1]};
                float* outputs[2] = {a.data() + layout.start[2], a.data() + layout.start[3]};
                const int32_t strides[4] = {layout.stride[0], layout.stride[1], layout.stride[2],
                                            layout.stride[3]};
                // A refusal would mean that the block path was not tested at all, so it ends the
                // test.
                ASSERT_TRUE(whole.ProcessFrames(Bound{inputs, strides, outputs, strides + 2, 2, 2, n})) << where;

                for (int f = 0; f < n; ++f)
                {
                    // Both inputs are read before either output is written, and frames go in
                    // order. This defines the result that shared and overlapping streams must
                    // give.
                    double frame[2] = {b[static_cast<size_t>(layout.start[0] + f * layout.stride[0])],
                                       b[static_cast<size_t>(layout.start[1] + f * layout.stride[1])]};
                    frames.ProcessFrame(frame);
                    for (int o = 0; o < 2; ++o)
                        b[static_cast<size_t>(layout.start[2 + o] + f * layout.stride[2 + o])] =
                            Filters::TFrameLoop<double>::ToSample(frame[o]);
                }
                // The whole buffer is compared, not just the outputs, so a write outside the
                // streams is caught too. Comparing bytes also covers NaNs.
                EXPECT_EQ(0, std::memcmp(a.data(), b.data(), a.size() * sizeof(float))) << where;
                ExpectSameState(whole, frames, where);
            }
        }
}

// While the gain is 1 whole blocks store the samples as the gains would:
// NaNs come back quiet, samples without an exponent become +0. A loud frame
// anywhere in a block switches to limiting and back as frame by frame.
TEST(CBrickwallLimiterTest, WholeBlocksMatchFrameByFrameAtUnityAndBack)
{
    const float odd[] = {std::bit_cast<float>(0x7F800001u),
                         std::bit_cast<float>(0xFFC00123u),
                         -0.0f,
                         1e-40f,
                         -1e-42f,
                         std::numeric_limits<float>::denorm_min(),
                         0.0f,
                         -0.5f};
    // An odd length, so groups of two, four or eight frames leave some over.
    constexpr int kFrames = 67;
    // -1 stands for no loud frame; 0 and 66 are the first and last frames of the block.
    for (int loudAt : {-1, 0, 5, 8, 13, 40, 66})
    {
        Detector whole = MakeDetector({"unity", 1.0, 0.0, 0.9, 0});
        Detector frames = MakeDetector({"unity", 1.0, 0.0, 0.9, 0});
        // The second block has no loud frame but starts from the level left behind. With the peak
        // of 3.0 in frame 66, it falls by 0.9 per frame and first drops below 1 after 11 steps, at
        // about 0.94.
        for (int block = 0; block < 2; ++block)
        {
            const std::string where =
                "loud at " + std::to_string(loudAt) + ", block " + std::to_string(block);
            std::vector<float> samples(4 * kFrames);
            for (int f = 0; f < kFrames; ++f)
            {
                samples[static_cast<size_t>(f)] =
                    f == loudAt && block == 0 ? 3.0f : 0.3f * std::sin(0.1f * f);
                // Frames 50 to 57 of the second channel carry the eight unusual values; the rest
                // of the channel is steady and below full scale.
                samples[static_cast<size_t>(kFrames + f)] = f >= 50 && f < 58 ? odd[f - 50] : 0.25f;
            }
            const float* inputs[2] = {samples.data(), samples.data() + kFrames};
            float* outputs[2] = {samples.data() + 2 * kFrames, samples.data() + 3 * kFrames};
            const int32_t strides[2] = {1, 1};
            ASSERT_TRUE(whole.ProcessFrames(Bound{inputs, strides, outputs, strides, 2, 2, kFrames}))
                << where;
            for (int f = 0; f < kFrames; ++f)
            {
                // The outputs lie apart from the inputs, so the inputs are still intact after the
                // block and can feed the reference.
                double frame[2] = {inputs[0][f], inputs[1][f]};
                frames.ProcessFrame(frame);
                for (int o = 0; o < 2; ++o)
                    EXPECT_EQ(std::bit_cast<uint32_t>(outputs[o][f]),
                              std::bit_cast<uint32_t>(Filters::TFrameLoop<double>::ToSample(frame[o])))
                        << where << " frame " << f << " channel " << o;
            }
            ExpectSameState(whole, frames, where);
        }
        // By the end of the second block the level has fallen below full scale, wherever the loud
        // frame was.
        EXPECT_EQ(whole.gain, 1.0) << loudAt;
    }
}

TEST(CBrickwallLimiterTest, WholeBlocksDeclineOtherLayouts)
{
    Detector mono(1);
    Detector stereo(2);
    float samples[4] = {};
    const float* inputs[2] = {samples, samples + 1};
    float* outputs[2] = {samples + 2, samples + 3};
    const int32_t strides[2] = {1, 1};
    // The block path takes two channels in and two out. Another detector size or a single input
    // makes it return false, which tells the caller that the frames are still to be processed.
    EXPECT_FALSE(mono.ProcessFrames(Bound{inputs, strides, outputs, strides, 2, 2, 1}));
    EXPECT_FALSE(stereo.ProcessFrames(Bound{inputs, strides, outputs, strides, 1, 2, 1}));
}

// Levels falling below the flush limit become 0 in whole blocks as frame by
// frame, in either channel alone, at any frame of a block.
TEST(CBrickwallLimiterTest, WholeBlocksFlushTinyLevels)
{
    constexpr int kMaxFrames = 11;
    // The sizes put the flush at different places: in a block of four frames, of five, of three,
    // and of eleven.
    for (int n : {4, 5, 3, kMaxFrames})
    {
        Detector whole = MakeDetector({"flush", 1.0, 0.0, 0.5, 0});
        Detector frames = MakeDetector({"flush", 1.0, 0.0, 0.5, 0});
        // Against a flush limit of 0x1p-1021, about 4.45e-308, the first level passes it after 7
        // halvings and the second after 15. In blocks of 4 the first therefore flushes in the
        // second block while the other channel is still falling.
        whole.GetState(0).value = frames.GetState(0).value = 3e-306;
        whole.GetState(1).value = frames.GetState(1).value = 1e-303;
        float samples[4 * kMaxFrames] = {};
        const float* inputs[2] = {samples, samples + kMaxFrames};
        float* outputs[2] = {samples + 2 * kMaxFrames, samples + 3 * kMaxFrames};
        const int32_t strides[2] = {1, 1};
        for (int block = 0; block < 8; ++block)
        {
            ASSERT_TRUE(whole.ProcessFrames(Bound{inputs, strides, outputs, strides, 2, 2, n}));
            for (int f = 0; f < n; ++f)
            {
                // Made anew for each frame, because ProcessFrame writes its result into the same
                // array.
                double frame[2] = {0.0, 0.0};
                frames.ProcessFrame(frame);
            }
            ExpectSameState(whole, frames, std::to_string(n) + " frames, block " + std::to_string(block));
        }
        // The shortest run is 8 blocks of 3 frames, 24 in all, enough for the 15 halvings that the
        // second channel needs.
        EXPECT_EQ(whole.GetState(1).value, 0.0) << n;
    }
}

// Whole blocks keep each channel's own rises and clip flags: one channel
// falls while the other rises above full scale, or clips only in a block's
// last frames, which whole blocks take one at a time.
TEST(CBrickwallLimiterTest, WholeBlocksKeepEachChannelsRisesAndClips)
{
    struct ClipCase
    {
        const char* name;
        int frames;
        int loudChannel;
        int loudFrom;
    };
    // Loud frames start at 8 of 32, 17 of 19 and 6 of 7. The latter two put the rise at the very
    // end of a block whose length is not a multiple of four.
    const ClipCase cases[] = {
        {"second channel, whole runs", 32, 1, 8},
        {"first channel, last frames", 19, 0, 17},
        {"second channel, last frame", 7, 1, 6},
    };
    for (const ClipCase& c : cases)
    {
        Detector whole = MakeDetector({"clip", 0.5, 0.0, 0.9, 0});
        Detector frames = MakeDetector({"clip", 0.5, 0.0, 0.9, 0});
        // Both levels start above the threshold of 0.5, so the gain is already being computed when
        // the block begins and the quiet channel has a level to fall from.
        whole.GetState(0).value = frames.GetState(0).value = 0.8;
        whole.GetState(1).value = frames.GetState(1).value = 0.8;
        std::vector<float> samples(4 * 32);
        for (int f = 0; f < c.frames; ++f)
        {
            const bool loud = f >= c.loudFrom;
            // The signal grows by 0.25 per frame, so each loud frame is a new peak; at frame 8 it
            // is 3.5.
            samples[static_cast<size_t>(c.loudChannel * 32 + f)] = loud ? 1.5f + 0.25f * f : 0.1f;
            samples[static_cast<size_t>((1 - c.loudChannel) * 32 + f)] = 0.05f * (f % 3);
        }
        const float* inputs[2] = {samples.data(), samples.data() + 32};
        float* outputs[2] = {samples.data() + 64, samples.data() + 96};
        const int32_t strides[2] = {1, 1};
        ASSERT_TRUE(whole.ProcessFrames(Bound{inputs, strides, outputs, strides, 2, 2, c.frames})) << c.name;
        for (int f = 0; f < c.frames; ++f)
        {
            double frame[2] = {inputs[0][f], inputs[1][f]};
            frames.ProcessFrame(frame);
            for (int o = 0; o < 2; ++o)
                EXPECT_EQ(std::bit_cast<uint32_t>(outputs[o][f]),
                          std::bit_cast<uint32_t>(Filters::TFrameLoop<double>::ToSample(frame[o])))
                    << c.name << " frame " << f << " channel " << o;
        }
        ExpectSameState(whole, frames, c.name);
        EXPECT_TRUE(whole.GetState(c.loudChannel).clipped) << c.name;
        // The shared gain lowers the quiet channel too, but its clip flag must follow its own
        // level.
        EXPECT_FALSE(whole.GetState(1 - c.loudChannel).clipped) << c.name;
    }
}

// A stereo block without ramps binds its streams itself rather than through
// the frame loop: in place, apart, with an output shorter than the block or
// an input without storage it must write and leave what the detector does
// frame by frame.
TEST(CBrickwallLimiterTest, StereoBlocksOnAnyStreamsMatchFrameByFrame)
{
    constexpr int kFrames = 64;
    CBrickwallLimiter limiter(Stereo());
    DspTests::CBlockHarness host(limiter, 2, 44100.0, kFrames);
    host.Set(kDecay, 20.0);
    host.Set(kKnee, 6.0);
    // Takes over the new parameters in a block of its own, so the blocks compared below start
    // without pending changes.
    host.Run();
    std::vector<float> shortBuffer(40);
    CAudioStream shortOutput(shortBuffer.data(), static_cast<int>(shortBuffer.size()));
    // Stands for an input without samples, which must count as silence.
    CAudioStream noStorage;
    CAudioStreamsMap separate;
    CAudioStreamsMap inPlace;
    CAudioStreamsMap shortened;
    CAudioStreamsMap starved;
    for (CAudioStreamsMap* map : {&separate, &inPlace, &shortened, &starved})
        map->SetCount(2);
    std::vector<float> samples(4 * kFrames);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> noise(-2.0, 2.0);
    for (int c = 0; c < 2; ++c)
    {
        separate.Set(c, &host.inputs->Get(c));
        inPlace.Set(c, &host.outputs->Get(c));
        // Only the second output is short, so the common length has to come from the shorter of
        // the two.
        shortened.Set(c, c == 1 ? &shortOutput : &host.outputs->Get(c));
        starved.Set(c, c == 1 ? &noStorage : &host.inputs->Get(c));
    }
    struct Case
    {
        const char* name;
        Morvo::Containers::IVector<IAudioStream>* inputs;
        Morvo::Containers::IVector<IAudioStream>* outputs;
        int frames;
    };
    // The frame count is what the detector is expected to consume. The block still asks for 64
    // with the short output, yet the state must match a detector that ran 40 frames.
    const Case cases[] = {{"apart", &separate, host.outputs.get(), kFrames},
                          {"in place", &inPlace, &inPlace, kFrames},
                          {"short output", &separate, &shortened, 40},
                          {"input without storage", &starved, host.outputs.get(), kFrames}};
    const auto* const starvedInputs = &starved;
    // The limiter is never reset, so each case starts from the levels left by the one before it.
    for (int round = 0; round < 3; ++round)
        for (const Case& c : cases)
        {
            const std::string where = std::string(c.name) + ", round " + std::to_string(round);
            double frames[kFrames][2];
            for (int f = 0; f < kFrames; ++f)
                for (int ch = 0; ch < 2; ++ch)
                {
                    // Four frames in sixteen are loud, so the gain drops and recovers several
                    // times per block.
                    const float x = static_cast<float>(noise(random) * (f % 16 < 4 ? 1.0 : 0.2));
                    host.inputs->Get(ch).GetData()[f] = x;
                    // The in-place case reads its input from the output streams. In the other
                    // cases these samples are there to be overwritten.
                    host.outputs->Get(ch).GetData()[f] = x;
                    const bool absent = c.inputs == starvedInputs && ch == 1;
                    frames[f][ch] = absent ? 0.0 : x;
                }
            // A copy taken before the block, since Process moves the limiter's own detector on.
            CBrickwallLimiter::CDetector expected = limiter.GetDetector();
            for (int f = 0; f < c.frames; ++f)
                expected.ProcessFrame(frames[f]);
            host.block.inputs = c.inputs;
            host.block.outputs = c.outputs;
            // Called directly rather than through Run, with streams exchanged in the block. No
            // property variations are attached, so no ramp is started.
            limiter.Process(host.block);
            for (int ch = 0; ch < 2; ++ch)
                for (int f = 0; f < c.frames; ++f)
                    ASSERT_EQ(std::bit_cast<uint32_t>(c.outputs->Get(ch).GetConstData()[f]),
                              std::bit_cast<uint32_t>(Filters::TFrameLoop<double>::ToSample(frames[f][ch])))
                        << where << " " << ch << " " << f;
            ExpectSameState(limiter.GetDetector(), expected, where);
        }
}

// Falling levels cross the unity bound and the flush limit at any frame of
// a block, of either channel alone: whole blocks gain and flush there as
// frame by frame does.
TEST(CBrickwallLimiterTest, WholeBlocksSeeFallingLevelsCrossAnywhere)
{
    constexpr int kFrames = 45;
    // The first limit is where the gain reaches unity, the second where a level is flushed to
    // zero. Steps of 3 frames move the crossing over the whole block.
    for (const double limit : {1.0, 0x1p-1021})
        for (int crossing = 0; crossing < kFrames; crossing += 3)
            for (int channel = 0; channel < 2; ++channel)
            {
                const std::string where = std::to_string(limit) + " at " + std::to_string(crossing) + " channel " +
                                          std::to_string(channel);
                Detector whole = MakeDetector({"falling", 1.0, 0.0, 0.5, 0});
                Detector frames = MakeDetector({"falling", 1.0, 0.0, 0.5, 0});
                // Halved each frame, the level passes the limit after `crossing` frames.
                const double start = std::ldexp(1.5 * limit, crossing);
                whole.GetState(channel).value = frames.GetState(channel).value = start;
                // The other channel settles at its input of 0.2 and stays there, so it crosses
                // neither limit.
                whole.GetState(1 - channel).value = frames.GetState(1 - channel).value = 0.25;
                std::vector<float> samples(4 * kFrames);
                // The falling channel keeps its zero samples, so nothing lifts its level on the
                // way down.
                for (int f = 0; f < kFrames; ++f)
                    samples[static_cast<size_t>((1 - channel) * kFrames + f)] = 0.2f;
                const float* inputs[2] = {samples.data(), samples.data() + kFrames};
                float* outputs[2] = {samples.data() + 2 * kFrames, samples.data() + 3 * kFrames};
                const int32_t strides[2] = {1, 1};
                ASSERT_TRUE(whole.ProcessFrames(Bound{inputs, strides, outputs, strides, 2, 2, kFrames})) << where;
                for (int f = 0; f < kFrames; ++f)
                {
                    double frame[2] = {inputs[0][f], inputs[1][f]};
                    frames.ProcessFrame(frame);
                    for (int o = 0; o < 2; ++o)
                        ASSERT_EQ(std::bit_cast<uint32_t>(outputs[o][f]),
                                  std::bit_cast<uint32_t>(Filters::TFrameLoop<double>::ToSample(frame[o])))
                            << where << " frame " << f << " channel " << o;
                }
                ExpectSameState(whole, frames, where);
            }
}
