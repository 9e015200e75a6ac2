/*
 * Checks the half-band filter against independent arithmetic and against its own faster paths.
 * Design tests read the coefficients back from the two all-pass chains; signal tests compare the
 * per-sample calls with a reference that filters a whole stored signal. From there the comparisons
 * build on each other: a channel pair against two single filters, a block against per-sample
 * calls, and two stages in one loop against two blocks. Because the filters carry memories from
 * call to call, compared filters must receive the same designs, gains and samples in the same
 * order. The remaining tests cover clearing of memories and how tiny values end in zero.
 */
#include "effect/resampling/CHalfBandFilter.h"

#include "effect/FlushDenormal.h"

#include "resampling/ResamplingTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

using namespace PluginsFilters;

namespace
{
std::vector<double> Coefficients(const CAllPassChain& chain)
{
    std::vector<double> values;
    for (int i = 0; i < chain.GetCount(); ++i)
        values.push_back(chain.GetCoefficient(i));
    return values;
}

// Compares exactly, without a tolerance, since the coefficients are expected to be the table
// values themselves. A difference in the number of sections fails as well, because the vectors
// then differ in length.
void ExpectDesign(const CHalfBandFilter& filter, const std::vector<double>& a, const std::vector<double>& b)
{
    EXPECT_EQ(Coefficients(filter.GetChainA()), a);
    EXPECT_EQ(Coefficients(filter.GetChainB()), b);
}

// gain * (A(z^2) + z^-1 B(z^2)) over a whole signal at the high rate, each
// all-pass section written out over the stored sequences.
std::vector<double> ReferenceHalfBand(const CHalfBandFilter& filter, const std::vector<double>& input)
{
    // Takes the signal by value and feeds each section's output to the next, so a chain without
    // sections returns its input unchanged. Samples before the start count as zero.
    const auto allPass = [](const CAllPassChain& chain, std::vector<double> x) {
        for (int i = 0; i < chain.GetCount(); ++i)
        {
            const double c = chain.GetCoefficient(i);
            std::vector<double> y(x.size());
            // With c = 0.5 and the input 1, 0, 0, 0, 0 this gives 0.5, 0, 0.75, 0, -0.375. Even
            // and odd samples never mix, which is what lets the filter under test run each chain
            // at the low rate.
            for (std::size_t n = 0; n < x.size(); ++n)
                y[n] = c * (x[n] - (n >= 2 ? y[n - 2] : 0.0)) + (n >= 2 ? x[n - 2] : 0.0);
            x = y;
        }
        return x;
    };
    const std::vector<double> a = allPass(filter.GetChainA(), input);
    const std::vector<double> b = allPass(filter.GetChainB(), input);
    std::vector<double> output(input.size());
    // Chain B arrives one sample late. Without sections and with gain 0.5 the output is the mean
    // of a sample and the one before it.
    for (std::size_t n = 0; n < input.size(); ++n)
        output[n] = filter.GetGain() * (a[n] + (n >= 1 ? b[n - 1] : 0.0));
    return output;
}

// Yields the same sequence on each run, so a failure can be repeated. The state relies on unsigned
// wraparound; its upper bits, divided by 2^24, give [0, 1), which is then stretched to [-1, 1).
std::vector<double> Noise(int count)
{
    std::vector<double> values;
    unsigned state = 12345;
    for (int n = 0; n < count; ++n)
    {
        state = state * 1103515245u + 12345u;
        values.push_back(static_cast<double>(state >> 8) / (1u << 24) * 2.0 - 1.0);
    }
    return values;
}

// Gives 0 for zeros and subnormals, 1 from DBL_MIN up to just below twice that, and 1023 for 1.0.
// The mask drops the sign bit, so negative values give the same result as positive ones.
int BiasedExponent(double value)
{
    return static_cast<int>((std::bit_cast<std::uint64_t>(value) >> 52) & 0x7FF);
}
} // namespace

TEST(CHalfBandFilterTest, IsBuiltWithSixZeroCoefficientsAndHalfGain)
{
    const CHalfBandFilter filter;
    // Six zero coefficients are not the same as no sections: in the recurrence above, a section
    // with c = 0 is still a delay of two samples.
    ExpectDesign(filter, std::vector<double>(6, 0.0), std::vector<double>(6, 0.0));
    EXPECT_EQ(filter.GetGain(), 0.5);
    EXPECT_EQ(filter.GetChannelCount(), 1);
}

TEST(CHalfBandFilterTest, DesignCopiesTheTables)
{
    CHalfBandFilter filter;
    // One object is designed repeatedly, so each call must replace the mode, the coefficients and
    // the section count left by the one before.
    filter.Design(3, EHalfBandMode::Oversampling);
    EXPECT_EQ(filter.GetMode(), EHalfBandMode::Oversampling);
    ExpectDesign(filter, {0.1271414136264853, 0.6528245886369117, 0.9176942834328115},
                 {0.40056789819445626, 0.8204163891923343, 0.9763114515836773});
    filter.Design(3, EHalfBandMode::AntiAlias);
    EXPECT_EQ(filter.GetMode(), EHalfBandMode::AntiAlias);
    ExpectDesign(filter, {0.06029739095712437, 0.4125907203610563, 0.7727156537429234},
                 {0.21597144456092948, 0.6043586264658363, 0.9238861386532906});
    // Strength 0 is a valid Oversampling design with two empty chains, not a request for the
    // fallback.
    filter.Design(0, EHalfBandMode::Oversampling);
    ExpectDesign(filter, {}, {});
}

TEST(CHalfBandFilterTest, StrengthsOutsideTheTablesFallBackToFour)
{
    const std::vector<double> oversamplingA = {0.07711507983241622, 0.4820706250610472, 0.7968204713315797,
                                               0.9412514277740471};
    const std::vector<double> oversamplingB = {0.2659685265210946, 0.6651041532634957, 0.8841015085506159,
                                               0.9820054141886075};
    const std::vector<double> antiAliasA = {0.03583278843106211, 0.2720401433964576, 0.5720571972357003,
                                            0.827124761997324};
    const std::vector<double> antiAliasB = {0.1340901419430669, 0.4243248712718685, 0.7062921421386394,
                                            0.9415030941737551};
    CHalfBandFilter filter;
    // Covers the first value above the tables, one far above and one below zero. Each must give
    // the four-section design of the requested mode.
    for (const int strength : {7, 100, -1})
    {
        filter.Design(strength, EHalfBandMode::Oversampling);
        ExpectDesign(filter, oversamplingA, oversamplingB);
        filter.Design(strength, EHalfBandMode::AntiAlias);
        ExpectDesign(filter, antiAliasA, antiAliasB);
    }
    // The AntiAlias mode has no design for strength 0, so the same number that empties the chains
    // in Oversampling mode falls back to four sections here.
    filter.Design(0, EHalfBandMode::AntiAlias);
    ExpectDesign(filter, antiAliasA, antiAliasB);
}

// The coefficients of the two chains interleave as A0 < B0 < A1 < B1 and so on, inside (0, 1). For
// Oversampling at strength 3 that reads 0.127, 0.401, 0.653, 0.820, 0.918, 0.976.
TEST(CHalfBandFilterTest, EveryDesignIncreasesAcrossBothChains)
{
    // Catches a mistyped coefficient.
    CHalfBandFilter filter;
    for (const EHalfBandMode mode : {EHalfBandMode::Oversampling, EHalfBandMode::AntiAlias})
    {
        for (int strength = 1; strength <= 6; ++strength)
        {
            filter.Design(strength, mode);
            // The counts are asserted rather than expected, because the loop below indexes both
            // chains up to strength.
            ASSERT_EQ(filter.GetChainA().GetCount(), strength);
            ASSERT_EQ(filter.GetChainB().GetCount(), strength);
            double previous = 0.0;
            for (int i = 0; i < strength; ++i)
            {
                EXPECT_LT(previous, filter.GetChainA().GetCoefficient(i)) << strength << " A" << i;
                EXPECT_LT(filter.GetChainA().GetCoefficient(i), filter.GetChainB().GetCoefficient(i))
                    << strength << " B" << i;
                // Carries B's coefficient into the next round, where A's next one must exceed it;
                // after the last round it is the largest of the design.
                previous = filter.GetChainB().GetCoefficient(i);
            }
            EXPECT_LT(previous, 1.0);
        }
    }
}

TEST(CHalfBandFilterTest, UpsampleAndDownsampleRunTheHalfBandFilterAtTheHighRate)
{
    for (const int strength : {1, 3, 6})
    {
        CHalfBandFilter filter;
        filter.Design(strength, EHalfBandMode::AntiAlias);
        const std::vector<double> input = Noise(200);

        // Upsampling by two equals placing a zero after each input sample and filtering at the
        // high rate, so the reference gets a signal of twice the length.
        std::vector<double> stuffed;
        for (const double x : input)
            stuffed.insert(stuffed.end(), {x, 0.0});
        const std::vector<double> upExpected = ReferenceHalfBand(filter, stuffed);
        for (std::size_t n = 0; n < input.size(); ++n)
        {
            double u1 = 0.0;
            double u2 = 0.0;
            filter.Upsample(input[n], 0, u1, u2);
            // Input n yields the high-rate samples 2n and 2n + 1. The tolerance leaves room for
            // rounding, as the reference does its arithmetic in a different order.
            ASSERT_NEAR(u1, upExpected[2 * n], 1e-12) << strength << " at " << n;
            ASSERT_NEAR(u2, upExpected[2 * n + 1], 1e-12) << strength << " at " << n;
        }

        // The reference starts from zero memories, so the filter has to as well after the
        // upsampling run.
        filter.Reset();
        const std::vector<double> downExpected = ReferenceHalfBand(filter, input);
        // Each pair yields the reference's even-indexed sample. That sample depends on the first
        // input of its pair and on older ones; the second input reaches the output only from the
        // next pair on, through the delay of chain B.
        for (std::size_t n = 0; n + 1 < input.size(); n += 2)
            ASSERT_NEAR(filter.Downsample(input[n], input[n + 1], 0), downExpected[n], 1e-12) << strength << " at " << n;
    }
}

TEST(CHalfBandFilterTest, StrengthZeroUpsamplesToTheScaledInputTwice)
{
    CHalfBandFilter filter;
    filter.Design(0, EHalfBandMode::Oversampling);
    for (const double x : {1.0, -2.0, 0.5, 0.0, 3.0})
    {
        // No expected result in this test is 1.0, so an output that was left unwritten would fail
        // the comparison.
        double u1 = 1.0;
        double u2 = 1.0;
        filter.Upsample(x, 0, u1, u2);
        EXPECT_EQ(u1, x * 0.5);
        EXPECT_EQ(u2, x * 0.5);
    }
}

TEST(CHalfBandFilterTest, UpThenDownAtStrengthThreeReturnsALowSine)
{
    CHalfBandFilter up;
    CHalfBandFilter down;
    // The inserted zeros halve the level, which a gain of 1.0 makes up for on the way up, while
    // the down filter keeps its 0.5. At strength 0, for instance, a constant 1 would go up as 1, 1
    // and come down as 0.5 * (1 + 1) = 1. Design must leave the gain as set.
    up.SetGain(1.0);
    up.Design(3, EHalfBandMode::Oversampling);
    down.Design(3, EHalfBandMode::Oversampling);
    const double frequency = 0.02;
    std::vector<double> output;
    for (int n = 0; n < 4000; ++n)
    {
        double u1 = 0.0;
        double u2 = 0.0;
        up.Upsample(EffectTests::Sine(n, frequency), 0, u1, u2);
        output.push_back(down.Downsample(u1, u2, 0));
    }
    // The chains delay the sine, so the output cannot be compared sample by sample with the input.
    // The fit checks its level and whatever is left besides the sine.
    const EffectTests::SineFit fit = EffectTests::FitSine(output, 1000, frequency);
    EXPECT_NEAR(fit.amplitude, 1.0, 1e-3);
    EXPECT_LT(fit.maxResidual, 1e-3);
}

TEST(CHalfBandFilterTest, DesignKeepsMemoriesAndResetClearsThem)
{
    CHalfBandFilter used(2);
    used.Design(6, EHalfBandMode::AntiAlias);
    double u1 = 0.0;
    double u2 = 0.0;
    // An impulse on the second channel leaves something in that channel's memories. After the
    // repeated Design a zero input can produce a nonzero output only from what was kept.
    used.Upsample(1.0, 1, u1, u2);
    used.Design(6, EHalfBandMode::AntiAlias);
    used.Upsample(0.0, 1, u1, u2);
    EXPECT_NE(u1, 0.0);

    used.Reset();
    CHalfBandFilter fresh(2);
    fresh.Design(6, EHalfBandMode::AntiAlias);
    // An impulse response over 20 calls would reveal leftovers in the memories, since any of them
    // would add to the output of the used filter but not to that of the fresh one. The equality is
    // exact.
    for (int n = 0; n < 20; ++n)
    {
        const double x = n == 0 ? 1.0 : 0.0;
        EXPECT_EQ(used.Downsample(x, -x, 1), fresh.Downsample(x, -x, 1)) << n;
    }
}

TEST(CHalfBandFilterTest, ChannelsKeepTheirOwnMemories)
{
    CHalfBandFilter pair(2);
    CHalfBandFilter left;
    CHalfBandFilter right;
    for (CHalfBandFilter* filter : {&pair, &left, &right})
        filter->Design(5, EHalfBandMode::AntiAlias);
    for (int n = 0; n < 64; ++n)
    {
        // The two signals differ, and channel 1 receives them in swapped order, so memories shared
        // between the channels would show up as a mismatch. The value b cycles through -1, 0 and
        // 1.
        const double a = EffectTests::Sine(n, 0.1);
        const double b = n % 3 - 1.0;
        EXPECT_EQ(pair.Downsample(a, b, 0), left.Downsample(a, b, 0));
        EXPECT_EQ(pair.Downsample(b, a, 1), right.Downsample(b, a, 0));
    }
}

TEST(CHalfBandFilterTest, PairsMatchTheirChannelsBitForBit)
{
    CHalfBandFilter pair(2);
    CHalfBandFilter left;
    CHalfBandFilter right;
    for (CHalfBandFilter* filter : {&pair, &left, &right})
        filter->Design(3, EHalfBandMode::Oversampling);
    const std::vector<double> noise = Noise(300);
    for (int n = 0; n < 300; ++n)
    {
        const double a = EffectTests::Sine(n, 0.05);
        const double b = noise[static_cast<std::size_t>(n)];
        DoublePair u1;
        DoublePair u2;
        // Lane 0 of the pair is channel 0 and lane 1 is channel 1. The same filters then
        // downsample as well, so the single ones must make the same calls in the same order to
        // keep their memories comparable.
        pair.UpsamplePair(DoublePair{a, b}, 0, u1, u2);
        double l1 = 0.0, l2 = 0.0, r1 = 0.0, r2 = 0.0;
        left.Upsample(a, 0, l1, l2);
        right.Upsample(b, 0, r1, r2);
        ASSERT_EQ(u1[0], l1) << n;
        ASSERT_EQ(u2[0], l2) << n;
        ASSERT_EQ(u1[1], r1) << n;
        ASSERT_EQ(u2[1], r2) << n;
        const DoublePair y = pair.DownsamplePair(u1, u2, 0);
        ASSERT_EQ(y[0], left.Downsample(l1, l2, 0)) << n;
        ASSERT_EQ(y[1], right.Downsample(r1, r2, 0)) << n;
    }
}

// Blocks run both chains of both lanes in one register; each lane must
// still match its channel alone, through designs and block lengths. Values
// around the memory floor, and the silence after them, match within a few
// floors: a block clears its tiny memories at its end, a channel's call at
// the end of each sample.
TEST(CHalfBandFilterTest, BlocksMatchTheirChannels)
{
    const struct
    {
        int strength;
        EHalfBandMode mode;
        int block;
        // The up filters' gain: 1 leaves the product out of the blocks.
        double upGain;
    } cases[] = {
        {0, EHalfBandMode::Oversampling, 7, 0.5},  {1, EHalfBandMode::AntiAlias, 1, 0.5},
        {2, EHalfBandMode::Oversampling, 64, 0.5}, {3, EHalfBandMode::AntiAlias, 7, 0.5},
        {4, EHalfBandMode::Oversampling, 1, 0.5},  {5, EHalfBandMode::AntiAlias, 64, 0.5},
        {6, EHalfBandMode::Oversampling, 7, 0.5},  {6, EHalfBandMode::AntiAlias, 64, 0.5},
        {3, EHalfBandMode::Oversampling, 64, 1.0}, {3, EHalfBandMode::Oversampling, 7, 1.0},
    };
    // Each case runs as many whole blocks as fit into 700 samples: 100 blocks of 7, but 10 blocks
    // of 64, which end at sample 640. All block lengths therefore get well past sample 400, where
    // the loud part begins.
    const std::vector<double> noise = Noise(700);
    for (const auto& c : cases)
    {
        CHalfBandFilter up(2);
        CHalfBandFilter down(2);
        CHalfBandFilter upLanes[2];
        CHalfBandFilter downLanes[2];
        for (CHalfBandFilter* filter : {&up, &down, &upLanes[0], &upLanes[1], &downLanes[0], &downLanes[1]})
            filter->Design(c.strength, c.mode);
        // Only the up filters change their gain; the down filters keep the 0.5 they were built
        // with.
        for (CHalfBandFilter* filter : {&up, &upLanes[0], &upLanes[1]})
            filter->SetGain(c.upGain);
        std::vector<DoublePair> x(static_cast<std::size_t>(c.block));
        std::vector<DoublePair> u(2 * x.size());
        for (int start = 0; start + c.block <= 700; start += c.block)
        {
            for (int j = 0; j < c.block; ++j)
            {
                const int n = start + j;
                // Around the memory floor, then signed zeros, then loud.
                const double scale = n < 200 ? 4.0 * CHalfBandFilter::MemoryFloor : n < 400 ? 0.0 : 1.0;
                x[static_cast<std::size_t>(j)] =
                    DoublePair{scale * EffectTests::Sine(n, 0.05), scale * noise[static_cast<std::size_t>(n)]};
            }
            // Bit for bit where both clear at the same samples or nothing is
            // near the floor.
            const auto expectMatch = [&](double got, double want, int n) {
                if (c.block == 1 || n >= 400)
                    ASSERT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(want))
                        << c.strength << " " << n;
                else
                    ASSERT_NEAR(got, want, 16.0 * CHalfBandFilter::MemoryFloor) << c.strength << " " << n;
            };
            up.UpsampleBlock(x.data(), c.block, 0, u.data());
            for (int j = 0; j < c.block; ++j)
                for (int lane = 0; lane < 2; ++lane)
                {
                    double u1 = 0.0, u2 = 0.0;
                    upLanes[lane].Upsample(x[static_cast<std::size_t>(j)][lane], 0, u1, u2);
                    expectMatch(u[static_cast<std::size_t>(2 * j)][lane], u1, start + j);
                    expectMatch(u[static_cast<std::size_t>(2 * j + 1)][lane], u2, start + j);
                }
            // The single down filters are fed the block's output rather than the u1 and u2 of the
            // single up filters, so a small difference on the way up does not carry over into the
            // comparison on the way down.
            const std::vector<DoublePair> samples = u;
            // Overwrites x with the result, which is possible only because the single up filters
            // have already read their input from it.
            down.DownsampleBlock(samples.data(), c.block, 0, x.data());
            for (int j = 0; j < c.block; ++j)
                for (int lane = 0; lane < 2; ++lane)
                {
                    const double y = downLanes[lane].Downsample(samples[static_cast<std::size_t>(2 * j)][lane],
                                                                samples[static_cast<std::size_t>(2 * j + 1)][lane], 0);
                    expectMatch(x[static_cast<std::size_t>(j)][lane], y, start + j);
                }
        }
    }
}

TEST(CHalfBandFilterTest, AChannelAddedToAKeptPairStartsCleared)
{
    CHalfBandFilter used(2);
    CHalfBandFilter fresh(2);
    for (CHalfBandFilter* filter : {&used, &fresh})
        filter->Design(6, EHalfBandMode::AntiAlias);
    // Only channel 1 is used, the one that is then removed and added again. Channel 0 stays in
    // place throughout, and what channel 1 held must not come back with it.
    for (int n = 0; n < 10; ++n)
        used.Downsample(1.0, -1.0, 1);
    used.SetChannelCount(1);
    used.SetChannelCount(2);
    for (int n = 0; n < 20; ++n)
    {
        const double x = n == 0 ? 1.0 : 0.0;
        EXPECT_EQ(used.Downsample(x, x, 1), fresh.Downsample(x, x, 1)) << n;
    }
}

TEST(CHalfBandFilterTest, FlushTurnsTheTwoLowestExponentsIntoZero)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The limit is twice DBL_MIN: DBL_MIN * 1.999 still has the biased exponent 1 and becomes
    // zero, while DBL_MIN * 2 has 2 and passes unchanged. Negative values follow the same limit,
    // and infinity passes through.
    const struct
    {
        double value;
        double expected;
    } cases[] = {
        {0.0, 0.0},          {-0.0, 0.0},       {DBL_TRUE_MIN, 0.0},      {-DBL_MIN / 2, 0.0},
        {DBL_MIN, 0.0},      {-DBL_MIN, 0.0},   {DBL_MIN * 1.999, 0.0},   {DBL_MIN * 2, DBL_MIN * 2},
        {-DBL_MIN * 2, -DBL_MIN * 2}, {1.0, 1.0}, {-HUGE_VAL, -HUGE_VAL},
    };
    for (const auto& c : cases)
    {
        const double flushed = FlushDenormal(c.value);
        // Comparing bits tells -0 from +0, which == would treat as equal; both -0 and flushed
        // negative values must come out as +0. NaN is tested apart, by its class instead of its
        // bits.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(flushed), std::bit_cast<std::uint64_t>(c.expected)) << c.value;
    }
    EXPECT_TRUE(std::isnan(FlushDenormal(nan)));
}

TEST(CHalfBandFilterTest, DecayingTailEndsInZeroWithoutPassingSubnormals)
{
    CHalfBandFilter filter;
    filter.Design(6, EHalfBandMode::Oversampling);
    double last = 1.0;
    // The slowest section of this design has a coefficient near 0.988 and shrinks by that factor
    // per call. Falling from 1 to the smallest normal double takes about 708 / 0.0123, or some
    // 58000 calls, so 300000 leave ample room.
    for (int n = 0; n < 300000; ++n)
    {
        last = filter.Downsample(n == 0 ? 1.0 : 0.0, 0.0, 0);
        ASSERT_TRUE(last == 0.0 || BiasedExponent(last) > 1) << n;
    }
    EXPECT_EQ(last, 0.0);
}

// Within a block nothing is flushed; at its end every memory is +0 or at
// least the floor in magnitude, of either sign, and the tail reaches zero.
TEST(CHalfBandFilterTest, BlocksEndWithoutTinyMemories)
{
    for (const bool up : {true, false})
    {
        CHalfBandFilter filter(2);
        filter.Design(6, EHalfBandMode::Oversampling);
        // Bound once and read after each block, so it shows the live memories of the first channel
        // pair rather than a copy.
        const CHalfBandFilter::PairMemory& memory = filter.GetPairMemory(0);
        std::vector<DoublePair> in(128);
        std::vector<DoublePair> out(128);
        bool keptNegative = false;
        bool cleared = false;
        for (int block = 0; block < 4000 && !cleared; ++block)
        {
            // Only the first two inputs of the first block are nonzero, and the lanes have
            // opposite signs; what follows is pure decay.
            for (std::size_t j = 0; j < in.size(); ++j)
                in[j] = block == 0 && j < 2 ? DoublePair{1.0, -0.5} : DoublePair{};
            // The count of 64 is in low-rate samples both ways: upsampling reads 64 pairs and
            // writes 128, downsampling reads 128 and writes 64.
            if (up)
                filter.UpsampleBlock(in.data(), 64, 0, out.data());
            else
                filter.DownsampleBlock(in.data(), 64, 0, out.data());
            for (const DoublePair& y : out)
                for (int lane = 0; lane < 2; ++lane)
                    ASSERT_TRUE(y[lane] == 0.0 || BiasedExponent(y[lane]) > 1) << block;
            std::vector<double> memories;
            for (int i = 0; i < CHalfBandFilter::MaxStrength; ++i)
            {
                const CHalfBandFilter::SectionMemory& section = memory.sections[static_cast<std::size_t>(i)];
                memories.insert(memories.end(), std::begin(section.x1), std::end(section.x1));
                memories.insert(memories.end(), std::begin(section.y1), std::end(section.y1));
            }
            memories.push_back(memory.z[0]);
            memories.push_back(memory.z[1]);
            cleared = true;
            for (const double m : memories)
            {
                ASSERT_TRUE(std::bit_cast<std::uint64_t>(m) == 0 || std::fabs(m) >= CHalfBandFilter::MemoryFloor)
                    << block << " " << m;
                // Proves that the clearing goes by magnitude. A test such as m < floor would also
                // wipe negative memories, and then none this small would be seen.
                keptNegative = keptNegative || (m < 0.0 && std::fabs(m) < 1e-200);
                // Holds only if each memory of both lanes is zero, which ends the block loop
                // early. Running out of blocks instead fails the test.
                cleared = cleared && m == 0.0;
            }
        }
        EXPECT_TRUE(cleared) << up;
        EXPECT_TRUE(keptNegative) << up;
    }
}

// Two stages in one loop give the bits of the two blocks one after the
// other, through designs, block lengths and tiny values. It runs for
// filters of one length with the 512-bit set; where it declines it touches
// nothing.
TEST(CHalfBandFilterTest, TwoStagesInOneLoopMatchTheBlocks)
{
#if defined(__x86_64__) || defined(__i386__)
    const bool wide = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
                      __builtin_cpu_supports("fma");
#else
    const bool wide = false;
#endif
    const struct
    {
        int firstStrength;
        int secondStrength;
        int block;
    } cases[] = {{3, 3, 1}, {3, 3, 7}, {3, 3, 130}, {6, 6, 64}, {0, 0, 5}, {2, 4, 13}, {4, 1, 3}};
    const std::vector<double> noise = Noise(600);
    for (const auto& c : cases)
    {
        // Both sets hold the same four filters: 0 and 1 are the up stages, 2 and 3 the down
        // stages. The first set tries the two-stage calls, the second works block by block and
        // supplies the expected values.
        CHalfBandFilter filters[2][4];
        for (CHalfBandFilter (&set)[4] : filters)
        {
            for (CHalfBandFilter& filter : set)
                filter.SetChannelCount(2);
            set[0].Design(c.firstStrength, EHalfBandMode::Oversampling);
            set[1].Design(c.secondStrength, EHalfBandMode::Oversampling);
            // The down stages mirror the up stages: the filter next to the highest rate takes
            // secondStrength, the last one firstStrength.
            set[2].Design(c.secondStrength, EHalfBandMode::AntiAlias);
            set[3].Design(c.firstStrength, EHalfBandMode::AntiAlias);
            // Gains apart, so that each filter's shows.
            set[0].SetGain(1.0);
            set[1].SetGain(2.0);
            set[3].SetGain(0.25);
        }
        CHalfBandFilter(&once)[4] = filters[0];
        CHalfBandFilter(&blocks)[4] = filters[1];
        // The expected return value of both two-stage calls. Cases such as {2, 4, 13} must be
        // declined even where the CPU has the instructions.
        const bool runs = wide && c.firstStrength == c.secondStrength;
        const int n = c.block;
        std::vector<DoublePair> x(static_cast<std::size_t>(n));
        // Two stages make four samples out of one: a block of 7 becomes 14 in the middle and 28 at
        // the top.
        std::vector<DoublePair> u(4 * x.size());
        std::vector<DoublePair> middle(2 * x.size());
        std::vector<DoublePair> expectedU(4 * x.size());
        std::vector<DoublePair> expected(x.size());
        // Compares the raw bytes of the memories, so even a zero of the other sign counts as a
        // difference.
        const auto equal = [](const CHalfBandFilter::PairMemory& a, const CHalfBandFilter::PairMemory& b)
        { return std::memcmp(&a, &b, sizeof a) == 0; };
        const auto same = [&equal](const CHalfBandFilter& a, const CHalfBandFilter& b)
        { return equal(a.GetPairMemory(0), b.GetPairMemory(0)); };
        for (int start = 0; start + n <= 600; start += n)
        {
            for (int j = 0; j < n; ++j)
            {
                const int s = start + j;
                const double scale = s < 300 ? 1.0 : 4.0 * CHalfBandFilter::MemoryFloor;
                x[static_cast<std::size_t>(j)] =
                    DoublePair{scale * EffectTests::Sine(s, 0.03), scale * noise[static_cast<std::size_t>(s)]};
            }
            blocks[0].UpsampleBlock(x.data(), n, 0, middle.data());
            blocks[1].UpsampleBlock(middle.data(), 2 * n, 0, expectedU.data());
            // Zeroes the output and copies the memories before the call, so that a call that
            // declines can be shown to have written neither.
            std::fill(u.begin(), u.end(), DoublePair{});
            const CHalfBandFilter::PairMemory up0 = once[0].GetPairMemory(0);
            const CHalfBandFilter::PairMemory up1 = once[1].GetPairMemory(0);
            ASSERT_EQ(CHalfBandFilter::UpsampleTwice(once[0], once[1], x.data(), n, 0, u.data()), runs) << n;
            if (!runs)
            {
                ASSERT_TRUE(std::all_of(u.begin(), u.end(), [](DoublePair p) { return p[0] == 0.0 && p[1] == 0.0; }));
                ASSERT_TRUE(equal(up0, once[0].GetPairMemory(0)) && equal(up1, once[1].GetPairMemory(0)));
                // After a declined call the stages run as blocks, which keeps the memories of both
                // sets in step for the next round and fills u for the downsampling below.
                once[0].UpsampleBlock(x.data(), n, 0, middle.data());
                once[1].UpsampleBlock(middle.data(), 2 * n, 0, u.data());
            }
            for (std::size_t k = 0; k < u.size(); ++k)
                for (int lane = 0; lane < 2; ++lane)
                    ASSERT_EQ(std::bit_cast<std::uint64_t>(u[k][lane]), std::bit_cast<std::uint64_t>(expectedU[k][lane]))
                        << c.firstStrength << " " << c.secondStrength << " up " << start << " " << k;
            ASSERT_TRUE(same(once[0], blocks[0]) && same(once[1], blocks[1]));
            // By now u has been shown to equal expectedU bit for bit, so both sets downsample the
            // same input.
            blocks[2].DownsampleBlock(u.data(), 2 * n, 0, middle.data());
            blocks[3].DownsampleBlock(middle.data(), n, 0, expected.data());
            // The two-stage call writes its result to x, so the old content is kept to show that a
            // declined call left it alone.
            const std::vector<DoublePair> before = x;
            const CHalfBandFilter::PairMemory down2 = once[2].GetPairMemory(0);
            const CHalfBandFilter::PairMemory down3 = once[3].GetPairMemory(0);
            ASSERT_EQ(CHalfBandFilter::DownsampleTwice(once[2], once[3], u.data(), n, 0, x.data()), runs) << n;
            if (!runs)
            {
                ASSERT_TRUE(std::equal(x.begin(), x.end(), before.begin(),
                                       [](DoublePair p, DoublePair q) { return p[0] == q[0] && p[1] == q[1]; }));
                ASSERT_TRUE(equal(down2, once[2].GetPairMemory(0)) && equal(down3, once[3].GetPairMemory(0)));
                once[2].DownsampleBlock(u.data(), 2 * n, 0, middle.data());
                once[3].DownsampleBlock(middle.data(), n, 0, x.data());
            }
            for (std::size_t k = 0; k < x.size(); ++k)
                for (int lane = 0; lane < 2; ++lane)
                    ASSERT_EQ(std::bit_cast<std::uint64_t>(x[k][lane]), std::bit_cast<std::uint64_t>(expected[k][lane]))
                        << c.firstStrength << " " << c.secondStrength << " down " << start << " " << k;
            ASSERT_TRUE(same(once[2], blocks[2]) && same(once[3], blocks[3]));
        }
    }
}
