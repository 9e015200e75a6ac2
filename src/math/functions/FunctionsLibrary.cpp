#include "math/functions/FunctionsLibrary.h"

#include <cmath>

namespace Morvo::Math::FunctionsLibrary
{

double Identity(double x)
{
    return x;
}
double Negate(double x)
{
    return -x;
}
double Square(double x)
{
    return x * x;
}
double SquareRoot(double x)
{
    return x > 0.0 ? std::sqrt(x) : std::sqrt(0.0);
}
double Exp(double x)
{
    return std::exp(x);
}
double Log(double x)
{
    return std::log(x);
}

// The order of operations (exponential, minus one, then a multiplication
// rather than a division) fixes the last bits of the results: keep it.
double NormExp(double x)
{
    return std::exp(std::log(2.0) * x) - 1.0;
}
double NormLog(double x)
{
    return std::log(x + 1.0) / std::log(2.0);
}
double NormExp1(double x)
{
    return (std::exp(std::log(11.0) * x) - 1.0) * 0.1;
}
double NormLog1(double x)
{
    return std::log(x * 10.0 + 1.0) / std::log(11.0);
}
double NormExp2(double x)
{
    return (std::exp(std::log(101.0) * x) - 1.0) * 0.01;
}
double NormLog2(double x)
{
    return std::log(x * 100.0 + 1.0) / std::log(101.0);
}
double NormExp3(double x)
{
    return (std::exp(std::log(1001.0) * x) - 1.0) * 0.001;
}
double NormLog3(double x)
{
    return std::log(x * 1000.0 + 1.0) / std::log(1001.0);
}

double TodB(double x)
{
    return std::log10(x) * 20.0;
}
double FromdB(double x)
{
    return std::pow(10.0, x * 0.05);
}

double Sin(double x)
{
    return std::sin(x);
}
double Cos(double x)
{
    return std::cos(x);
}
double Tan(double x)
{
    return std::tan(x);
}
double Sinh(double x)
{
    return std::sinh(x);
}
double Cosh(double x)
{
    return std::cosh(x);
}
double Tanh(double x)
{
    return std::tanh(x);
}

double Floor(double x)
{
    constexpr double twoTo52 = 4503599627370496.0;
    if (!(std::fabs(x) < twoTo52))
        return x;
    const double shift = std::copysign(twoTo52, x);
    // Rounds x to the nearest integer in the current (nearest) rounding mode.
    const double nearest = (x + shift) - shift;
    return nearest > x ? nearest - 1.0 : nearest;
}

double Ceil(double x)
{
    return std::ceil(x);
}

double Round(double x)
{
    // trunc instead of a cast to int: the cast is undefined outside the int
    // range. Adding 0.0 turns the -0.0 of trunc(-0.3) into the integer's +0.0.
    return std::trunc(x > 0.0 ? x + 0.5 : x - 0.5) + 0.0;
}

double Abs(double x)
{
    return std::fabs(x);
}
double Not(double x)
{
    return x == 0.0 ? 1.0 : 0.0;
}

double Sum(double a, double b)
{
    return a + b;
}
double Difference(double a, double b)
{
    return a - b;
}
double Product(double a, double b)
{
    return a * b;
}
double Division(double a, double b)
{
    return a / b;
}
double Power(double a, double b)
{
    return std::pow(a, b);
}
double Average(double a, double b)
{
    return (a + b) * 0.5;
}
double Max(double a, double b)
{
    return b > a ? b : a;
}
double Min(double a, double b)
{
    return a > b ? b : a;
}
double Module(double a, double b)
{
    return std::sqrt(a * a + b * b);
}
double Distance(double a, double b)
{
    return std::fabs(a - b);
}

double Modulo(double a, double b)
{
    // fmod of whole numbers is exact and equals the integer remainder, and it
    // answers a zero divisor with NaN where an integer division would trap.
    return std::fmod(std::trunc(a), std::trunc(b)) + 0.0;
}

double Equality(double a, double b)
{
    return a == b ? 1.0 : 0.0;
}
double NotEqual(double a, double b)
{
    return a != b ? 1.0 : 0.0;
}
double LowerThan(double a, double b)
{
    return a < b ? 1.0 : 0.0;
}
double LowerThanEqual(double a, double b)
{
    return a <= b ? 1.0 : 0.0;
}
double GreaterThan(double a, double b)
{
    return a > b ? 1.0 : 0.0;
}
double GreaterThanEqual(double a, double b)
{
    return a >= b ? 1.0 : 0.0;
}
double And(double a, double b)
{
    return a != 0.0 && b != 0.0 ? 1.0 : 0.0;
}
double Or(double a, double b)
{
    return a != 0.0 || b != 0.0 ? 1.0 : 0.0;
}
double X(double a, double)
{
    return a;
}
double Y(double, double b)
{
    return b;
}

double Normalize(double x, double min, double max)
{
    if (max == min)
        return x - min;
    return (x - min) / (max - min);
}

double Denormalize(double x, double min, double max)
{
    return (max - min) * x + min;
}

} // namespace Morvo::Math::FunctionsLibrary
