/*
 * Blends the shaped value with the input for mixes between the exact ends that Shape::Apply
 * handles itself, and stores and loads the curve settings. Loading leaves m_mix as it was.
 */
#include "effect/shaping/CTransferFunction.h"

#include "core/runtime/TObjectFactory.h"
#include "core/serialization/IReadDataStream.h"
#include "core/serialization/IWriteDataStream.h"

#include <cmath>

template struct Morvo::Runtime::TStaticFactory<PluginsFilters::CTransferFunction, PluginsFilters::CTransferFunction>;
template struct Morvo::Runtime::TStaticFactory<PluginsFilters::CTransferFunction, Morvo::Math::IFunction>;

namespace PluginsFilters
{

namespace
{
// Zero of either sign counts as positive, so the result is never 0; a NaN gives -1.
double Sign(double value)
{
    return value >= 0.0 ? 1.0 : -1.0;
}
} // namespace

double CTransferFunction::Blend(double x, double a, double mix)
{
    const double sx = Sign(x);
    // With x = 0.5, a = -0.5 and mix 0.25 this is 1 + 0.25 * -2 = 0.5, so the blend gives 0.25; at
    // mix 0.5 opposite signs cancel to 0.
    const double sign = sx + mix * (Sign(a) - sx);
    const double magnitudeX = std::fabs(x);
    const double magnitudeA = std::fabs(a);
    // |x|^(1-m) |a|^m = |x| (|a| / |x|)^m, one power instead of two, where
    // the ratio is a finite non-zero number.
    const double ratio = magnitudeA / magnitudeX;
    if (ratio > 0.0 && ratio < HUGE_VAL)
        return magnitudeX * std::pow(ratio, mix) * sign;
    // Reached when x or a is 0, among others. For x = 0 and a = 1 the short form would be 0 times
    // infinity, a NaN; here 0^(1 - mix) gives 0 for a mix between 0 and 1.
    return std::pow(magnitudeX, 1.0 - mix) * std::pow(magnitudeA, mix) * sign;
}

bool CTransferFunction::SerializeTo(Morvo::Serialization::IWriteDataStream& stream) const
{
    const double rectify = m_rectify;
    const double maxValue = m_maxValue;
    bool ok = stream.WriteObject("responseCurve", m_responseCurve);
    ok = stream.WriteDouble("rectify", rectify) && ok;
    return stream.WriteDouble("maxValue", maxValue) && ok;
}

bool CTransferFunction::DeSerializeFrom(const Morvo::Serialization::IReadDataStream& stream)
{
    if (!stream.ReadObject("responseCurve", m_responseCurve))
        return false;
    double value = 0.0;
    if (!stream.ReadDouble("rectify", value))
        return false;
    m_rectify = value;
    if (!stream.ReadDouble("maxValue", value))
        return false;
    m_maxValue = value;
    return true;
}

} // namespace PluginsFilters
