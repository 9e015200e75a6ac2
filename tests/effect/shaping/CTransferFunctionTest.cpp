/*
 * Checks what a transfer function returns for single samples as its response curve, rectify
 * factor, rounding step and mix are varied. Expected values are either written out in a table or
 * rebuilt from the two-power blend formula. Comparisons are exact where the result has to be
 * exact, bitwise where the sign of zero counts, and relative where pow is involved.
 */
#include "effect/shaping/CTransferFunction.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>

using PluginsFilters::CTransferFunction;

namespace
{
// Slope 2 up to 0.5, flat at 1 above, on both halves.
void Clip(CTransferFunction& f)
{
    // With these knees 0.2 maps to 0.4 and 0.7 to 1, the values the blend expectations below rest
    // on.
    f.GetResponseCurve().GetPositiveFunction().SetShape(0, 0, 0.5, 1, 0, 1, 1);
    f.GetResponseCurve().GetNegativeFunction().SetShape(0, 0, 0.5, 1, 0, 1, 1);
}

struct Case
{
    const char* name;
    double rectify;
    double maxValue;
    double x;
    double expected;
};

// Plain == takes -0.0 and 0.0 as equal, so the stored bits are compared where the sign of zero
// matters.
std::uint64_t Bits(double value)
{
    return std::bit_cast<std::uint64_t>(value);
}
} // namespace

TEST(CTransferFunctionTest, RectifiesAndQuantisesTheIdentityCurve)
{
    const double none = CTransferFunction::NoQuantization;
    // Rounding goes to the nearest multiple of 1 / maxValue, halves away from zero: 0.5 gives 1
    // and -0.5 gives -1, but 0.49 gives 0. At 32768, 0.1 scales to 3276.8 and comes back as 3277 /
    // 32768.
    const Case cases[] = {
        {"default", 1, none, -0.3, -0.3},
        {"default", 1, none, 0.7, 0.7},
        {"full-wave", -1, none, -0.3, 0.3},
        {"full-wave", -1, none, 0.3, 0.3},
        {"half-wave", 0, none, -0.3, 0.0},
        {"half-wave", 0, none, 0.3, 0.3},
        {"one step", 1, 1, 0.5, 1},
        {"one step", 1, 1, -0.5, -1},
        {"one step", 1, 1, 0.49, 0},
        {"one step", 1, 1, -1.49, -1},
        {"16 bits", 1, 32768, 0.1, 3277.0 / 32768},
        {"16 bits", 1, 32768, -0.1, -3277.0 / 32768},
        // 3 * 2^30 does not fit a 32-bit integer.
        {"31 bits, hot", 1, 1073741824.0, 3.0, 3.0},
        {"31 bits, hot", 1, 1073741824.0, -3.0, -3.0},
    };
    for (const Case& c : cases)
    {
        CTransferFunction f;
        f.SetRectify(c.rectify);
        f.SetMaxValue(c.maxValue);
        EXPECT_EQ(f.Evaluate(c.x), c.expected) << c.name << " x " << c.x;
    }
}

TEST(CTransferFunctionTest, DefaultsAreTheIdentity)
{
    const CTransferFunction f;
    EXPECT_EQ(f.GetRectify(), 1.0);
    // The literal pins the number itself; comparing with NoQuantization would still pass if that
    // constant changed.
    EXPECT_EQ(f.GetMaxValue(), -2147483648.0);
    EXPECT_EQ(f.GetMix(), 1.0);
    for (double x = -2.0; x <= 2.0; x += 0.125)
        EXPECT_EQ(f.Evaluate(x), x);
}

TEST(CTransferFunctionTest, MixEndsGiveInputAndShapedValueBitForBit)
{
    CTransferFunction f;
    Clip(f);
    for (const double x : {-0.8, -0.3, -0.0, 0.0, 1e-300, 0.2, 0.7})
    {
        // The power formula would lose the sign of -0.0, so mix 0 has to hand the input through
        // untouched.
        f.SetMix(0.0);
        EXPECT_EQ(Bits(f.Evaluate(x)), Bits(x)) << x;
        f.SetMix(1.0);
        EXPECT_EQ(Bits(f.Evaluate(x)), Bits(f.GetResponseCurve().Evaluate(x))) << x;
    }
}

TEST(CTransferFunctionTest, MixBlendsMagnitudeGeometricallyAndSignLinearly)
{
    CTransferFunction f;
    Clip(f);
    f.SetMix(0.5);
    // |0.2|^0.5 * |0.4|^0.5
    EXPECT_DOUBLE_EQ(f.Evaluate(0.2), std::sqrt(0.08));
    EXPECT_DOUBLE_EQ(f.Evaluate(-0.2), -std::sqrt(0.08));
    // Folded up, the shaped value has the other sign: halfway the sign is 0.
    f.SetRectify(-1);
    EXPECT_EQ(f.Evaluate(-0.2), 0.0);
    f.SetMix(0.75);
    // The sign moves from -1 to 1 with the mix: -1 + 0.75 * 2 = 0.5, the last factor.
    EXPECT_DOUBLE_EQ(f.Evaluate(-0.2), std::pow(0.2, 0.25) * std::pow(0.4, 0.75) * 0.5);
}

TEST(CTransferFunctionTest, BlendKeepsTheTwoPowerValueAtZeroTinyAndHugeInputs)
{
    CTransferFunction shaped;
    Clip(shaped);
    // The mix of shaped stays at 1, so it supplies the pure curve value for the formula.
    CTransferFunction blended(shaped);
    for (const double mix : {0.1, 0.5, 0.9})
    {
        blended.SetMix(mix);
        for (const double x : {0.0, -0.0, 1e-310, -4e-320, 0.3, -0.7, 5.0, 1e300, -HUGE_VAL})
        {
            const double a = shaped.Evaluate(x);
            const double sx = x >= 0.0 ? 1.0 : -1.0;
            const double sign = sx + mix * ((a >= 0.0 ? 1.0 : -1.0) - sx);
            const double expected = std::pow(std::fabs(x), 1.0 - mix) * std::pow(std::fabs(a), mix) * sign;
            const double value = blended.Evaluate(x);
            // NaN equals nothing, and 0 / 0 or inf / inf would be NaN, so these are tested apart.
            // For the rest a relative bound suits 0.3 and 1e300 alike.
            if (std::isnan(expected))
                EXPECT_TRUE(std::isnan(value)) << mix << " " << x;
            else if (expected == 0.0 || std::isinf(expected))
                EXPECT_EQ(value, expected) << mix << " " << x;
            else
                EXPECT_NEAR(value / expected, 1.0, 1e-13) << mix << " " << x;
        }
    }
}

TEST(CTransferFunctionTest, CopiesAndClonesCarryEveryStoredAndLiveValue)
{
    CTransferFunction f;
    Clip(f);
    f.SetRectify(-0.5);
    f.SetMaxValue(8);
    f.SetMix(0.3);
    const CTransferFunction copy(f);
    const std::unique_ptr<CTransferFunction> clone(f.Clone());
    // Built first and assigned afterwards, so that operator= runs and not the copy constructor.
    CTransferFunction assigned;
    assigned = f;
    for (double x = -1.5; x <= 1.5; x += 1.0 / 32)
    {
        EXPECT_EQ(copy.Evaluate(x), f.Evaluate(x));
        EXPECT_EQ(clone->Evaluate(x), f.Evaluate(x));
        EXPECT_EQ(assigned.Evaluate(x), f.Evaluate(x));
    }
}
