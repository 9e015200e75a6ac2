/*
 * Runs a gate and a compressor that share a base class and checks the gain they derive from a
 * threshold, a ratio and the input's envelopes. A block harness sets parameters, fills the inputs
 * and runs blocks; the tests then read the output samples, the detector's state and the
 * attenuation. New parameters reach the filter with the next Run, and a threshold change is spread
 * over that block, so tests often run once before they measure. The later tests drive two equal
 * filters side by side, one through a shortcut for silence and one through the plain route, and
 * compare what both leave behind.
 */
#include "dsp/filters/CSimpleDynamics.h"
#include "dsp/descriptions/IConstFilterProductInfo.h"
#include "dsp/streams/CEmptyStreams.h"
#include "filters/BlockHarness.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

using namespace Morvo::Audio::DSP;
using Filters::CSimpleCompressor;
using Filters::CSimpleDynamics;
using Filters::CSimpleGate;

namespace
{
// Parameter indexes for the harness's Set and for GetParamsInfo, the same in both filters.
constexpr int kThreshold = 0;
constexpr int kRatio = 1;
constexpr int kAttack = 2;
constexpr int kRelease = 3;

// Two channels, so that tests can show how one channel's level affects the gain of the other.
CSimpleDynamics::CSettings Stereo()
{
    CSimpleDynamics::CSettings settings;
    settings.channelsCount = 2;
    return settings;
}

// Reads the first private output in dB: 0 when nothing is taken away, -60 when the gate is fully
// closed. UpdateOutputs has to come first, so that the value belongs to the latest block.
double Attenuation(IFilter& filter)
{
    filter.UpdateOutputs();
    return filter.GetPrivateOutputParamsValues().GetValue(0);
}

// Turns decibels into a linear factor: -20 gives 0.1. Minus infinity gives exactly 0, which lets
// the cases write silence as a level.
double dB(double level)
{
    return std::pow(10.0, level / 20.0);
}
} // namespace

TEST(CSimpleDynamicsTest, SteadyLevelsGiveThePowerLawGain)
{
    struct Case
    {
        bool gate;
        double threshold;
        double ratio;
        double leftdB;  // steady input levels, -inf for silence
        double rightdB;
        double gain;
        double attenuation;
    };
    const double silence = -INFINITY;
    // The louder channel sets one gain for both. The gate multiplies the distance below the
    // threshold by ratio - 1: 10 dB under at ratio 2 gives 10 dB down, a factor of 10^-0.5. The
    // compressor multiplies the distance above it by 1 - ratio: 10 dB over at 0.5 gives 5 dB down,
    // a factor of 10^-0.25.
    const Case cases[] = {
        {true, -60.0, 1.0, -30.0, -30.0, 1.0, 0.0},                        // gate defaults pass
        {true, -20.0, 2.0, -30.0, -30.0, std::pow(10.0, -0.5), -10.0},     // 10 dB under: 10 dB down
        {true, -20.0, 2.0, silence, silence, 0.0, -60.0},                  // silence closes the gate
        {true, -20.0, 2.0, -10.0, -30.0, 1.0, 0.0},                        // a loud left keeps it open
        {false, 0.0, 1.0, -3.0, -3.0, 1.0, 0.0},                           // compressor defaults pass
        {false, -20.0, 0.5, -10.0, -10.0, std::pow(10.0, -0.25), -5.0},    // 10 dB over: 5 dB down
        {false, -20.0, 0.5, -20.0, -20.0, 1.0, 0.0},                       // at the threshold
        {false, -20.0, 0.5, -40.0, -10.0, std::pow(10.0, -0.25), -5.0},    // a loud right lowers both
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<CSimpleDynamics> block;
        if (c.gate)
            block = std::make_unique<CSimpleGate>(Stereo());
        else
            block = std::make_unique<CSimpleCompressor>(Stereo());
        DspTests::CBlockHarness host(*block, 2, 48000.0, 64);
        host.Set(kThreshold, c.threshold);
        host.Set(kRatio, c.ratio);
        host.Set(kAttack, 0.0);
        // This block carries the parameters and takes up the threshold's ramp, so the measured
        // blocks start with the threshold at its target.
        host.Run();
        const float left = static_cast<float>(dB(c.leftdB));
        const float right = static_cast<float>(dB(c.rightdB));
        host.Fill([&](int channel, int) { return channel == 0 ? left : right; });
        host.Run();
        host.Run();
        const std::string label = std::string(c.gate ? "gate " : "compressor ") + std::to_string(c.threshold) +
                                  " " + std::to_string(c.ratio) + " " + std::to_string(c.leftdB);
        EXPECT_NEAR(block->GetDetector().gain, c.gain, 1e-5) << label;
        // The last frame of the second block is read, when the envelopes have had the longest time
        // to settle.
        EXPECT_NEAR(host.Out(0, 63), left * c.gain, 1e-6) << label;
        EXPECT_NEAR(host.Out(1, 63), right * c.gain, 1e-6) << label;
        EXPECT_NEAR(Attenuation(*block), c.attenuation, 1e-4) << label;
    }
}

TEST(CSimpleDynamicsTest, TailIsFourReleaseTimes)
{
    CSimpleGate gate(Stereo());
    DspTests::CBlockHarness host(gate, 2, 48000.0, 64);
    // 19200 samples are 400 ms at 48 kHz, the default release; the tail is four times that, 76800.
    EXPECT_EQ(gate.GetDetector().GetReleaseLength(), 19200);
    EXPECT_EQ(gate.GetTailLength(), 76800);
    host.Set(kRelease, 0.0);
    // Set alone does not reach the gate; the run delivers the change. A coefficient of 0 makes the
    // envelope drop at once, which leaves no tail.
    host.Run();
    EXPECT_EQ(gate.GetTailLength(), 0);
    EXPECT_EQ(gate.GetDetector().GetReleaseCoefficient(), 0.0);
}

TEST(CSimpleDynamicsTest, ThresholdRampsLinearlyInDecibels)
{
    constexpr int kFrames = 50;
    CSimpleCompressor compressor(Stereo());
    DspTests::CBlockHarness host(compressor, 2, 48000.0, kFrames);
    // Ratio 0 holds the output at the threshold, which shows the ramp.
    host.Set(kRatio, 0.0);
    host.Set(kAttack, 0.0);
    host.Set(kThreshold, -10.0);
    // Brings the threshold to -10 dB first, so that the next change has a known start.
    host.Run();
    // Full scale is 0 dB, so with a ratio of 0 the gain equals the threshold and each output
    // sample shows it directly.
    host.Fill([](int, int) { return 1.0; });
    host.Set(kThreshold, -20.0);
    host.Run();
    // The ramp goes down 0.2 dB per frame: frame 25 is at -15 dB and the last, frame 49, at -19.8
    // dB. The target itself is reached after the block, and the tight bound below requires the
    // detector to land on it without rounding gathered along the ramp.
    for (int f = 0; f < kFrames; ++f)
        ASSERT_NEAR(host.Out(1, f), dB(-10.0 - 10.0 * f / kFrames), 1e-6) << f;
    EXPECT_NEAR(compressor.GetDetector().threshold, dB(-20.0), 1e-15);
}

TEST(CSimpleDynamicsTest, NaNParametersKeepTheState)
{
    CSimpleGate gate(Stereo());
    DspTests::CBlockHarness host(gate, 2, 48000.0, 64);
    host.Set(kThreshold, -20.0);
    host.Set(kRatio, 2.0);
    host.Run();
    // Threshold, ratio, attack and release all turn NaN in the same block, after two of them were
    // given values other than their defaults.
    for (int i = 0; i < 4; ++i)
        host.Set(i, std::nan(""));
    host.Fill([](int, int) { return 0.1; });
    // The first run carries the NaN values; the second shows that nothing of them was left in the
    // state.
    host.Run();
    host.Run();
    EXPECT_EQ(gate.GetDetector().threshold, dB(-20.0));
    // The exponent is the ratio minus 1, so the ratio of 2 is still in force.
    EXPECT_EQ(gate.GetDetector().exponent, 1.0);
    EXPECT_EQ(gate.GetTailLength(), 76800);
    EXPECT_TRUE(std::isfinite(host.Out(0, 63)));
}

TEST(CSimpleDynamicsTest, DescribesRatiosProductsAndTheAttenuationOutput)
{
    const CSimpleGate gate;
    const CSimpleCompressor compressor;
    // Holds a reference to the filter, so the two filters above have to outlive the cases.
    struct Case
    {
        const IFilter& filter;
        double ratio;
        const char* text;
    };
    // The gate writes its ratio after the colon and the compressor its reciprocal before it: 0.25
    // reads as 4.00:1, and 0, whose reciprocal is infinite, as oo:1.
    for (const Case& c : {Case{gate, 4.0, "1:4.0"}, Case{gate, 1.0, "1:1"}, Case{compressor, 0.25, "4.00:1"},
                          Case{compressor, 0.0, "oo:1"}})
    {
        // ValueToText hands back an array that the caller owns, hence the delete[] after the
        // comparison.
        char* text = nullptr;
        c.filter.GetParamsInfo().Get(kRatio).GetValueToText().ValueToText(c.ratio, &text);
        EXPECT_STREQ(text, c.text);
        delete[] text;
    }
    // No compression lies at the start of the control's travel.
    EXPECT_EQ(compressor.GetParamsInfo().Get(kRatio).GetPositionMapper().ValueToPosition(1.0), 0.0);
    EXPECT_EQ(compressor.GetParamsInfo().Get(kThreshold).GetDefault(), 0.0);
    EXPECT_EQ(gate.GetParamsInfo().Get(kThreshold).GetMin(), -80.0);
    // The attack scale is exponential: the formula gives 0 at position 0, 1000 at position 1 and
    // only about 30.6 halfway, which leaves more travel for short times.
    EXPECT_NEAR(gate.GetParamsInfo().Get(kAttack).GetPositionMapper().PositionToValue(0.5),
                1000.0 * (std::pow(1001.0, 0.5) - 1.0) * 0.001, 1e-9);
    EXPECT_STREQ(gate.GetProductInfo().GetName(), "Duroro Dozu");
    EXPECT_STREQ(compressor.GetProductInfo().GetName(), "Rirovu Rodadedevi");
    EXPECT_EQ(gate.GetOutputParamsInfo().GetCount(), 0);
    ASSERT_EQ(gate.GetPrivateOutputParamsInfo().GetCount(), 1);
    EXPECT_STREQ(gate.GetPrivateOutputParamsInfo().Get(0).GetName(), "Attenuation");
}

TEST(CSimpleDynamicsTest, ResetReopensAndACloneCarriesTheEnvelopes)
{
    CSimpleGate gate(Stereo());
    DspTests::CBlockHarness host(gate, 2, 48000.0, 64);
    host.Set(kThreshold, -20.0);
    host.Set(kRatio, 3.0);
    host.Fill([](int, int) { return 0.5; });
    host.Run();
    // Clone returns an object the caller owns. The cast to a reference throws if the copy is not a
    // gate.
    std::unique_ptr<IFilter> clone(gate.Clone());
    EXPECT_EQ(dynamic_cast<CSimpleGate&>(*clone).GetDetector().GetState(1).value,
              gate.GetDetector().GetState(1).value);
    gate.Reset();
    EXPECT_EQ(gate.GetDetector().GetState(1).value, 0.0);
    // By the power law an envelope of 0 at ratio 3 would give a gain of 0, a closed gate. Reset
    // sets the gain to 1 instead, so the gate starts open.
    EXPECT_EQ(gate.GetDetector().gain, 1.0);
}

// Silence goes without the frame loop at ratio 1 (gain 1, envelopes still
// following, one frame for all once settled) or on settled envelopes: it
// must leave outputs, envelopes, gain and attenuation as the frame loop over
// the same values in buffers would. Cases it must decline: -0 or another constant, and envelopes still
// releasing (a long release after a tone) at another ratio.
TEST(CSimpleDynamicsTest, ConstantOrAbsentInputsProcessLikeBuffersOfTheirValues)
{
    constexpr int kFrames = 64;
    // Selects how the first filter gets its input: through ProcessSilence, or through an ordinary
    // run on streams that hold one constant.
    enum Feed
    {
        kSilenceCall,
        kConstant
    };
    struct Case
    {
        bool gate;
        double ratio;
        double releaseMs;
        bool toneFirst;
        Feed feed;
        float value;
    };
    // The cases with a release of 0 all use kConstant, since without a tail ProcessSilence would
    // not process the block. The others have a tail of 9600 samples, far more than the 256 frames
    // run here.
    const Case cases[] = {
        {true, 3.0, 50.0, false, kSilenceCall, 0.0f}, {false, 0.5, 50.0, false, kSilenceCall, 0.0f},
        {true, 3.0, 0.0, true, kConstant, 0.0f},      {false, 0.5, 0.0, true, kConstant, 0.0f},
        {true, 3.0, 50.0, true, kSilenceCall, 0.0f},  {true, 1.0, 50.0, true, kSilenceCall, 0.0f},
        {false, 1.0, 50.0, true, kConstant, 0.0f},    {true, 1.0, 50.0, false, kConstant, -0.0f},
        {true, 3.0, 50.0, false, kConstant, -0.0f},   {false, 0.5, 50.0, false, kConstant, 1e-3f},
        {true, 3.0, 0.0, false, kConstant, 0.5f},
        // Ratio 1 on settled envelopes: never stirred, or released at once.
        {true, 1.0, 50.0, false, kSilenceCall, 0.0f},  {false, 1.0, 0.0, true, kConstant, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.gate << " " << c.ratio << " " << c.releaseMs << " " << c.toneFirst
                                          << " " << c.feed << " " << c.value);
        auto make = [&]() -> std::unique_ptr<CSimpleDynamics>
        {
            if (c.gate)
                return std::make_unique<CSimpleGate>(Stereo());
            return std::make_unique<CSimpleCompressor>(Stereo());
        };
        std::unique_ptr<CSimpleDynamics> once = make();
        std::unique_ptr<CSimpleDynamics> looped = make();
        DspTests::CBlockHarness onceHost(*once, 2, 48000.0, kFrames);
        DspTests::CBlockHarness loopedHost(*looped, 2, 48000.0, kFrames);
        // Both filters get the same parameters and the same first block, so any later difference
        // comes from the route taken and not from the start.
        for (auto* host : {&onceHost, &loopedHost})
        {
            host->Set(kThreshold, -20.0);
            host->Set(kRatio, c.ratio);
            host->Set(kRelease, c.releaseMs);
            host->Fill([&](int ch, int f) { return c.toneFirst ? 0.8 * std::sin(0.2 * f + ch) : 0.0; });
            host->Run();
        }
        CEmptyStreams steady(2, kFrames);
        // This one write sets the value for both channels and all frames, which is why the other
        // host is filled with c.value throughout.
        steady.Get(0).GetData()[0] = c.value;
        onceHost.block.inputs = &steady;
        loopedHost.Fill([&](int, int) { return c.value; });
        // Four blocks in a row let a wrong state left by one block show up in the samples of the
        // next.
        for (int b = 0; b < 4; ++b)
        {
            if (c.feed == kSilenceCall)
                once->ProcessSilence(onceHost.block);
            else
                onceHost.Run();
            loopedHost.Run();
            // Bits are compared because == takes -0 and 0 as equal, and a route that cleared the
            // output would turn one into the other.
            for (int ch = 0; ch < 2; ++ch)
                for (int f = 0; f < kFrames; ++f)
                    ASSERT_EQ(std::bit_cast<uint32_t>(onceHost.Out(ch, f)), std::bit_cast<uint32_t>(loopedHost.Out(ch, f)))
                        << b << " " << ch << " " << f;
            const auto& a = once->GetDetector();
            const auto& e = looped->GetDetector();
            for (int ch = 0; ch < 2; ++ch)
            {
                EXPECT_EQ(std::bit_cast<uint64_t>(a.GetState(ch).value), std::bit_cast<uint64_t>(e.GetState(ch).value));
                // The counters and flags have to match too: they do not show in this block's sound
                // but can change how later blocks are treated.
                EXPECT_EQ(a.GetState(ch).holdCounter, e.GetState(ch).holdCounter);
                EXPECT_EQ(a.GetState(ch).clipped, e.GetState(ch).clipped);
            }
            EXPECT_EQ(std::bit_cast<uint64_t>(a.gain), std::bit_cast<uint64_t>(e.gain));
            EXPECT_EQ(Attenuation(*once), Attenuation(*looped));
        }
    }
}

// Silence past the tail is cleared, not run: the envelopes and the gain must
// still come out of it as running its zeros would leave them, so that the
// next sound meets no stale envelope (a release of 0 ms has no tail at all).
TEST(CSimpleDynamicsTest, SilencePastTheTailLeavesTheEnvelopesAsItsZerosWould)
{
    constexpr int kFrames = 64;
    struct Case
    {
        bool gate;
        double releaseMs;
    };
    // At 48 kHz a release of 1 ms is 48 samples and its tail 192, three blocks of 64. With 0 ms
    // even the first silent block lies past the tail.
    for (const Case c : {Case{true, 0.0}, Case{false, 0.0}, Case{true, 1.0}, Case{false, 1.0}})
    {
        std::unique_ptr<CSimpleDynamics> cleared;
        std::unique_ptr<CSimpleDynamics> run;
        if (c.gate)
        {
            cleared = std::make_unique<CSimpleGate>(Stereo());
            run = std::make_unique<CSimpleGate>(Stereo());
        }
        else
        {
            cleared = std::make_unique<CSimpleCompressor>(Stereo());
            run = std::make_unique<CSimpleCompressor>(Stereo());
        }
        DspTests::CBlockHarness silent(*cleared, 2, 48000.0, kFrames);
        DspTests::CBlockHarness zeros(*run, 2, 48000.0, kFrames);
        const std::string label = std::string(c.gate ? "gate" : "compressor") + " release " +
                                  std::to_string(c.releaseMs);
        for (DspTests::CBlockHarness* host : {&silent, &zeros})
        {
            host->Set(kThreshold, -30.0);
            host->Set(kRatio, c.gate ? 3.0 : 0.25);
            host->Set(kAttack, 1.0);
            host->Set(kRelease, c.releaseMs);
            host->Fill([](int channel, int f) { return (channel + 1) * 0.3 * std::sin(0.05 * f); });
            host->Run();
            // The buffers now hold zeros: one filter really runs them, while the other is only
            // told of silence.
            host->Fill([](int, int) { return 0.0; });
        }
        // Without a raised envelope at this point, the comparisons below would hold even if the
        // silence left the state untouched.
        ASSERT_GT(cleared->GetDetector().GetState(0).value, 0.01) << label;
        // Past any tail: the cleared one only counts its silence.
        for (int b = 0; b < 40; ++b)
        {
            // The return value tells whether the block was processed: with 1 ms it is true for
            // blocks 0 to 2 and false from block 3 on.
            EXPECT_EQ(cleared->ProcessSilence(silent.block), b * kFrames < cleared->GetTailLength()) << label;
            zeros.Run();
        }
        // The release taken in one power, not frame by frame: alike but
        // for rounding.
        const auto alike = [](double a, double b) { return std::fabs(a - b) <= 1e-9 * std::fabs(b); };
        // The bound is relative to the plain run's value, so where that is exactly 0, as with a
        // release of 0, the cleared filter must reach exactly 0 as well.
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_PRED2(alike, cleared->GetDetector().GetState(ch).value, run->GetDetector().GetState(ch).value)
                << label;
        EXPECT_PRED2(alike, cleared->GetDetector().gain, run->GetDetector().gain) << label;
        EXPECT_NEAR(Attenuation(*cleared), Attenuation(*run), 1e-9) << label;
        // And the next sound comes out alike.
        for (DspTests::CBlockHarness* host : {&silent, &zeros})
        {
            // The peak of 0.05 lies about 4 dB above the threshold of -30 dB, so both filters work
            // around the level where their gain starts to change.
            host->Fill([](int, int f) { return 0.05 * std::sin(0.1 * f); });
            host->Run();
        }
        for (int f = 0; f < kFrames; ++f)
            ASSERT_NEAR(silent.Out(1, f), zeros.Out(1, f), 1e-7) << label << " frame " << f;
    }
}

// Within the tail, silence on settled envelopes is taken without the silent
// streams and the frame loop: outputs, envelopes, gain, count and
// attenuation must be what the base's silent path gives, and so must the
// sound after it.
TEST(CSimpleDynamicsTest, SilenceOnSettledEnvelopesWithinTheTailLeavesWhatTheFrameLoopDoes)
{
    constexpr int kFrames = 64;
    struct Case
    {
        bool gate;
        double ratio;
        bool toneFirst;
    };
    // The first four cases start from envelopes that were never raised; in the last two a tone
    // leaves them releasing, which must keep the shortcut from being used.
    const Case cases[] = {{true, 1.0, false}, {true, 4.0, false}, {false, 1.0, false},
                          {false, 0.5, false}, {true, 4.0, true},  {false, 0.5, true}};
    for (const Case& c : cases)
    {
        const std::string label = std::string(c.gate ? "gate" : "compressor") + " ratio " + std::to_string(c.ratio) +
                                  (c.toneFirst ? " after a tone" : "");
        SCOPED_TRACE(label);
        std::unique_ptr<CSimpleDynamics> quick;
        std::unique_ptr<CSimpleDynamics> plain;
        if (c.gate)
        {
            quick = std::make_unique<CSimpleGate>(Stereo());
            plain = std::make_unique<CSimpleGate>(Stereo());
        }
        else
        {
            quick = std::make_unique<CSimpleCompressor>(Stereo());
            plain = std::make_unique<CSimpleCompressor>(Stereo());
        }
        DspTests::CBlockHarness quickHost(*quick, 2, 48000.0, kFrames);
        DspTests::CBlockHarness plainHost(*plain, 2, 48000.0, kFrames);
        for (DspTests::CBlockHarness* host : {&quickHost, &plainHost})
        {
            host->Set(kThreshold, -30.0);
            host->Set(kRatio, c.ratio);
            host->Set(kRelease, 5.0);
            host->Fill([&](int ch, int f) { return c.toneFirst ? (ch + 1) * 0.3 * std::sin(0.05 * f) : 0.0; });
            host->Run();
            // Stale samples the silent blocks must overwrite.
            host->outputs->Get(0).GetData()[3] = 0.5f;
        }
        // Makes sure that each case really starts in the state it is meant to test, settled or
        // still releasing.
        ASSERT_EQ(quick->GetDetector().IsSettled(), !c.toneFirst);
        // A release of 5 ms is 240 samples and the tail 960, so 15 blocks are processed and 4 more
        // lie past the end.
        const int blocks = quick->GetTailLength() / kFrames + 4;
        for (int b = 0; b < blocks; ++b)
        {
            const bool processed = b * kFrames < quick->GetTailLength();
            EXPECT_EQ(quick->ProcessSilence(quickHost.block), processed) << b;
            // The qualified name bypasses the override, so this filter takes the base class's
            // route through silent streams and serves as the reference.
            EXPECT_EQ(plain->CBaseCoreDSPFilter::ProcessSilence(plainHost.block), processed) << b;
            for (int ch = 0; ch < 2; ++ch)
            {
                // In the first pass this also finds the stale 0.5 if either route leaves its
                // output buffer unwritten.
                for (int f = 0; f < kFrames; ++f)
                    ASSERT_EQ(std::bit_cast<uint32_t>(quickHost.Out(ch, f)), std::bit_cast<uint32_t>(plainHost.Out(ch, f)))
                        << b << " " << ch << " " << f;
                const auto& q = quick->GetDetector().GetState(ch);
                const auto& p = plain->GetDetector().GetState(ch);
                ASSERT_EQ(std::bit_cast<uint64_t>(q.value), std::bit_cast<uint64_t>(p.value)) << b;
                ASSERT_EQ(q.holdCounter, p.holdCounter) << b;
            }
            ASSERT_EQ(std::bit_cast<uint64_t>(quick->GetDetector().gain), std::bit_cast<uint64_t>(plain->GetDetector().gain))
                << b;
            // The count of silent frames decides when the tail is over, so a shortcut that did not
            // advance it would end the tail at another block.
            ASSERT_EQ(quick->GetSilenceCounter(), plain->GetSilenceCounter()) << b;
            ASSERT_EQ(Attenuation(*quick), Attenuation(*plain)) << b;
            EXPECT_EQ(quick->CanSleep(), plain->CanSleep()) << b;
        }
        // Settled past the tail unless a tone left a release.
        EXPECT_EQ(quick->CanSleep(), !c.toneFirst);
        // Sound after the silence brings out any difference the state checks do not cover. The
        // block number goes into the phase, so the sine runs on across blocks without a jump.
        for (int b = 0; b < 8; ++b)
        {
            for (DspTests::CBlockHarness* host : {&quickHost, &plainHost})
            {
                host->Fill([&](int ch, int f) { return (0.6 - 0.2 * ch) * std::sin(0.02 * (b * kFrames + f)); });
                host->Run();
            }
            for (int ch = 0; ch < 2; ++ch)
                for (int f = 0; f < kFrames; ++f)
                    ASSERT_EQ(std::bit_cast<uint32_t>(quickHost.Out(ch, f)), std::bit_cast<uint32_t>(plainHost.Out(ch, f)))
                        << "after " << b << " " << ch << " " << f;
        }
    }
}
