#pragma once

namespace Morvo::Audio::DSP::Functions::detail
{

// Shared evaluation of first- and second-order sections at a frequency f
// given as a fraction of the sample rate.
inline constexpr double kTwoPi = 6.283185307179586;
inline constexpr double kInvTwoPi = 0.15915494309189535;

struct CComplex
{
    double re;
    double im;
};

// Angle in turns, in [0, 1); 0 for a zero value.
double AngleInTurns(const CComplex& z);

// Numerator and denominator of a section at e^(iw); a first-order section
// passes b2 = a2 = 0. The feedback coefficients are added ones.
CComplex SectionNumerator(double w, double b0, double b1, double b2);
CComplex SectionDenominator(double w, double a1, double a2);

double SectionMagnitude(double f, double b0, double b1, double b2, double a1, double a2);
// 0 above half the sample rate.
double SectionPhase(double f, double b0, double b1, double b2, double a1, double a2);

} // namespace Morvo::Audio::DSP::Functions::detail

namespace Morvo::Serialization
{
class IReadDataStream;
}

namespace Morvo::Audio::DSP::Functions::detail
{

// Reads one stored coefficient. A missing key sets `constructionValue` and
// fails, except in an incremental stream, where the field stays and the read
// succeeds.
bool ReadCoefficient(const Serialization::IReadDataStream& stream, const char* key, double& field,
                     double constructionValue);

} // namespace Morvo::Audio::DSP::Functions::detail
