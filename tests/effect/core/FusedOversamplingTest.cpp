/*
 * Checks a fused four-times oversampling loop against the same work done stage by stage, demanding
 * identical output bits. Two oversamplers built alike each keep their own filter memories and take
 * the same signal in the same chunks, so a wrong state left by one chunk shows up in a later one.
 * A second test feeds setups the fused loop has to refuse, and checks that it returns false with
 * the samples and the filter memory as they were, because the caller then runs the ordinary blocks
 * on them.
 */
#include "effect/core/FusedOversampling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

using namespace PluginsFilters;

namespace
{
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Pair 0 has both lanes, pair 1 only its first.
constexpr int kChannels = 3;

// The stages' blocks and the curve one after the other, as the core runs
// them without the fused loop.
void StageByStage(COversampler& oversampler, const CTransferFunction::Shape& shape, DoublePair* x, int count,
                  int pair, bool secondLane, const double* mixes)
{
    // Each upsampler doubles the frame count: 64 frames become 128 in middle and 256 in high. The
    // way down reuses middle, whose upsampled content is no longer needed by then.
    std::vector<DoublePair> middle(static_cast<std::size_t>(2 * count));
    std::vector<DoublePair> high(static_cast<std::size_t>(4 * count));
    // Stage 1 runs next to the base rate, first on the way up and last on the way down; stage 0
    // runs inside it at twice that rate.
    COversampler::Stage& outer = oversampler.GetStage(1);
    COversampler::Stage& inner = oversampler.GetStage(0);
    outer.up.UpsampleBlock(x, count, pair, middle.data());
    inner.up.UpsampleBlock(middle.data(), 2 * count, pair, high.data());
    // The curve sees four frames for each input frame, while mixes has one entry per input frame.
    shape.ApplyPairs(reinterpret_cast<double*>(high.data()), 4 * count, mixes, 2, secondLane);
    inner.down.DownsampleBlock(high.data(), 2 * count, pair, middle.data());
    outer.down.DownsampleBlock(middle.data(), count, pair, x);
}

COversampler MakeOversampler()
{
    COversampler oversampler;
    oversampler.SetChannelCount(kChannels, 2);
    oversampler.SetStageCount(2);
    oversampler.Design(3, EHalfBandMode::Oversampling);
    return oversampler;
}

// SetShape arguments: xDown, yDown, xUp, yUp, smooth, drive, yMax.
CTransferFunction MakeTransfer(const double* p, const double* n)
{
    // p and n must each point to seven values, since indices 0 to 6 are read without a length
    // check.
    CTransferFunction transfer;
    CAsymWaveShapingFunction& curve = transfer.GetResponseCurve();
    curve.GetPositiveFunction().SetShape(p[0], p[1], p[2], p[3], p[4], p[5], p[6]);
    curve.GetNegativeFunction().SetShape(n[0], n[1], n[2], n[3], n[4], n[5], n[6]);
    return transfer;
}

// kSoftened differs from kDriven in the fifth value alone, the knee width: 0.3 instead of 0. That
// one change is enough to make the fused loop decline.
const double kDriven[7] = {0.1, 0.05, 0.3, 0.8, 0.0, 2.0, 1.0};
const double kSoftened[7] = {0.1, 0.05, 0.3, 0.8, 0.3, 2.0, 1.0};
const double kUneven[7] = {0.2, 0.3, 0.6, 0.7, 0.0, 0.7, 0.9};
// Knee widths of 0 or below, or NaN, never reach a knee.
const double kNegativeKnees[7] = {0.2, 0.1, 0.6, 0.8, -0.3, 1.0, 1.0};
const double kNaNKnees[7] = {0.2, 0.1, 0.6, 0.8, kNaN, 1.0, 1.0};

// Comparing bits tells -0 from 0, which == calls equal, and lets a NaN match an identical NaN,
// which == never does. memcpy reads the bits without breaking the aliasing rules.
std::uint64_t Bits(double value)
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

enum class ESignal
{
    Loud,
    Special,
    // Small enough that the filters' values pass through the flushed range.
    Tiny,
};

// Frame s of a test signal: a loud part or a tiny one, -0, silence and
// where asked NaN and infinities.
DoublePair Input(int s, int lane, ESignal signal)
{
    const double t = static_cast<double>(s);
    double value = 0.7 * std::sin(0.05 * t + lane) + 0.4 * std::sin(1.3 * t) + 0.2 * std::sin(2.9 * t);
    // The exponent rises by one every 40 frames, from -1015 at frame 0 to -1002 at frame 559.
    // Doubles below 2^-1022 are subnormal, so the quieter moments of the sines start out in or
    // near that range.
    if (signal == ESignal::Tiny)
        value = std::ldexp(value, -1015 + s / 40);
    // These ranges overwrite the scaled value too, so all three signals contain both kinds of
    // zero.
    if (s >= 300 && s < 330)
        value = -0.0;
    else if (s >= 330 && s < 420)
        value = 0.0;
    // The caller passes the pair number as lane, so pair 0 gets the NaN and pair 1 the infinity.
    if (signal == ESignal::Special && s == 440)
        value = lane == 0 ? kNaN : kInf;
    if (signal == ESignal::Special && s == 445)
        value = -kInf;
    // The second lane is half the first, so swapped or mixed-up lanes change the result.
    return DoublePair{value, value * 0.5};
}

struct FusedCase
{
    const char* name;
    const double* positive;
    const double* negative;
    ESignal signal;
};

// Runs the same signal through both ways in chunks of varying length and
// compares every output bit; the memories left behind show in the chunks
// that follow.
void ExpectSameAsStageByStage(const FusedCase& c, const std::vector<double>& mixPattern)
{
    CTransferFunction transfer = MakeTransfer(c.positive, c.negative);
    const CTransferFunction::Shape shape = transfer.GetShape();
    COversampler fused = MakeOversampler();
    COversampler reference = MakeOversampler();
    // The lengths add up to 560 frames. Odd and very short chunks exercise the leftovers of a
    // vector loop, and the chunk starting at 496 runs on memories that have already taken in the
    // special values of frames 440 and 445.
    const int lengths[] = {64, 1, 3, 5, 37, 64, 64, 2, 64, 64, 64, 64, 64};
    int start = 0;
    for (int length : lengths)
    {
        std::vector<double> mixes(static_cast<std::size_t>(length));
        // Indexing by start + j carries the pattern on across chunks: with seven entries, the
        // chunk at frame 64 begins at entry 1. The pattern must not be empty, or the modulo
        // divides by zero.
        for (int j = 0; j < length; ++j)
            mixes[static_cast<std::size_t>(j)] = mixPattern[static_cast<std::size_t>(start + j) % mixPattern.size()];
        for (int pair = 0; pair < 2; ++pair)
        {
            const bool secondLane = pair == 0;
            std::vector<DoublePair> x(static_cast<std::size_t>(length));
            for (int j = 0; j < length; ++j)
                x[static_cast<std::size_t>(j)] = Input(start + j, pair, c.signal);
            if (!secondLane)
                for (DoublePair& frame : x)
                    frame[1] = 0.0;
            // The copy has to come before the fused call, which overwrites x in place.
            std::vector<DoublePair> expected = x;
            ASSERT_TRUE(FusedOversampling::TransferFourTimes(fused, shape, x.data(), length, pair, secondLane,
                                                             mixes.data()))
                << c.name;
            StageByStage(reference, shape, expected.data(), length, pair, secondLane, mixes.data());
            for (int j = 0; j < length; ++j)
                for (int lane = 0; lane < 2; ++lane)
                {
                    const double got = x[static_cast<std::size_t>(j)][lane];
                    const double want = expected[static_cast<std::size_t>(j)][lane];
                    ASSERT_EQ(Bits(got), Bits(want)) << c.name << ", frame " << start + j << ", pair " << pair
                                                     << ", lane " << lane << ": " << got << " vs " << want;
                }
        }
        // Advances once both pairs are done, so they cover the same frames.
        start += length;
    }
}

// No knee width here is above 0, which keeps each case within what the fused loop accepts.
const FusedCase kCases[] = {
    {"symmetric", kDriven, kDriven, ESignal::Loud},
    {"uneven halves", kDriven, kUneven, ESignal::Loud},
    {"negative knees", kNegativeKnees, kNegativeKnees, ESignal::Loud},
    {"NaN knees", kNaNKnees, kUneven, ESignal::Loud},
    {"NaN and infinities", kDriven, kUneven, ESignal::Special},
    {"tiny values", kDriven, kUneven, ESignal::Tiny},
};
} // namespace

TEST(FusedOversamplingTest, SameBitsAsStageByStage)
{
    if (!FusedOversampling::Available())
        GTEST_SKIP() << "no 512-bit set: the stages run block by block";
    for (const FusedCase& c : kCases)
    {
        // The patterns hold just 0, -0 and 1, because a mix in between, such as 0.5, makes the
        // loop decline.
        ExpectSameAsStageByStage(c, {1.0});
        ExpectSameAsStageByStage(c, {0.0});
        // Frames at mix 0 keep their input between shaped ones.
        ExpectSameAsStageByStage(c, {1.0, 1.0, 0.0, 1.0, -0.0, 0.0, 1.0});
    }
}

// Where the fused loop declines, the caller's blocks must find everything
// as it was.
TEST(FusedOversamplingTest, DeclinesWhatItDoesNotCoverAndTouchesNothing)
{
    const double mixes[4] = {1.0, 1.0, 1.0, 1.0};
    // One blended frame out of four has to be enough for the whole block to be declined.
    const double blended[4] = {1.0, 0.5, 1.0, 1.0};
    // Each row departs in one respect from a setup the other test expects to be accepted: no
    // knees, mixes of 1, strength 3 and two stages. The transfer is held by value because most
    // rows build it from a temporary.
    struct Decline
    {
        const char* name;
        CTransferFunction transfer;
        const double* mixes;
        int innerUpStrength;
        int stages;
    };
    CTransferFunction rectified = MakeTransfer(kDriven, kDriven);
    rectified.SetRectify(0.5);
    CTransferFunction rounded = MakeTransfer(kDriven, kDriven);
    rounded.SetMaxValue(128.0);
    const Decline declines[] = {
        {"upper knee", MakeTransfer(kSoftened, kSoftened), mixes, 3, 2},
        {"knee on the negative half", MakeTransfer(kDriven, kSoftened), mixes, 3, 2},
        {"rectified", rectified, mixes, 3, 2},
        {"rounded", rounded, mixes, 3, 2},
        {"blend", MakeTransfer(kDriven, kDriven), blended, 3, 2},
        {"strengths differ", MakeTransfer(kDriven, kDriven), mixes, 2, 2},
        {"one stage", MakeTransfer(kDriven, kDriven), mixes, 3, 1},
    };
    for (const Decline& d : declines)
    {
        COversampler oversampler = MakeOversampler();
        // Strength 3 repeats what MakeOversampler designed, so just the row with 2 ends up with
        // unequal filters. This comes before the snapshot, so changes made by the design are not
        // blamed on the declined call.
        oversampler.GetStage(0).up.Design(d.innerUpStrength, EHalfBandMode::Oversampling);
        oversampler.SetStageCount(d.stages);
        DoublePair x[4] = {{0.5, -0.25}, {0.75, 0.1}, {-0.3, 0.2}, {0.9, -0.9}};
        // Copies the memory itself; keeping the pointer would compare the later state with itself.
        const CHalfBandFilter::PairMemory before = *oversampler.GetStage(0).up.GetPairLanes(0).memory;
        EXPECT_FALSE(FusedOversampling::TransferFourTimes(oversampler, d.transfer.GetShape(), x, 4, 0, true,
                                                          d.mixes))
            << d.name;
        EXPECT_EQ(x[1][0], 0.75) << d.name;
        const CHalfBandFilter::PairMemory after = *oversampler.GetStage(0).up.GetPairLanes(0).memory;
        EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0) << d.name;
    }
}
