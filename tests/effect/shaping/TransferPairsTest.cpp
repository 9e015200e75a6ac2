/*
 * Compares the batched evaluation of interleaved sample pairs with the one-sample Apply of the
 * same Shape, bit for bit. A curve is set on both halves of a transfer function, GetShape turns it
 * into a Shape, and that Shape processes an array in place at a requested lane width. A width may
 * be declined, in which case the array must be unchanged. The inputs and mixes are chosen to put
 * ordinary samples, zeros of both signs, subnormals, infinities and NaN side by side in one run.
 */
#include "effect/shaping/CTransferFunction.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

using PluginsFilters::CTransferFunction;
using PluginsFilters::CWaveShapingFunction;

namespace
{
// Each array holds the seven SetShape arguments for one half, in call order.
struct CurveCase
{
    const char* name;
    double positive[7];
    double negative[7];
};

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// SetShape arguments: xDown, yDown, xUp, yUp, smooth, drive, yMax.
const CurveCase kCurves[] = {
    {"identity", {0, 0, 1, 1, 0, 1, 1}, {0, 0, 1, 1, 0, 1, 1}},
    {"driven upper knee", {0, 0, 0.3, 0.8, 0.3, 0.5, 1}, {0, 0, 0.3, 0.8, 0.3, 0.5, 1}},
    {"both knees, uneven halves", {0.2, 0.05, 0.6, 0.9, 0.6, 1, 1}, {0.1, 0.3, 0.7, 0.75, 0.2, 0.8, 0.9}},
    {"knees on one half only", {0.25, 0.1, 0.5, 0.7, 0.8, 1, 0.95}, {0, 0, 0.3, 0.8, 0, 2, 1}},
    // A negative knee width moves where the upper and lower lines begin.
    {"negative knees", {0.2, 0.1, 0.6, 0.8, -0.3, 1, 1}, {0.2, 0.1, 0.6, 0.8, -0.3, 1, 1}},
    {"NaN knees", {0.2, 0.1, 0.6, 0.8, kNaN, 1, 1}, {0.1, 0.2, 0.5, 0.6, 0.4, 1, 1}},
    {"steep and flat", {0.01, 0.9, 0.02, 1, 1, 1, 1}, {0.5, 0, 0.9, 0, 0.5, 1, 0}},
};

// Taking the array by reference fixes its length at 7, so a table of another size does not
// compile.
void SetShape(CWaveShapingFunction& f, const double (&v)[7])
{
    f.SetShape(v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
}

// Many values sit on or beside a knee. The driven curve, for example, moves its upper knee from
// 0.3 to 0.3 * 0.5 = 0.15, hence 0.15 and 0.149999. Neighbours differ widely in size and sign so
// that lanes of one vector take different branches. The length is even, which lets the list also
// be read as whole pairs.
const double kInputs[] = {
    0.0,
    -0.0,
    0.3,
    -0.3,
    0.15,
    -0.15,
    0.149999,
    0.1,
    -0.1,
    0.6,
    -0.6,
    0.57,
    0.63,
    1.0,
    -1.0,
    1.7,
    -2.5,
    0.0501,
    0.05,
    -0.05,
    0.2,
    -0.2,
    0.0049,
    1e-300,
    -1e-300,
    4.9e-324,
    -4.9e-324,
    2.2e-310,
    -2.2e-310,
    1e300,
    -1e300,
    3e10,
    -3e10,
    kInf,
    -kInf,
    kNaN,
    -kNaN,
    0.999,
    -0.42,
    0.77,
    0.004,
    -0.0049,
    // Around 2^54, where adding 2^52 rounds.
    18014398509481982.0,
    -1.75e16,
    1.7e16,
    1.65e16,
    -1.6e16,
    4503599627370497.0,
};

// Separates -0.0 from 0.0 and makes equal NaNs compare equal, neither of which == on doubles does.
std::uint64_t Bits(double value)
{
    return std::bit_cast<std::uint64_t>(value);
}

// NaN inputs compare unequal to themselves; compare what is stored.
std::vector<std::uint64_t> AllBits(const std::vector<double>& values)
{
    std::vector<std::uint64_t> bits;
    for (const double value : values)
        bits.push_back(Bits(value));
    return bits;
}

// Per-frame mixes in patterns the effect gives: all 1, all 0, in between,
// and every kind next to each other.
std::vector<double> Mixes(int pattern, int frames)
{
    // Ends, blends, -0.0 and NaN alternate so that neighbouring frames need different treatment;
    // the pattern repeats after 12 frames.
    const double mixed[] = {1.0, 0.0, 0.5, 1.0, 0.25, -0.0, 0.999, 1.0, kNaN, 0.0, 1e-9, 1.0};
    std::vector<double> mixes(static_cast<std::size_t>(frames));
    // Pattern 2 climbs by 0.01 per frame from 0.3 and reaches 0.93 at frame 63, so with the 64
    // frames used here it stays strictly between 0 and 1.
    for (int f = 0; f < frames; ++f)
        mixes[static_cast<std::size_t>(f)] = pattern == 0   ? 1.0
                                             : pattern == 1 ? 0.0
                                             : pattern == 2 ? 0.3 + 0.01 * f
                                                            : mixed[f % std::size(mixed)];
    return mixes;
}
} // namespace

// The pairs run lane by lane must give what Apply gives, bit for bit, over
// every branch of the curve, the rectify factor, the rounding and the mix.
TEST(TransferPairsTest, EveryWidthMatchesApplyBitForBit)
{
    const double rectifies[] = {1.0, 0.0, -1.0, 0.5};
    const double maxValues[] = {CTransferFunction::NoQuantization, 1.0, 128.0, 1073741824.0};
    for (const CurveCase& curve : kCurves)
        for (const double rectify : rectifies)
            for (const double maxValue : maxValues)
            {
                // The setters have to run before GetShape, since the Shape is what both
                // evaluations below use.
                CTransferFunction f;
                SetShape(f.GetResponseCurve().GetPositiveFunction(), curve.positive);
                SetShape(f.GetResponseCurve().GetNegativeFunction(), curve.negative);
                f.SetRectify(rectify);
                f.SetMaxValue(maxValue);
                const CTransferFunction::Shape shape = f.GetShape();
                // These loops try 144 call variants for each of the 112 curve settings. 64 pairs
                // divide evenly at each width, while 13 pairs are 26 samples and leave 2 over at 4
                // and 8 lanes, which exercises the tail.
                for (const int lanes : {2, 4, 8})
                    for (const int count : {64, 13})
                        for (const int shift : {0, 1, 2})
                            for (int pattern = 0; pattern < 4; ++pattern)
                                for (const bool secondLane : {true, false})
                                {
                                    const std::vector<double> mixes = Mixes(pattern, count);
                                    std::vector<double> pairs(2 * static_cast<std::size_t>(count));
                                    // A stride of 5 shares no factor with the 48 inputs, so the
                                    // 128 samples of the long run visit the whole table. The count
                                    // shifts the start: with 13 pairs the indices run 13, 18, 23
                                    // and so on.
                                    for (std::size_t i = 0; i < pairs.size(); ++i)
                                        pairs[i] = kInputs[(i * 5 + static_cast<std::size_t>(count)) %
                                                           std::size(kInputs)];
                                    // The call overwrites pairs, so Apply needs the saved inputs.
                                    const std::vector<double> inputs = pairs;
                                    if (!shape.ApplyPairsWith(lanes, pairs.data(), count, mixes.data(), shift,
                                                              secondLane))
                                    {
                                        // A caller can fall back to another path after a refusal
                                        // only if the samples are still intact. Bits are compared
                                        // because the data contains NaN.
                                        EXPECT_EQ(AllBits(pairs), AllBits(inputs)) << "declined, yet changed";
                                        continue;
                                    }
                                    for (std::size_t i = 0; i < pairs.size(); ++i)
                                    {
                                        // i / 2 is the frame, and one mix serves 2^shift frames in
                                        // a row: sample 13 is in frame 6, which at shift 2 uses
                                        // mixes[1].
                                        const double mix = mixes[(i / 2) >> shift];
                                        // Even samples are the first lane, odd ones the second.
                                        // With secondLane false the odd places must be set to +0,
                                        // not left as they were.
                                        const double expected =
                                            i % 2 == 0 || secondLane ? shape.Apply(inputs[i], mix) : 0.0;
                                        // ASSERT ends the test at the first mismatch, and the
                                        // message carries the whole combination needed to repeat
                                        // it.
                                        ASSERT_EQ(Bits(pairs[i]), Bits(expected))
                                            << curve.name << " rectify " << rectify << " maxValue "
                                            << maxValue << " lanes " << lanes << " count " << count
                                            << " shift " << shift << " pattern " << pattern << " second lane "
                                            << secondLane << " x " << inputs[i] << " mix " << mix << " got "
                                            << pairs[i] << " expected " << expected;
                                    }
                                }
            }
}

TEST(TransferPairsTest, DeclinesWidthsItDoesNotHaveAndLeavesThePairs)
{
    // The temporary function is gone after this statement, so the Shape has to hold its own values
    // and not refer back to it.
    const CTransferFunction::Shape shape = CTransferFunction().GetShape();
    const double mixes[] = {0.5, 0.5};
    for (const int lanes : {0, 1, 3, 16})
    {
        double pairs[] = {0.25, -0.5, 0.75, 1.0};
        EXPECT_FALSE(shape.ApplyPairsWith(lanes, pairs, 2, mixes, 0, true)) << lanes;
        EXPECT_EQ(pairs[1], -0.5);
        EXPECT_EQ(pairs[2], 0.75);
    }
    double pairs[] = {0.25, -0.5};
    // Two lanes must be accepted. Without this check the comparison above could pass with each
    // width declined and nothing compared.
    EXPECT_TRUE(shape.ApplyPairsWith(2, pairs, 1, mixes, 0, true));
}

// The widest path the processor has, as the effect calls it.
TEST(TransferPairsTest, DefaultWidthMatchesApply)
{
    CTransferFunction f;
    // Picked by position: entry 2 has knees on both halves with different parameters, so moving
    // rows in kCurves changes what is tested here.
    SetShape(f.GetResponseCurve().GetPositiveFunction(), kCurves[2].positive);
    SetShape(f.GetResponseCurve().GetNegativeFunction(), kCurves[2].negative);
    f.SetRectify(0.5);
    const CTransferFunction::Shape shape = f.GetShape();
    const std::vector<double> mixes = Mixes(3, 64);
    std::vector<double> pairs(std::begin(kInputs), std::end(kInputs));
    const std::vector<double> inputs = pairs;
    // The 48 inputs make 24 pairs. An odd table length would silently drop the last input from
    // both the call and the check.
    const int count = static_cast<int>(pairs.size() / 2);
    shape.ApplyPairs(pairs.data(), count, mixes.data(), 0, true);
    for (std::size_t i = 0; i < 2 * static_cast<std::size_t>(count); ++i)
        EXPECT_EQ(Bits(pairs[i]), Bits(shape.Apply(inputs[i], mixes[i / 2]))) << inputs[i];
}

// The default curve gives each sample back at mix 1, -0 as +0, without
// computing the curve; a sample of 2^53 or more anywhere in the run sends
// the run through the full curve. Zeros of either sign in the halves' lower
// lines, as the parameters give them, must not change that.
TEST(TransferPairsTest, TheDefaultCurvePassesTheSamplesAsApplyDoes)
{
    // xDown and yDown of the positive half.
    const double zeros[][2] = {{0.0, 0.0}, {-0.0, -0.0}, {0.0, -0.0}};
    // 0 stands for no large sample. The next value is 2^53 + 2, just over the limit.
    const double large[] = {0.0, 9007199254740994.0, -1e300, kInf};
    for (const auto& zero : zeros)
        for (const double negativeZero : {0.0, -0.0})
        {
            CTransferFunction f;
            // Smoothing and drive are set on purpose: with the knees on the diagonal at 0 and 1
            // they must not stop the curve from counting as the default one.
            f.GetResponseCurve().GetPositiveFunction().SetShape(zero[0], zero[1], 1, 1, 0.4, 2.0, 1);
            f.GetResponseCurve().GetNegativeFunction().SetShape(negativeZero, negativeZero, 1, 1, 0, 1, 1);
            const CTransferFunction::Shape shape = f.GetShape();
            // Only a -0 on the positive half's lower line keeps it from being the default curve.
            EXPECT_EQ(shape.IsIdentity(), !std::signbit(zero[1])) << zero[0] << " " << zero[1];
            for (const int lanes : {2, 4, 8})
                for (int count = 1; count <= 13; ++count)
                    for (const double big : large)
                        for (const bool secondLane : {true, false})
                        {
                            const std::vector<double> mixes(static_cast<std::size_t>(count), 1.0);
                            std::vector<double> pairs(2 * static_cast<std::size_t>(count));
                            for (std::size_t i = 0; i < pairs.size(); ++i)
                            {
                                // With a stride of 3 one count reaches only a third of the table,
                                // but counts 11, 12 and 13 together cover all 48 entries.
                                const double x = kInputs[(i * 3 + static_cast<std::size_t>(count)) % std::size(kInputs)];
                                // Samples of 2^53 and up become -0.0, as do infinities and NaN,
                                // for which the comparison is false. The run then holds a large
                                // sample only when big puts one in.
                                pairs[i] = std::fabs(x) < 0x1p53 ? x : -0.0;
                            }
                            if (big != 0.0)
                                pairs[(static_cast<std::size_t>(count) * 7) % pairs.size()] = big;
                            const std::vector<double> inputs = pairs;
                            // The core's direct call where the curve is the default one.
                            std::vector<double> passed = pairs;
                            const bool identity = shape.IsIdentity();
                            // PassIdentity is valid only for the default curve, so its result is
                            // computed and compared under the same condition. The runs with a
                            // large sample go through it too.
                            if (identity)
                                shape.PassIdentity(passed.data(), count, secondLane);
                            if (!shape.ApplyPairsWith(lanes, pairs.data(), count, mixes.data(), 0, secondLane))
                                continue;
                            for (std::size_t i = 0; i < pairs.size(); ++i)
                            {
                                // The mixes are all 1 here, so Apply gets the constant directly.
                                const double expected = i % 2 == 0 || secondLane ? shape.Apply(inputs[i], 1.0) : 0.0;
                                ASSERT_EQ(Bits(pairs[i]), Bits(expected))
                                    << "zeros " << zero[0] << " " << zero[1] << " " << negativeZero << " lanes "
                                    << lanes << " count " << count << " big " << big << " x " << inputs[i];
                                if (identity)
                                {
                                    ASSERT_EQ(Bits(passed[i]), Bits(expected)) << "passed, count " << count;
                                }
                            }
                        }
        }
}
