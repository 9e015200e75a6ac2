/*
 * Checks the parts of the core on their own: the shaped envelope follower, the chunk kernels and
 * the phase shifter. The follower's block forms and the kernels are held against a plain
 * calculation done frame by frame in the test, mostly by bit pattern, so that -0 differs from +0
 * and a NaN can equal itself. Kernels run at each length from 0 up, with a marker behind the last
 * element to catch writes past the end. The AVX2 forms run where the processor has them.
 */
#include "effect/core/CPhaseShifter.h"
#include "effect/core/ChunkKernels.h"
#include "effect/core/ShapedEnvelopeProc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <numbers>
#include <vector>

using namespace PluginsFilters;
using Envelope = Morvo::Audio::DSP::Algorithm::ShapedEnvelopeProc<double>;

// At coefficient 1 a step covers the whole distance, so one call must land on the detector value
// without a rounding error.
TEST(ShapedEnvelope, InstantAttackReachesTheDetectorValue)
{
    Envelope envelope;
    envelope.attackCoefficient = 1.0;
    EXPECT_EQ(envelope.Follow(0.7), 0.7);
}

TEST(ShapedEnvelope, LinearAttackRisesByConstantSteps)
{
    Envelope envelope;
    envelope.attackCoefficient = 0.1;
    // An exponent of 0 turns the distance into pow(distance, 0) = 1, so each step equals the
    // coefficient however far the target is.
    envelope.attackExponent = 0.0;
    double previous = 0.0;
    for (int i = 0; i < 4; ++i)
    {
        const double env = envelope.Follow(0.45);
        EXPECT_NEAR(env - previous, 0.1, 1e-12);
        previous = env;
    }
    // The four steps have reached 0.4. A fifth full step would give 0.5, so the envelope is held
    // at the detector value, and exactly there.
    EXPECT_EQ(envelope.Follow(0.45), 0.45);
}

TEST(ShapedEnvelope, EqualThresholdAndCeilingMakeAStep)
{
    Envelope envelope;
    envelope.range = 1.0;
    envelope.shapeMix = 1.0;
    // With no span between threshold and ceiling there is no slope to compute: the amount is 0 up
    // to and including 0.5, and 1 above it.
    envelope.threshold = envelope.ceiling = 0.5;
    const std::pair<double, double> cases[] = {{0.4, 0.0}, {0.5, 0.0}, {0.6, 1.0}};
    for (const auto& [env, amount] : cases)
    {
        // Set directly, since Amount reads the stored envelope and no detector value is needed to
        // get there.
        envelope.envelope = env;
        EXPECT_EQ(envelope.Amount(), amount) << env;
    }
    // A NaN envelope must end as amount 0 instead of spreading into the samples.
    envelope.envelope = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(envelope.Amount(), 0.0);
}

// The block form keeps its settings in locals and skips pow and the amount
// where they cannot matter; it must agree with Next and AmountAt bit for
// bit: plain and shaped attack and release, no range (the amount is the
// shape mix), part and full range, a step, a tiny and a NaN detector value.
TEST(ShapedEnvelope, FollowAllMatchesFrameByFrame)
{
    struct Row
    {
        double range, attackExponent, releaseExponent, threshold, ceiling;
    };
    // In order: no range, part of the range with plain curves, the same with shaped attack and
    // release, full range with a step at 0.3, and no range with a shaped attack.
    const Row rows[] = {{0.0, 1.0, 1.0, 0.0, 1.0}, {0.8, 1.0, 1.0, 0.1, 0.6}, {0.8, 1.4, 0.7, 0.1, 0.6},
                        {1.0, 1.0, 1.0, 0.3, 0.3}, {0.0, 0.5, 1.0, 0.0, 1.0}};
    double values[40];
    // Twenty frames of a rectified sine make the envelope rise and fall, ten subnormal values and
    // the zeros after them let it decay, and the NaN stands last so that it cannot hide the frames
    // before it.
    for (int s = 0; s < 40; ++s)
        values[s] = s < 20 ? 0.9 * std::fabs(std::sin(0.4 * s)) : (s < 30 ? 1e-310 : 0.0);
    values[39] = std::numeric_limits<double>::quiet_NaN();
    for (const Row& row : rows)
    {
        Envelope envelope;
        envelope.attackCoefficient = 0.3;
        envelope.releaseCoefficient = 0.2;
        envelope.attackExponent = row.attackExponent;
        envelope.releaseExponent = row.releaseExponent;
        envelope.range = row.range;
        envelope.threshold = row.threshold;
        envelope.ceiling = row.ceiling;
        envelope.shapeMix = 0.7;
        double amounts[40];
        // FollowAll works in place: the array goes in with detector values and comes back with
        // amounts, so it needs a copy of the values.
        std::copy_n(values, 40, amounts);
        const double env = envelope.FollowAll(0.05, amounts, 40);
        double expected = 0.05;
        for (int s = 0; s < 40; ++s)
        {
            // The envelope is carried along from frame to frame here, as FollowAll does inside;
            // the amount is derived from it and does not feed back.
            expected = envelope.Next(expected, values[s]);
            EXPECT_EQ(std::bit_cast<std::uint64_t>(amounts[s]),
                      std::bit_cast<std::uint64_t>(envelope.AmountAt(expected)))
                << row.range << " " << s;
        }
        // The returned envelope is where the next block would go on, so it has to match as exactly
        // as the amounts.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(env), std::bit_cast<std::uint64_t>(expected)) << row.range;
    }
}

// The envelope's step written plainly: attack or release (at exponent 1
// (1 - c) env + c d, rounded once), the release clamped at 0, then the
// flush. The step's tests must agree with it bit for bit, and the chain
// alone (FollowOnly) with the steps.
TEST(ShapedEnvelope, StepsClampAndFlushAsThePlainForm)
{
    const auto reference = [](double env, double d, double attack, double attackPower, double release,
                              double releasePower)
    {
        // A comparison with NaN is false, so a NaN in the envelope or the detector takes the
        // release branch.
        if (env < d)
        {
            // fma rounds the sum once, while a separate multiplication and addition could differ
            // in the last bit and fail the comparison below.
            env = attackPower == 1 ? std::fma(1 - attack, env, attack * d)
                                   : env + attack * std::pow(d - env, attackPower);
            if (env > d)
                env = d;
        }
        else
        {
            env = releasePower == 1 ? std::fma(1 - release, env, release * d)
                                    : env - release * std::pow(env - d, releasePower);
            // Needed when a release goes past its target: from 0.5 towards 0 with coefficient 1.5
            // the step gives -0.5 × 0.5 = -0.25, which becomes 0.
            if (env < 0)
                env = 0;
        }
        // Reads the biased exponent field. Fields 0 and 1 cover zero, the subnormals and the
        // normal numbers below 2^-1021; these all return +0, while 2^-1021 itself has field 2 and
        // is kept. A NaN has 0x7FF and passes through.
        const std::uint64_t exponent = (std::bit_cast<std::uint64_t>(env) >> 52) & 0x7FF;
        return exponent <= 1 ? 0.0 : env;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Around the flush limit 2^-1021 from above and below, -0, negative
    // starts and a release past the detector value.
    const double starts[] = {0.5, -0.0, -0.25, 1e-310, 0x1p-1021, 0x1.0000000000001p-1021, 0x1.fffffffffffffp-1022,
                             3e-308, 1e-300, nan};
    // From nothing at all over a subnormal and the smallest normal number to values above each
    // start, so that both branches are taken.
    const double detectors[] = {0.0, 1e-310, 0x1p-1022, 0.3, 2.0, nan};
    struct Settings
    {
        double attack, attackPower, release, releasePower;
    };
    // Plain attack and release, instant ones, a release that overshoots, and both branches with a
    // power other than 1.
    const Settings settings[] = {{0.3, 1.0, 0.2, 1.0}, {1.0, 1.0, 1.0, 1.0}, {0.3, 1.0, 1.5, 1.0},
                                 {0.3, 1.4, 0.2, 0.7}};
    for (const Settings& k : settings)
    {
        Envelope envelope;
        envelope.attackCoefficient = k.attack;
        envelope.attackExponent = k.attackPower;
        envelope.releaseCoefficient = k.release;
        envelope.releaseExponent = k.releasePower;
        for (const double env : starts)
            for (const double d : detectors)
                EXPECT_EQ(std::bit_cast<std::uint64_t>(envelope.Next(env, d)),
                          std::bit_cast<std::uint64_t>(reference(env, d, k.attack, k.attackPower, k.release,
                                                                 k.releasePower)))
                    << env << " " << d << " " << k.release;
        double expected = 0.05;
        // Lengths run 0 to 6 and then 0 and 1 again; count % 7 keeps them within the six detector
        // values. Length 0 must return the start, 0.05, unchanged.
        for (int count = 0; count < 9; ++count)
        {
            EXPECT_EQ(std::bit_cast<std::uint64_t>(envelope.FollowOnly(0.05, detectors, count % 7)),
                      std::bit_cast<std::uint64_t>(expected))
                << count;
            // Takes one step more for the next length, so `expected` is always the envelope after
            // the first count % 7 values; after the full six it goes back to the start.
            if (count % 7 < 6)
                expected = envelope.Next(expected, detectors[count % 7]);
            else
                expected = 0.05;
        }
    }
}

// Without range the amount is the same at every envelope, the shape mix.
TEST(ShapedEnvelope, AUniformAmountIsTheAmountAtEveryEnvelope)
{
    Envelope envelope;
    envelope.shapeMix = 0.7;
    envelope.threshold = 0.2;
    envelope.ceiling = 0.6;
    // 1e-17 stands for a range too small to matter: it counts as none, as 0 does, while 0.5 and 1
    // do not.
    for (const double range : {0.0, 1e-17, 0.5, 1.0})
    {
        envelope.range = range;
        EXPECT_EQ(envelope.AmountIsUniform(), range < 1e-16) << range;
        // UniformAmount has a meaning just where the amount does not depend on the envelope, so
        // the other ranges stop here.
        if (!envelope.AmountIsUniform())
            continue;
        // The NaN shows that the envelope is really left out: EXPECT_EQ fails if either side is
        // NaN.
        for (const double env : {0.0, 0.4, 1.0, std::numeric_limits<double>::quiet_NaN()})
            EXPECT_EQ(envelope.UniformAmount(), envelope.AmountAt(env)) << range << " " << env;
    }
}

namespace
{
#if defined(__x86_64__)
// The attribute allows AVX2 instructions in this function while the rest of the file keeps the
// general target. On a processor without them the call would fault, so its address is taken only
// after __builtin_cpu_supports has said yes.
[[gnu::target("avx2")]] void MixToOutputAvx2(const double* wet, const double* dry, double mix, float* out, int count)
{
    ChunkKernels::MixToOutputWide(wet, dry, mix, out, count);
}
#endif
} // namespace

// The chunk's mix runs two or four lanes at a time and the last frames one
// by one; each must give the frame loop's sample: wet values at the edge of
// the denormal flush, -0, NaN and infinity, and mixes landing among the
// float subnormals, in every lane and in the tail.
TEST(ChunkKernels, MixToOutputMatchesTheFrameFormInEveryLane)
{
    constexpr int kCount = 12;
    // Twelve values fill three vectors of four or six of two. Each one is paired with the dry
    // value at the same index.
    const double wet[kCount] = {0.5,     -0.0, 0x1p-1021, -0x1p-1022, 0x1.fffp-1022, 1e-310, NAN, INFINITY,
                                -0.3,    3e-39, 0x1p-126, -2e-45};
    const double dry[kCount] = {0.1, 0.0, -0.0, 0.2, 1e-40, 0.0, 0.3, -0.4, 0.25, 0.0, 0.0, 0.0};
    const auto bits = [](float x) { return std::bit_cast<std::uint32_t>(x); };
    for (const double mix : {1.0, 0.6, 0.0})
        for (int rotation = 0; rotation < kCount; ++rotation)
        {
            double w[kCount];
            double d[kCount];
            float expected[kCount];
            for (int i = 0; i < kCount; ++i)
            {
                // Turning the arrays by one place at a time brings each value into each lane, and
                // into the tail too.
                w[i] = wet[(i + rotation) % kCount];
                d[i] = dry[(i + rotation) % kCount];
                // The order matters: the wet value is flushed as a double, then mixed, then
                // narrowed to float. Infinity at mix 0 gives NaN here, and the kernel has to give
                // the same bits.
                const float y = static_cast<float>(d[i] + (FlushDenormal(w[i]) - d[i]) * mix);
                // Zero exponent bits mean a float that is subnormal or zero; both become +0, so -0
                // is not kept either.
                expected[i] = (bits(y) & 0x7F800000u) == 0 ? 0.0f : y;
            }
            // Lengths 0 to 12 give tails of each size, and at 0 the kernel must write nothing.
            for (int count = 0; count <= kCount; ++count)
            {
                std::vector<void (*)(const double*, const double*, double, float*, int)> forms = {
                    &ChunkKernels::MixToOutput};
#if defined(__x86_64__)
                if (__builtin_cpu_supports("avx2"))
                    forms.push_back(&MixToOutputAvx2);
#endif
                for (const auto form : forms)
                {
                    // One element more than the kernel may write; it still has to hold 9
                    // afterwards.
                    float out[kCount + 1];
                    std::fill_n(out, kCount + 1, 9.0f);
                    form(w, d, mix, out, count);
                    for (int i = 0; i < count; ++i)
                        ASSERT_EQ(bits(out[i]), bits(expected[i])) << mix << " " << rotation << " " << count << " " << i;
                    ASSERT_EQ(out[count], 9.0f);
                }
            }
        }
}

namespace
{
#if defined(__x86_64__)
// Like the wrapper above, gives the AVX2 form the signature of the general one, so both can stand
// in one list and be put through the same checks.
[[gnu::target("avx2")]] bool DeinterleaveToFloatsAvx2(const ChunkKernels::Double2* pairs, double* first,
                                                      double* second, float* values, const float* compared,
                                                      int count)
{
    return ChunkKernels::DeinterleaveToFloatsWide(pairs, first, second, values, compared, count);
}
#endif
} // namespace

// The stereo deinterleave also gives the output values as floats and says
// whether they are bit for bit the input's: a change in the paired or wide
// lanes or in the tail is seen, a -0 for a +0 too.
TEST(ChunkKernels, DeinterleaveToFloatsMatchesConvertAndCompare)
{
    constexpr int kCount = 11;
    ChunkKernels::Double2 pairs[kCount];
    // The second lane holds multiples of 1e-40, which are subnormal as floats and must survive the
    // narrowing. At s = 3 it holds +0, which is element 2 × 3 + 1 = 7 of the interleaved values.
    for (int s = 0; s < kCount; ++s)
        pairs[s] = ChunkKernels::Double2{0.1 * s - 0.3, s == 3 ? 0.0 : 1e-40 * s};
    std::vector<bool (*)(const ChunkKernels::Double2*, double*, double*, float*, const float*, int)> forms = {
        &ChunkKernels::DeinterleaveToFloats};
#if defined(__x86_64__)
    if (__builtin_cpu_supports("avx2"))
        forms.push_back(&DeinterleaveToFloatsAvx2);
#endif
    for (const auto form : forms)
        for (int count = 0; count <= kCount; ++count)
            for (int changed = -1; changed < 2 * count; ++changed)
            {
                float expected[2 * kCount] = {};
                for (int s = 0; s < count; ++s)
                    for (int lane = 0; lane < 2; ++lane)
                        expected[2 * s + lane] = static_cast<float>(pairs[s][lane]);
                float compared[2 * kCount] = {};
                std::copy_n(expected, 2 * count, compared);
                // Alters one element by the smallest possible step. Element 7 turns from +0 to -0
                // instead, which an ordinary float comparison would take for equal.
                if (changed >= 0)
                    compared[changed] = changed == 7 ? -0.0f : std::nextafter(compared[changed], 2.0f);
                double first[kCount];
                double second[kCount];
                float values[2 * kCount + 1];
                values[2 * count] = 9.0f;
                const bool same = form(pairs, first, second, values, compared, count);
                // -1 stands for no alteration, the one case that may report equality; an empty
                // block runs with -1 alone and so has to report it.
                EXPECT_EQ(same, changed < 0) << count << " " << changed;
                for (int s = 0; s < count; ++s)
                {
                    // The two channels stay doubles and must not pass through float on the way;
                    // only the values are narrowed.
                    ASSERT_EQ(std::bit_cast<std::uint64_t>(first[s]), std::bit_cast<std::uint64_t>(pairs[s][0]));
                    ASSERT_EQ(std::bit_cast<std::uint64_t>(second[s]), std::bit_cast<std::uint64_t>(pairs[s][1]));
                }
                for (int i = 0; i < 2 * count; ++i)
                    ASSERT_EQ(std::bit_cast<std::uint32_t>(values[i]), std::bit_cast<std::uint32_t>(expected[i]))
                        << i;
                ASSERT_EQ(values[2 * count], 9.0f);
            }
}

namespace
{
#if defined(__x86_64__)
// Keeps the AVX2 instructions inside one function, reached through the list of forms once the
// processor has been asked.
[[gnu::target("avx2")]] void GatherStereoAvx2(const ChunkKernels::CStereoGather& gather, int count)
{
    ChunkKernels::GatherStereoWide(gather, count);
}
#endif
} // namespace

// The stereo chunk's reads, four frames a step or one: every lane and the
// tail give what the frame form gives, for -0, subnormals, a signalling NaN
// (quiet once widened, kept as an input value) and infinity on either side.
TEST(ChunkKernels, GatherStereoMatchesTheFrameFormInEveryLane)
{
    // Eleven frames are two steps of four and a tail of three, so both the vector loop and the
    // single frames have work.
    constexpr int kCount = 11;
    const float odd[] = {-0.0f, 1e-40f, -1e-42f, std::bit_cast<float>(0x7F800001u), -INFINITY, 0.75f, -1000.0f};
    // Inputs 0 and 1 are the main left and right, 2 and 3 the side chain pair. A third of the
    // samples in each come from the odd values, at places shifted from one input to the next.
    float inputs[4][kCount];
    for (int c = 0; c < 4; ++c)
        for (int s = 0; s < kCount; ++s)
            inputs[c][s] = (s + c) % 3 == 0 ? odd[(s + 2 * c) % std::size(odd)] : 0.1f * s - 0.37f * c;
    std::vector<void (*)(const ChunkKernels::CStereoGather&, int)> forms = {&ChunkKernels::GatherStereo};
#if defined(__x86_64__)
    if (__builtin_cpu_supports("avx2"))
        forms.push_back(&GatherStereoAvx2);
#endif
    // One half turns the sums of two channels into averages, for the waveform and for the
    // detector.
    const double scale = 0.5;
    const auto same = [](double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); };
    const auto sameFloat = [](float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); };
    for (const auto form : forms)
        for (int count = 0; count <= kCount; ++count)
        {
            double dryLeft[kCount + 1];
            double dryRight[kCount + 1];
            ChunkKernels::Double2 wet[kCount + 1];
            float values[2 * kCount + 1];
            float waveform[kCount + 1];
            double detector[kCount + 1];
            // Markers go behind the last element of the detector and of the values; they move with
            // the count, so each length is guarded.
            detector[count] = 9.0;
            values[2 * count] = 9.0f;
            form({inputs[0], inputs[1], inputs[2], inputs[3], scale, dryLeft, dryRight, wet, values, waveform,
                  detector},
                 count);
            for (int s = 0; s < count; ++s)
            {
                const double l = inputs[0][s];
                const double r = inputs[1][s];
                double sum = 0.0;
                // The side chain channels are rectified before they are added, so signals of
                // opposite sign do not cancel in the detector.
                sum += std::fabs(static_cast<double>(inputs[2][s]));
                sum += std::fabs(static_cast<double>(inputs[3][s]));
                ASSERT_TRUE(same(dryLeft[s], l) && same(dryRight[s], r) && same(wet[s][0], l) && same(wet[s][1], r))
                    << count << " " << s;
                // The values are compared with the input floats themselves, not with the widened
                // samples, because they must be copied without a conversion.
                ASSERT_TRUE(sameFloat(values[2 * s], inputs[0][s]) && sameFloat(values[2 * s + 1], inputs[1][s]))
                    << count << " " << s;
                // The leading 0.0 is part of the result: -0 on both channels sums to +0 with it
                // and to -0 without it.
                ASSERT_TRUE(sameFloat(waveform[s], static_cast<float>((0.0 + l + r) * scale))) << count << " " << s;
                ASSERT_TRUE(same(detector[s], std::fabs(sum * scale))) << count << " " << s;
            }
            ASSERT_EQ(detector[count], 9.0);
            ASSERT_EQ(values[2 * count], 9.0f);
        }
}

#if defined(__x86_64__)
namespace
{
// FullMix is fixed at compile time, while the mix is still passed as a number; the test below
// pairs true with a mix of 1.0 and false with the other.
template <bool FullMix>
[[gnu::target("avx2")]] bool MixPairsToOutputAvx2(const ChunkKernels::Double2* pairs, const double* dryLeft,
                                                  const double* dryRight, double mix, float* left, float* right,
                                                  float* values, const float* compared, int count)
{
    return ChunkKernels::MixPairsToOutputWide<FullMix>(pairs, dryLeft, dryRight, mix, left, right, values, compared,
                                                       count);
}
} // namespace

// The stereo chunk's pairs mixed into both outputs at once give the frame
// form's samples, and the output values and their comparison of the
// deinterleave, at a full mix and another, in every lane and the tail.
TEST(ChunkKernels, MixPairsToOutputMatchesTheFrameForm)
{
    // There is just a wide form to test here, so without AVX2 nothing is left to compare and the
    // test is skipped instead of passing empty.
    if (!__builtin_cpu_supports("avx2"))
        GTEST_SKIP() << "no AVX2";
    constexpr int kCount = 11;
    const double wet[] = {0.5, -0.0, 0x1p-1021, -0x1p-1022, 0x1.fffp-1022, 1e-310, NAN, INFINITY, -0.3, 3e-39, 0x1p-126,
                          -2e-45, 0.75};
    const double dry[] = {0.1, 0.0, -0.0, 0.2, 1e-40, 0.0, 0.3, -0.4, 0.25, 0.0, 0.0};
    const auto bits = [](float x) { return std::bit_cast<std::uint32_t>(x); };
    for (const double mix : {1.0, 0.6})
        for (int count = 0; count <= kCount; ++count)
            for (int changed = -1; changed < 2 * count; changed += 3)
            {
                ChunkKernels::Double2 pairs[kCount];
                double dryLeft[kCount];
                double dryRight[kCount];
                float expectedValues[2 * kCount];
                float expected[2][kCount];
                for (int s = 0; s < kCount; ++s)
                {
                    // The right lane reads five places ahead of the left, and its dry values three
                    // places ahead, so the channels differ in each frame and a swap would be seen.
                    pairs[s] = ChunkKernels::Double2{wet[s % std::size(wet)], wet[(s + 5) % std::size(wet)]};
                    dryLeft[s] = dry[s % std::size(dry)];
                    dryRight[s] = dry[(s + 3) % std::size(dry)];
                    for (int lane = 0; lane < 2; ++lane)
                    {
                        const double d = lane == 0 ? dryLeft[s] : dryRight[s];
                        const float y = static_cast<float>(d + (FlushDenormal(pairs[s][lane]) - d) * mix);
                        expected[lane][s] = (bits(y) & 0x7F800000u) == 0 ? 0.0f : y;
                        // The values are the wet samples before the flush and before the mix, so
                        // they are the same at both mixes.
                        expectedValues[2 * s + lane] = static_cast<float>(pairs[s][lane]);
                    }
                }
                float compared[2 * kCount];
                // `changed` goes -1, 2, 5, 8 and on, which reaches both lanes and passes by
                // elements 3 and 12. Those hold NaN, and nextafter of a NaN is again a NaN, so the
                // alteration could go unseen there.
                std::copy_n(expectedValues, 2 * kCount, compared);
                if (changed >= 0)
                    compared[changed] = std::nextafter(compared[changed], 2.0f);
                float left[kCount + 1];
                float right[kCount + 1];
                float values[2 * kCount + 1];
                // The values hold two floats a frame, so their marker sits at twice the count.
                left[count] = right[count] = values[2 * count] = 9.0f;
                // The template argument has to be a constant, so the choice by mix is made here
                // between two instances.
                const bool same =
                    mix == 1.0 ? MixPairsToOutputAvx2<true>(pairs, dryLeft, dryRight, mix, left, right, values,
                                                            compared, count)
                               : MixPairsToOutputAvx2<false>(pairs, dryLeft, dryRight, mix, left, right, values,
                                                             compared, count);
                EXPECT_EQ(same, changed < 0) << mix << " " << count << " " << changed;
                for (int s = 0; s < count; ++s)
                {
                    ASSERT_EQ(bits(left[s]), bits(expected[0][s])) << mix << " " << count << " " << s;
                    ASSERT_EQ(bits(right[s]), bits(expected[1][s])) << mix << " " << count << " " << s;
                }
                for (int i = 0; i < 2 * count; ++i)
                    ASSERT_EQ(bits(values[i]), bits(expectedValues[i])) << i;
                ASSERT_EQ(left[count], 9.0f);
                ASSERT_EQ(right[count], 9.0f);
                ASSERT_EQ(values[2 * count], 9.0f);
            }
}
#endif

namespace
{
// Gain and phase (radians) of the shifter's channel 0 at angle w, after
// settling.
std::pair<double, double> Response(CPhaseShifter& shifter, double w)
{
    // Sums of the output times sine and cosine: for A sin(wn + p) they come to about A cos(p) and
    // A sin(p) times half the number of samples, hence the factor 2 / measured below.
    double re = 0.0, im = 0.0;
    // The first 20000 samples are thrown away, as they still hold the start of the filter. The
    // measured stretch need not be whole cycles: at 1000 Hz it is 453.5, and the rest is small
    // against 20000 samples.
    const int settle = 20000, measured = 20000;
    for (int n = 0; n < settle + measured; ++n)
    {
        const double y = shifter.Process(std::sin(w * n), 0);
        if (n >= settle)
        {
            re += y * std::sin(w * n);
            im += y * std::cos(w * n);
        }
    }
    return {2.0 * std::hypot(re, im) / measured, std::atan2(im, re)};
}
} // namespace

TEST(PhaseShifter, FirstAndSecondOrderKeepEnergyAndShiftThePhase)
{
    const double w = 2.0 * std::numbers::pi * 1000.0 / 44100.0;
    // At the set frequency each order turns the phase back by a quarter of a cycle, and the gain
    // stays 1.
    const std::pair<double, double> cases[] = {{1.0, -std::numbers::pi / 2}, {2.0, -std::numbers::pi}};
    for (const auto& [order, phase] : cases)
    {
        CPhaseShifter shifter;
        shifter.SetChannels(1);
        shifter.Update(order, w);
        const auto [gain, shift] = Response(shifter, w);
        EXPECT_NEAR(gain, 1.0, 1e-3) << order;
        // The remainder brings the difference into -pi to pi. Without it a shift measured as +pi
        // would look a whole turn away from the expected -pi.
        EXPECT_NEAR(std::remainder(shift - phase, 2 * std::numbers::pi), 0.0, 2e-2) << order;
    }
}

TEST(PhaseShifter, FractionalOrderBlendsBothSections)
{
    CPhaseShifter shifter;
    shifter.SetChannels(1);
    // Halfway between order 1 and order 2 both branches count half: the first order filter and the
    // one section, which alone would give order 2.
    shifter.Update(1.5, 0.1);
    EXPECT_EQ(shifter.sections.GetCount(), 1);
    EXPECT_EQ(shifter.lastSectionWeight, 0.5);
    EXPECT_EQ(shifter.firstOrderWeight, 0.5);
    // Order 3 is one full section and a full first order filter, so the weight of the section
    // blended in last goes to 0.
    shifter.Update(3.0, 0.1);
    EXPECT_EQ(shifter.lastSectionWeight, 0.0);
    EXPECT_EQ(shifter.firstOrderWeight, 1.0);
}

// At order 0 the shifter's Process returns its input, and it says so.
TEST(PhaseShifter, OrderZeroPassesTheInput)
{
    CPhaseShifter shifter;
    shifter.SetChannels(1);
    for (const double order : {0.0, 0.5, 1.0, 2.0})
    {
        // The same shifter is updated each time, so PassesInput has to follow the latest order; at
        // 0.5 it already has to be false.
        shifter.Update(order, 0.3);
        EXPECT_EQ(shifter.PassesInput(), order == 0.0) << order;
    }
    shifter.Update(0.0, 0.3);
    // The order is back at 0 after 2, so leftover filter state must not come through. -0 and a
    // subnormal must pass as they are, without a flush.
    for (const double x : {0.25, -0.0, 1e-310})
        EXPECT_EQ(std::bit_cast<std::uint64_t>(shifter.Process(x, 0)), std::bit_cast<std::uint64_t>(x));
}

TEST(PhaseShifter, AnglePastNyquistStaysFinite)
{
    CPhaseShifter shifter;
    shifter.SetChannels(1);
    // 22000 Hz at a rate of 32000 is an angle of 1.375 pi, beyond the pi of Nyquist, where
    // coefficients computed without a limit could make the filter unstable.
    shifter.Update(5.0, 2.0 * std::numbers::pi * 22000.0 / 32000.0);
    double y = 0.0;
    // The input steps through 200 levels from -1 to 0.99 in a scattered order, and the largest
    // product, about 7.9e8, still fits an int. An unstable filter would have grown far past the
    // bound of 10 in 100000 samples.
    for (int n = 0; n < 100000; ++n)
        y = shifter.Process((n * 7919 % 200) / 100.0 - 1.0, 0);
    EXPECT_TRUE(std::isfinite(y));
    EXPECT_LT(std::fabs(y), 10.0);
}
