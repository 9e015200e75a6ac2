/*
 * Checks the response curves that a curve code selects, each a pair of shared functions where one
 * undoes the other. Curve turns a code into such a pair, and the tests compare it with a table of
 * values at 0.5, run it there and back over 0..1, and compare object addresses. The last two tests
 * check how a skin word becomes a code and which display texts the codes index.
 */
#include "datamodel/objects/EParamValueCurve.h"

#include "math/functions/TFunction.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Morvo::DataModel::Objects;
using Morvo::Math::IFunction;
namespace Library = Morvo::Math::FunctionsLibrary;

namespace
{
struct Pair
{
    const IFunction* function = nullptr;
    const IFunction* inverse = nullptr;
};

// Takes a plain int so that the tests can also ask for codes outside the table, such as 13 or -1.
// The functions are shared objects, so the caller must not delete them.
Pair Curve(int code)
{
    Pair pair;
    GetResponseCurveFunctions(static_cast<EParamValueCurve>(code), pair.function, pair.inverse);
    return pair;
}

const IFunction* Identity()
{
    return Morvo::Math::TFunction<&Library::Identity>::GetInstance();
}

// The curves at 0.5, function and inverse, by code.
const double kAtHalf[kParamValueCurveCount][2] = {
    {0.89982, 0.03064}, {0.85194, 0.09050}, {0.74722, 0.23166}, {0.5, 0.5},      {0.70711, 0.25},
    {0.58496, 0.41421}, {0.5, 0.5},         {0.41421, 0.58496}, {0.25, 0.70711}, {0.5, 0.5},
    {0.23166, 0.74722}, {0.09050, 0.85194}, {0.03064, 0.89982},
};
} // namespace

TEST(EParamValueCurveTest, EveryCurveGivesItsValuesAtHalfAndMapsTheEndsOntoThemselves)
{
    for (int code = 0; code < kParamValueCurveCount; ++code)
    {
        SCOPED_TRACE(code);
        const Pair pair = Curve(code);
        // The table is rounded to five decimals, so an exact result may be off by half a unit of
        // the last one, 5e-6. For example, the square root of 0.5 is 0.7071068 and the table says
        // 0.70711.
        EXPECT_NEAR(pair.function->Evaluate(0.5), kAtHalf[code][0], 5e-6);
        EXPECT_NEAR(pair.inverse->Evaluate(0.5), kAtHalf[code][1], 5e-6);
        for (const IFunction* f : {pair.function, pair.inverse})
        {
            // Zero must come back exactly, while at one a rounding error of the last bits is
            // allowed.
            EXPECT_EQ(f->Evaluate(0.0), 0.0);
            EXPECT_NEAR(f->Evaluate(1.0), 1.0, 1e-15);
        }
    }
}

TEST(EParamValueCurveTest, TheInverseUndoesTheFunctionOnTheUnitRange)
{
    for (int code = 0; code < kParamValueCurveCount; ++code)
    {
        SCOPED_TRACE(code);
        const Pair pair = Curve(code);
        for (int step = 0; step <= 64; ++step)
        {
            // Steps of 1/64 are exact in binary, so the error measured comes from the curves and
            // not from x. Both ends are included, which makes 65 points.
            const double x = step / 64.0;
            EXPECT_NEAR(pair.inverse->Evaluate(pair.function->Evaluate(x)), x, 1e-13) << x;
            EXPECT_NEAR(pair.function->Evaluate(pair.inverse->Evaluate(x)), x, 1e-13) << x;
        }
    }
}

TEST(EParamValueCurveTest, SharedObjectsIdentityCodesAndTheMirroredSquareRoot)
{
    for (int code = 0; code < kParamValueCurveCount; ++code)
    {
        const Pair first = Curve(code);
        const Pair second = Curve(code);
        // Equal addresses on a second request show that the functions are not created per call.
        EXPECT_EQ(first.function, second.function) << code;
        EXPECT_EQ(first.inverse, second.inverse) << code;
    }
    // Codes 3, 6 and 9 lie inside the table, where their rows read 0.5 and 0.5; 13, 100 and -1 lie
    // outside it and must fall back to the identity instead of leaving the pointers null.
    for (int code : {3, 6, 9, 13, 100, -1})
    {
        EXPECT_EQ(Curve(code).function, Identity()) << code;
        EXPECT_EQ(Curve(code).inverse, Identity()) << code;
    }
    const IFunction* squareRoot = Morvo::Math::TFunction<&Library::SquareRoot>::GetInstance();
    const IFunction* square = Morvo::Math::TFunction<&Library::Square>::GetInstance();
    EXPECT_EQ(Curve(kSquareRoot).function, squareRoot);
    EXPECT_EQ(Curve(kSquareRoot).inverse, square);
    EXPECT_EQ(Curve(kSquare).function, square);
    EXPECT_EQ(Curve(kSquare).inverse, squareRoot);
    // Opposite curves share their objects crosswise: what is the function of one is the inverse of
    // the other.
    EXPECT_EQ(Curve(kExp).function, Curve(kLog).inverse);
    EXPECT_EQ(Curve(kExp3).inverse, Curve(kLog3).function);
}

TEST(EParamValueCurveTest, SkinWordsAreComparedExactlyAndAnythingElseIsLinear)
{
    // The near misses differ by one detail each: a capital letter, a space for the underscore, a
    // trailing space, or a number without a curve. Null and the empty word must be accepted too.
    const struct
    {
        const char* word;
        EParamValueCurve code;
    } cases[] = {
        {"log3", kLog3},    {"log2", kLog2},     {"log1", kLog1},     {"square_root", kSquareRoot},
        {"log", kLog},      {"exp", kExp},       {"square", kSquare}, {"exp1", kExp1},
        {"exp2", kExp2},    {"exp3", kExp3},     {"Log3", kLinear},   {"square root", kLinear},
        {"log0", kLinear},  {"linear", kLinear}, {"exp0", kLinear},   {"", kLinear},
        {nullptr, kLinear}, {"log3 ", kLinear},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParamValueCurveFromSkinWord(c.word), c.code) << (c.word ? c.word : "(null)");
}

TEST(EParamValueCurveTest, DisplayTextsRunFromTheStrongestLogToTheStrongestExp)
{
    EXPECT_STREQ(kParamValueCurveTexts[kLog3], "Log3");
    EXPECT_STREQ(kParamValueCurveTexts[kSquareRoot], "Square Root");
    EXPECT_STREQ(kParamValueCurveTexts[kExp3], "Exp3");
    EXPECT_STREQ(kParamValueCurveSpeedTexts[kLog3], "Fast 5");
    EXPECT_STREQ(kParamValueCurveSpeedTexts[kLinear], "Linear");
    EXPECT_STREQ(kParamValueCurveSpeedTexts[kExp3], "Slow 5");
}
