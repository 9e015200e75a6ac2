/*
 * Drives a limiter block by block through a test harness and checks its output samples, its
 * detector's gain, its tail length and the attenuation it publishes. A test fills the harness with
 * a function of channel and frame, runs a block and then reads the results. Parameters are set
 * through the harness by index, and a block is run before their effect is checked. The limiter
 * keeps its state between blocks, so the table-driven tests build a new one for each case.
 */
#include "audio/dsp/filters/CBrickwallLimiter.h"
#include "audio/dsp/descriptions/IConstFilterProductInfo.h"
#include "filters/BlockHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

using namespace Morvo::Audio::DSP;
using Filters::CBrickwallLimiter;

namespace
{
constexpr int kDecay = 0;
constexpr int kKnee = 1;

// The flag decides whether the attenuation appears among the private or the ordinary output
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
    EXPECT_EQ(host.Out(0, 10), 1.0f);
    EXPECT_EQ(host.Out(1, 10), 0.0f);
    // The gain returns toward unity with the decay.
    EXPECT_GT(limiter.GetDetector().gain, 0.5);
    // The 53 frames after the peak are short against the default release of 35280 samples, so the
    // gain has left 0.5 but is still below 1.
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
    // The knee's lower end T as a linear level, about 0.5012 for 6 dB. Up to T the gain is 1;
    // above 2 - T, about 1.4988, it is 1 / peak, so 4.0 gives 0.25.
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
        host.Run();
        host.Fill([&](int channel, int) { return channel == 0 ? c.left : c.right; });
        host.Run();
        // The samples are floats, so the detector sees the rounded value. The tolerance grows with
        // it: 1e-6 for a peak of 4.0.
        const double envelope = static_cast<float>(c.left);
        EXPECT_NEAR(limiter.GetDetector().gain, c.gain, 2e-7 * (1.0 + envelope)) << c.knee << " " << c.left;
        // The right channel is the quieter one or equal, yet it takes the gain set by the left:
        // 0.25 * 0.8753 is about 0.2188. The last frame is read, when the gain has settled.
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
    // The result stays within -60 and 0 dB: 0.0005 would be about -66 and ends at -60, a gain of
    // 2.0 gives 0, and NaN falls to the lower end.
    for (const Case& c : {Case{0.0005, -60.0}, Case{0.001, -60.0}, Case{1.0, 0.0}, Case{2.0, 0.0},
                          Case{std::nan(""), -60.0}, Case{0.5, 20.0 * std::log10(0.5)}})
        EXPECT_NEAR(CBrickwallLimiter::AttenuationOf(c.gain), c.dB, 1e-3) << c.gain;
}

TEST(CBrickwallLimiterTest, TailIsFourDecayTimes)
{
    CBrickwallLimiter limiter(Stereo());
    DspTests::CBlockHarness host(limiter, 2, 44100.0, 64);
    EXPECT_EQ(limiter.GetDetector().GetReleaseLength(), 35280);
    // Four times the release length: 4 * 35280 = 141120 samples.
    EXPECT_EQ(limiter.GetTailLength(), 141120);
    host.Set(kDecay, 0.0);
    host.Run();
    EXPECT_EQ(limiter.GetTailLength(), 0);
    // An infinite length has no defined conversion to an integer, so the tail has to come out as a
    // positive count all the same.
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
        // Has to follow the block: the values read below are those published by this call. A
        // steady 2.0 needs a gain of 0.5, which is -6.0206 dB.
        limiter.UpdateOutputs();
        const auto& shown = isPrivate ? limiter.GetPrivateOutputParamsValues() : limiter.GetOutputParamsValues();
        const auto& other = isPrivate ? limiter.GetOutputParamsValues() : limiter.GetPrivateOutputParamsValues();
        ASSERT_EQ(shown.GetCount(), 1) << isPrivate;
        EXPECT_NEAR(shown.GetValue(0), -6.0206, 1e-3);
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
    // The fixed seed makes a failure repeatable, and sharing the generator gives each pair of knee
    // and decay other samples.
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
                // Bursts reach 8.0 and quiet blocks at most 0.4. The limiter goes on from block to
                // block, so a burst can meet a gain still recovering from the one before.
                host.Fill([&](int, int) { return sample(random) * scale; });
                host.Run();
                for (int c = 0; c < 2; ++c)
                    for (int f = 0; f < 256; ++f)
                        largest = std::max(largest, std::fabs(host.Out(c, f)));
            }
            // Compared without a tolerance: a result one rounding step above 1.0f fails.
            EXPECT_LE(largest, 1.0f) << knee << " " << decay;
        }
}
