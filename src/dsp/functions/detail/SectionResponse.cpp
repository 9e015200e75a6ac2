/*
 * Evaluates first- and second-order filter sections from their coefficients, and reads such
 * coefficients from a stream. Magnitude and phase both turn the frequency fraction into an angle w
 * and build the numerator and denominator as complex values. The magnitude then divides their
 * lengths, while the phase subtracts their angles.
 */
#include "dsp/functions/detail/SectionResponse.h"

#include <cmath>

namespace Morvo::Audio::DSP::Functions::detail
{

double AngleInTurns(const CComplex& z)
{
    const double magnitude = std::sqrt(z.re * z.re + z.im * z.im);
    if (magnitude == 0.0)
        return 0.0;
    // acos covers only half a turn, 0 to 0.5; a negative imaginary part selects the other half.
    // For z = (0, -1), t is 0.25 and the result 0.75.
    const double t = std::acos(z.re / magnitude) * kInvTwoPi;
    return z.im < 0.0 ? 1.0 - t : t;
}

CComplex SectionNumerator(double w, double b0, double b1, double b2)
{
    return {b0 + b1 * std::cos(w) + b2 * std::cos(2.0 * w), b1 * std::sin(w) + b2 * std::sin(2.0 * w)};
}

CComplex SectionDenominator(double w, double a1, double a2)
{
    return {1.0 - a1 * std::cos(w) - a2 * std::cos(2.0 * w), -(a1 * std::sin(w) + a2 * std::sin(2.0 * w))};
}

double SectionMagnitude(double f, double b0, double b1, double b2, double a1, double a2)
{
    // Above Nyquist the curve holds its Nyquist value.
    if (f > 0.5)
        f = 0.5;
    const double w = kTwoPi * f;
    const CComplex n = SectionNumerator(w, b0, b1, b2);
    const CComplex d = SectionDenominator(w, a1, a2);
    return std::sqrt(n.re * n.re + n.im * n.im) / std::sqrt(d.re * d.re + d.im * d.im);
}

double SectionPhase(double f, double b0, double b1, double b2, double a1, double a2)
{
    if (f > 0.5)
        return 0.0;
    const double w = kTwoPi * f;
    // The difference is not wrapped, so it may be negative. A one-sample delay (b1 = 1, the rest
    // 0) at f = 0.25 gives 0.25 - 0, so a lag counts as positive.
    return AngleInTurns(SectionNumerator(w, b0, b1, b2)) - AngleInTurns(SectionDenominator(w, a1, a2));
}

} // namespace Morvo::Audio::DSP::Functions::detail

#include "core/serialization/IReadDataStream.h"

namespace Morvo::Audio::DSP::Functions::detail
{

bool ReadCoefficient(const Serialization::IReadDataStream& stream, const char* key, double& field,
                     double constructionValue)
{
    if (stream.ReadDouble(key, field))
        return true;
    if (stream.IsIncremental())
        return true;
    field = constructionValue;
    return false;
}

} // namespace Morvo::Audio::DSP::Functions::detail
