/*
 * Pins down the numeric behaviour of the function library, including signed zeros, NaN, infinities
 * and values beyond the 32-bit range. Tables of exact cases run through function pointers and are
 * compared by a helper that also checks the sign of zero. Randomised tests then compare Floor and
 * Modulo with the standard operations, using fixed seeds so that a failure can be repeated. The
 * remaining tests check inverse pairs, range mapping and use of the functions as template
 * arguments.
 */
#include "math/functions/FunctionsLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace FL = Morvo::Math::FunctionsLibrary;

namespace
{

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Identical doubles: both NaN, or equal with the same sign (so -0.0 != 0.0).
::testing::AssertionResult Same(double actual, double expected)
{
    // NaN never equals itself, so this case has to be handled before the comparison below. The
    // sign of a NaN is ignored.
    if (std::isnan(actual) && std::isnan(expected))
        return ::testing::AssertionSuccess();
    if (actual == expected && std::signbit(actual) == std::signbit(expected))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got " << actual << (std::signbit(actual) ? " (negative)" : "") << ", expected " << expected;
}

// One row of the one-variable table; the name only serves the failure message, as a function
// pointer cannot print it.
struct UnaryCase
{
    const char* name;
    double (*f)(double);
    double x;
    double expected;
};

struct BinaryCase
{
    const char* name;
    double (*f)(double, double);
    double a, b;
    double expected;
};

// Stand-in for the function-object templates that will wrap the library:
// every function must be usable as a template argument by its address.
template <double (*F)(double)>
double Apply(double x)
{
    return F(x);
}
// Shares its name with the one-variable template. The type of the function given as F decides
// which of the two is viable, so Apply<&FL::Y> can only mean this one.
template <double (*F)(double, double)>
double Apply(double a, double b)
{
    return F(a, b);
}

} // namespace

TEST(FunctionsLibraryTest, OneVariableFunctionsGiveExactResultsAndEdges)
{
    // Rows with a zero result also fix its sign: SquareRoot gives 0.0 for negative input, -0.0 and
    // NaN, and Floor turns -0.0 into 0.0. From 4503599627370496 (2^52) upwards doubles have no
    // fraction, so the Floor rows sit on both sides of that limit. Round takes halves away from
    // zero, -2.5 to -3.0. It gives 1.0 for 0.49999999999999994 because adding 0.5 to that value
    // already rounds to 1.0 in double precision.
    const UnaryCase cases[] = {
        {"Identity", FL::Identity, -0.0, -0.0},
        {"Negate", FL::Negate, 0.0, -0.0},
        {"Negate", FL::Negate, -3.0, 3.0},
        {"Square", FL::Square, -3.0, 9.0},
        {"SquareRoot", FL::SquareRoot, 16.0, 4.0},
        {"SquareRoot", FL::SquareRoot, -4.0, 0.0},
        {"SquareRoot", FL::SquareRoot, -0.0, 0.0},
        {"SquareRoot", FL::SquareRoot, NaN, 0.0},
        {"SquareRoot", FL::SquareRoot, Inf, Inf},
        {"Log", FL::Log, 0.0, -Inf},
        {"Log", FL::Log, -1.0, NaN},
        {"TodB", FL::TodB, 0.0, -Inf},
        {"TodB", FL::TodB, -1.0, NaN},
        {"TodB", FL::TodB, 10.0, 20.0},
        {"FromdB", FL::FromdB, 20.0, 10.0},
        {"FromdB", FL::FromdB, 0.0, 1.0},
        {"Abs", FL::Abs, -0.0, 0.0},
        {"Abs", FL::Abs, -Inf, Inf},
        {"Not", FL::Not, 0.0, 1.0},
        {"Not", FL::Not, -0.0, 1.0},
        {"Not", FL::Not, 2.0, 0.0},
        {"Not", FL::Not, NaN, 0.0},
        {"Ceil", FL::Ceil, -1.5, -1.0},
        {"Floor", FL::Floor, 2.5, 2.0},
        {"Floor", FL::Floor, -2.5, -3.0},
        {"Floor", FL::Floor, 3.0, 3.0},
        {"Floor", FL::Floor, -0.5, -1.0},
        {"Floor", FL::Floor, -1e-300, -1.0},
        {"Floor", FL::Floor, 0.49999999999999994, 0.0},
        {"Floor", FL::Floor, -0.0, 0.0},
        {"Floor", FL::Floor, 4503599627370495.5, 4503599627370495.0},
        {"Floor", FL::Floor, -4503599627370495.5, -4503599627370496.0},
        {"Floor", FL::Floor, 4503599627370496.0, 4503599627370496.0},
        {"Floor", FL::Floor, -1e300, -1e300},
        {"Floor", FL::Floor, -Inf, -Inf},
        {"Floor", FL::Floor, NaN, NaN},
        {"Round", FL::Round, 2.5, 3.0},
        {"Round", FL::Round, -2.5, -3.0},
        {"Round", FL::Round, 2.4, 2.0},
        {"Round", FL::Round, 0.0, 0.0},
        {"Round", FL::Round, -0.0, 0.0},
        {"Round", FL::Round, -0.3, 0.0},
        {"Round", FL::Round, 0.49999999999999994, 1.0},
        {"Round", FL::Round, 2147483646.5, 2147483647.0},
        {"Round", FL::Round, -2147483647.5, -2147483648.0},
        // Beyond the 32-bit range: the same rule in double precision.
        {"Round", FL::Round, 2147483647.5, 2147483648.0},
        {"Round", FL::Round, 3e9 + 0.5, 3e9 + 1.0},
        {"Round", FL::Round, -1e10, -1e10},
        {"Round", FL::Round, 1e300, 1e300},
        {"Round", FL::Round, -Inf, -Inf},
        {"Round", FL::Round, NaN, NaN},
    };
    for (const UnaryCase& c : cases)
        EXPECT_TRUE(Same(c.f(c.x), c.expected)) << c.name << "(" << c.x << ")";
}

TEST(FunctionsLibraryTest, NormalisedPairsMatchReferenceFiguresAndInvertEachOther)
{
    // Figures given to 16 decimals.
    EXPECT_NEAR(FL::NormExp(0.5), 0.4142135623730949, 1e-16);
    EXPECT_NEAR(FL::NormExp2(0.5), 0.0904987562112089, 1e-16);
    // Neighbouring doubles between 0.5 and 1 are about 1.1e-16 apart, so this tolerance accepts
    // only the exact double. The smaller figures around it leave room for a last-digit difference.
    EXPECT_NEAR(FL::NormLog2(0.5), 0.8519443031609923, 1e-16);
    EXPECT_NEAR(FL::NormExp3(0.5), 0.0306385840391127, 1e-16);

    struct Pair
    {
        double (*exp)(double);
        double (*log)(double);
    };
    // NormExp1 and NormLog1 have no reference figure above; they are checked only by their end
    // points, their bend and their inversion.
    const Pair pairs[] = {{FL::NormExp, FL::NormLog},
                          {FL::NormExp1, FL::NormLog1},
                          {FL::NormExp2, FL::NormLog2},
                          {FL::NormExp3, FL::NormLog3}};
    for (const Pair& p : pairs)
    {
        EXPECT_NEAR(p.exp(0.0), 0.0, 1e-15);
        EXPECT_NEAR(p.exp(1.0), 1.0, 1e-15);
        EXPECT_NEAR(p.log(0.0), 0.0, 1e-15);
        EXPECT_NEAR(p.log(1.0), 1.0, 1e-15);
        // Samples run from 0.05 to about 0.95. The end points are left out because the curve meets
        // x there, and the strict comparison below would fail.
        for (double x = 0.05; x < 1.0; x += 0.1)
        {
            EXPECT_LT(p.exp(x), x); // bends towards 0
            // Both orders are tested, since a log that undoes exp on these samples need not be
            // undone by exp at the same accuracy.
            EXPECT_NEAR(p.log(p.exp(x)), x, 1e-13);
            EXPECT_NEAR(p.exp(p.log(x)), x, 1e-13);
        }
    }
}

TEST(FunctionsLibraryTest, DecibelConversionsMatchReferenceFigures)
{
    // EXPECT_DOUBLE_EQ allows a difference of up to four representable steps, enough for rounding
    // inside the power and logarithm.
    EXPECT_DOUBLE_EQ(FL::FromdB(-6.0), 0.5011872336272722);
    EXPECT_DOUBLE_EQ(FL::TodB(0.5), -6.020599913279624);
    EXPECT_DOUBLE_EQ(FL::FromdB(-40.0), 0.01);
    EXPECT_DOUBLE_EQ(FL::FromdB(40.0), 100.0);
    // Steps of 6 are exact in binary, so the loop reliably includes 24 dB as its last level.
    for (double dB = -120.0; dB <= 24.0; dB += 6.0)
        EXPECT_NEAR(FL::TodB(FL::FromdB(dB)), dB, 1e-12);
}

TEST(FunctionsLibraryTest, FloorAgreesWithStdFloorExceptForNegativeZero)
{
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> fraction(-1.0, 1.0);
    for (int i = 0; i < 100000; ++i)
    {
        // The exponent runs from -4 to 55, so the scale goes from 1/16 to 2^55. Samples therefore
        // cover values below 1 as well as values past 2^52, where there is no fraction left to
        // remove.
        const double scale = std::ldexp(1.0, static_cast<int>(random() % 60) - 4);
        const double x = fraction(random) * scale;
        // std::floor keeps the sign of -0.0 while the library returns 0.0, so zero input gets its
        // own expected value.
        ASSERT_TRUE(Same(FL::Floor(x), x == 0.0 ? 0.0 : std::floor(x))) << x;
    }
}

TEST(FunctionsLibraryTest, TwoVariableFunctionsGiveExactResultsAndEdges)
{
    // Max and Min return the first operand when the comparison does not decide: Max(NaN, 1) is
    // NaN, but Max(1, NaN) is 1. Module overflows to infinity for 1e200, because its square
    // exceeds the double range. Modulo truncates both operands first, so 7.9 and 3.2 become 7 % 3
    // = 1, and a divisor of 0.9 becomes 0 and yields NaN. Its result takes the sign of the
    // dividend, except that a zero is positive.
    const BinaryCase cases[] = {
        {"Sum", FL::Sum, 1.5, 2.0, 3.5},
        {"Difference", FL::Difference, 1.5, 2.0, -0.5},
        {"Product", FL::Product, 1.5, -2.0, -3.0},
        {"Division", FL::Division, 1.0, 0.0, Inf},
        {"Division", FL::Division, -1.0, 0.0, -Inf},
        {"Division", FL::Division, 0.0, 0.0, NaN},
        {"Power", FL::Power, 2.0, 10.0, 1024.0},
        {"Average", FL::Average, 1.0, 4.0, 2.5},
        {"Max", FL::Max, 1.0, 2.0, 2.0},
        {"Max", FL::Max, NaN, 1.0, NaN},
        {"Max", FL::Max, 1.0, NaN, 1.0},
        {"Max", FL::Max, -0.0, 0.0, -0.0},
        {"Max", FL::Max, 0.0, -0.0, 0.0},
        {"Min", FL::Min, 1.0, 2.0, 1.0},
        {"Min", FL::Min, NaN, 1.0, NaN},
        {"Min", FL::Min, 1.0, NaN, 1.0},
        {"Min", FL::Min, -0.0, 0.0, -0.0},
        {"Min", FL::Min, 0.0, -0.0, 0.0},
        {"Module", FL::Module, 3.0, -4.0, 5.0},
        {"Module", FL::Module, 1e200, 1.0, Inf},
        {"Distance", FL::Distance, -1.0, 2.5, 3.5},
        {"Modulo", FL::Modulo, -7.0, 3.0, -1.0},
        {"Modulo", FL::Modulo, 7.9, 3.2, 1.0},
        {"Modulo", FL::Modulo, 7.0, -3.0, 1.0},
        {"Modulo", FL::Modulo, -7.5, 2.0, -1.0},
        {"Modulo", FL::Modulo, -6.0, 3.0, 0.0},
        {"Modulo", FL::Modulo, 2147483647.0, 10.0, 7.0},
        {"Modulo", FL::Modulo, -2147483648.0, 7.0, -2.0},
        // Cases where an integer division would trap or the conversion is undefined.
        {"Modulo", FL::Modulo, 5.0, 0.0, NaN},
        {"Modulo", FL::Modulo, 5.0, 0.9, NaN},
        {"Modulo", FL::Modulo, 5.0, -0.5, NaN},
        {"Modulo", FL::Modulo, -2147483648.0, -1.0, 0.0},
        {"Modulo", FL::Modulo, 1e10, 3.0, 1.0},
        {"Modulo", FL::Modulo, 5.0, 1e10, 5.0},
        {"Modulo", FL::Modulo, 5.5, Inf, 5.0},
        {"Modulo", FL::Modulo, Inf, 3.0, NaN},
        {"Modulo", FL::Modulo, NaN, 3.0, NaN},
        {"Modulo", FL::Modulo, 3.0, NaN, NaN},
        {"Equality", FL::Equality, -0.0, 0.0, 1.0},
        {"Equality", FL::Equality, NaN, NaN, 0.0},
        {"NotEqual", FL::NotEqual, 1.0, 2.0, 1.0},
        {"NotEqual", FL::NotEqual, 1.0, 1.0, 0.0},
        {"NotEqual", FL::NotEqual, NaN, NaN, 1.0},
        {"LowerThan", FL::LowerThan, 1.0, 2.0, 1.0},
        {"LowerThan", FL::LowerThan, 2.0, 1.0, 0.0},
        {"LowerThan", FL::LowerThan, NaN, 1.0, 0.0},
        {"LowerThanEqual", FL::LowerThanEqual, 1.0, 1.0, 1.0},
        {"LowerThanEqual", FL::LowerThanEqual, 1.0, NaN, 0.0},
        {"GreaterThan", FL::GreaterThan, 2.0, 1.0, 1.0},
        {"GreaterThan", FL::GreaterThan, 1.0, 1.0, 0.0},
        {"GreaterThan", FL::GreaterThan, NaN, 1.0, 0.0},
        {"GreaterThanEqual", FL::GreaterThanEqual, 1.0, 1.0, 1.0},
        {"GreaterThanEqual", FL::GreaterThanEqual, NaN, 1.0, 0.0},
        {"And", FL::And, NaN, 1.0, 1.0},
        {"And", FL::And, 1.0, -0.0, 0.0},
        {"And", FL::And, -2.0, 0.5, 1.0},
        {"Or", FL::Or, 0.0, -0.0, 0.0},
        {"Or", FL::Or, 0.0, NaN, 1.0},
        {"X", FL::X, 3.0, 7.0, 3.0},
        {"Y", FL::Y, 3.0, 7.0, 7.0},
    };
    for (const BinaryCase& c : cases)
        EXPECT_TRUE(Same(c.f(c.a, c.b), c.expected)) << c.name << "(" << c.a << ", " << c.b << ")";
}

TEST(FunctionsLibraryTest, ModuloEqualsIntegerRemainderOfTruncatedOperandsInRange)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> value(-3e9, 3e9);
    for (int i = 0; i < 100000; ++i)
    {
        // Dividing by a power of two from 2^0 to 2^31 spreads the operands over many magnitudes.
        // Otherwise nearly all would be huge, and small divisors would hardly occur.
        const double a = value(random) / std::ldexp(1.0, static_cast<int>(random() % 32));
        const double b = value(random) / std::ldexp(1.0, static_cast<int>(random() % 32));
        const double ta = std::trunc(a);
        const double tb = std::trunc(b);
        // Keeps the integer calculation below defined: no conversion overflows and no divisor is
        // zero. The limit also drops -2147483648, whose remainder by -1 overflows in 32 bits.
        if (std::fabs(ta) > 2147483647.0 || std::fabs(tb) > 2147483647.0 || tb == 0.0)
            continue;
        const std::int32_t expected = static_cast<std::int32_t>(ta) % static_cast<std::int32_t>(tb);
        // An integer zero has no sign, so the expected zero is positive; -6 and 3 must give 0.0,
        // where std::fmod would give -0.0.
        ASSERT_TRUE(Same(FL::Modulo(a, b), static_cast<double>(expected))) << a << " % " << b;
    }
}

TEST(FunctionsLibraryTest, NormalizeAndDenormalizeMapBetweenRanges)
{
    // With equal bounds there is no width to divide by, and the result is just the distance from
    // the bound, 5 - 2 = 3.
    EXPECT_EQ(FL::Normalize(5.0, 2.0, 2.0), 3.0);
    EXPECT_EQ(FL::Normalize(3.0, 2.0, 4.0), 0.5);
    // Reversed bounds work too: (3 - 4) / (2 - 4) = 0.5.
    EXPECT_EQ(FL::Normalize(3.0, 4.0, 2.0), 0.5);
    EXPECT_EQ(FL::Denormalize(0.5, 2.0, 4.0), 3.0);
    // Going there and back gives 3 / 20 = 0.15, then 0.15 * 20 - 10 = -7.
    EXPECT_EQ(FL::Denormalize(FL::Normalize(-7.0, -10.0, 10.0), -10.0, 10.0), -7.0);
    EXPECT_TRUE(std::isnan(FL::Normalize(1.0, NaN, NaN)));
}

TEST(FunctionsLibraryTest, FunctionsBindAsTemplateArgumentsByAddress)
{
    // Compares with a direct call, so this checks only the binding and not the figure itself.
    EXPECT_EQ(Apply<&FL::NormExp2>(0.5), FL::NormExp2(0.5));
    EXPECT_EQ(Apply<&FL::Modulo>(-7.0, 3.0), -1.0);
    EXPECT_EQ(Apply<&FL::Y>(3.0, 7.0), 7.0);
}
