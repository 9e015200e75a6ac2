#pragma once

// Plain scalar functions on doubles: no state, no side effects, no errors
// other than the IEEE result (infinity or NaN). Each one is a free function
// with a single signature, so its address names it unambiguously as the
// argument of the function-object templates (`&FunctionsLibrary::NormExp2`).
//
// Comparisons and logic return 1.0 for true and 0.0 for false; as an operand,
// any non-zero value counts as true, NaN included.
namespace Morvo::Math::FunctionsLibrary
{

// Functions of one variable.

double Identity(double x);
double Negate(double x); // sign bit flipped: 0.0 gives -0.0
double Square(double x);
double SquareRoot(double x); // 0.0 for x <= 0 and for NaN
double Exp(double x);
double Log(double x); // natural; -inf at 0, NaN below

// Normalised exponential/logarithm pairs: each maps [0, 1] onto [0, 1], the
// exponential bending towards 0 and the logarithm undoing it.
double NormExp(double x);  // 2^x - 1
double NormLog(double x);  // log2(x + 1)
double NormExp1(double x); // (11^x - 1) * 0.1
double NormLog1(double x); // ln(10 x + 1) / ln 11
double NormExp2(double x); // (101^x - 1) * 0.01
double NormLog2(double x); // ln(100 x + 1) / ln 101
double NormExp3(double x); // (1001^x - 1) * 0.001
double NormLog3(double x); // ln(1000 x + 1) / ln 1001

double TodB(double x);   // 20 log10(x): -inf at 0, NaN below 0
double FromdB(double x); // 10^(x * 0.05)

double Sin(double x); // radians
double Cos(double x);
double Tan(double x);
double Sinh(double x);
double Cosh(double x);
double Tanh(double x);

// Largest integer not above x, built by adding and subtracting 2^52 with the
// sign of x. Returns x unchanged when |x| >= 2^52, for infinities and NaN;
// -0.0 gives +0.0.
double Floor(double x);
double Ceil(double x);
// Halves away from zero: x > 0 gives trunc(x + 0.5), otherwise trunc(x - 0.5),
// the sum rounded to double first (so 0.49999999999999994 gives 1). Results
// beyond the 32-bit integer range follow the same rule in double precision
// instead of wrapping; infinities stay, NaN gives NaN. A zero is always +0.0.
double Round(double x);
double Abs(double x);
double Not(double x); // 1.0 when x == 0 (either sign), else 0.0; NaN gives 0.0

// Functions of two variables.

double Sum(double a, double b);
double Difference(double a, double b);
double Product(double a, double b);
double Division(double a, double b); // IEEE: b == 0 gives an infinity or NaN
double Power(double a, double b);
double Average(double a, double b);
// b when b > a (Max) or a > b (Min), else a: equal or unordered operands give
// a, so Max(NaN, 1) is NaN, Max(1, NaN) is 1 and Max(-0.0, 0.0) is -0.0.
double Max(double a, double b);
double Min(double a, double b);
double Module(double a, double b); // sqrt(a^2 + b^2), no rescaling against overflow
double Distance(double a, double b);
// Remainder of trunc(a) by trunc(b), with the sign of the dividend; for
// operands within the 32-bit integer range this is the integer remainder.
// Never traps: a divisor that truncates to 0, a NaN operand or an infinite
// dividend give NaN; an infinite divisor gives trunc(a); larger operands are
// taken exactly (no 32-bit wrap); -2147483648 by -1 gives 0. A zero is +0.0.
double Modulo(double a, double b);
double Equality(double a, double b);         // NaN gives 0.0
double NotEqual(double a, double b);         // NaN gives 1.0
double LowerThan(double a, double b);        // NaN gives 0.0
double LowerThanEqual(double a, double b);   // NaN gives 0.0
double GreaterThan(double a, double b);      // NaN gives 0.0
double GreaterThanEqual(double a, double b); // NaN gives 0.0
double And(double a, double b);
double Or(double a, double b);
double X(double a, double b); // a
double Y(double a, double b); // b

// Range mapping.

// (x - min) / (max - min); when max == min, x - min without dividing.
double Normalize(double x, double min, double max);
// (max - min) * x + min.
double Denormalize(double x, double min, double max);

} // namespace Morvo::Math::FunctionsLibrary
