/*
 * Turns user knee points into the slopes, knee widths and parabola terms that Shape::Apply
 * evaluates, and stores or loads the slopes, points and widths. SetShape and DeSerializeFrom both
 * end in UpdateBlends, because the parabolas meet their lines only while the blend terms match the
 * ratios. Code that changes a ratio has to call it too.
 */
#include "effect/shaping/CWaveShapingFunction.h"

#include "core/runtime/TObjectFactory.h"
#include "core/serialization/IReadDataStream.h"
#include "core/serialization/IWriteDataStream.h"

#include <utility>

template struct Morvo::Runtime::TStaticFactory<PluginsFilters::CWaveShapingFunction,
                                               PluginsFilters::CWaveShapingFunction>;
template struct Morvo::Runtime::TStaticFactory<PluginsFilters::CWaveShapingFunction, Morvo::Math::IFunction>;

namespace PluginsFilters
{

namespace
{
// Reads into a local first, so the field keeps its value when the read fails.
bool ReadValue(const Morvo::Serialization::IReadDataStream& stream, const char* name,
               TRelaxedAtomic<double>& field)
{
    double value = 0.0;
    if (!stream.ReadDouble(name, value))
        return false;
    field = value;
    return true;
}

bool WriteValue(Morvo::Serialization::IWriteDataStream& stream, const char* name,
                const TRelaxedAtomic<double>& field)
{
    const double value = field;
    return stream.WriteDouble(name, value);
}
} // namespace

void CWaveShapingFunction::SetShape(double xDown, double yDown, double xUp, double yUp, double smooth, double drive,
                                    double yMax)
{
    // Taken before the drive scales xUp: an upper knee given at 1 continues the middle line even
    // when the drive then moves it below 1.
    const bool upAtOne = xUp == 1.0;
    // A knee on the diagonal stays; the others move towards 0.
    if (xDown != yDown)
        xDown *= drive;
    if (xUp != yUp)
        xUp *= drive;
    // The drive can reverse the order too, as a point on the diagonal stays put: (0.4, 0.4) and
    // (0.6, 0.8) at drive 0.5 leave xUp at 0.3, below xDown.
    if (xDown > xUp)
    {
        std::swap(xDown, xUp);
        std::swap(yDown, yUp);
    }

    const double downRatio = xDown == 0.0 ? 1.0 : yDown / xDown;
    const double midRatio = xUp == xDown ? 1.0 : (yUp - yDown) / (xUp - xDown);
    // An upper knee at 1 leaves no upper line: the middle one continues.
    const double upRatio = upAtOne || xUp == 1.0 ? midRatio : (yMax - yUp) / (1.0 - xUp);

    // Each knee may take at most half the stretch between the points, so the parabolas never
    // overlap. With xDown 0.4, xUp 0.6 and smooth 1, both widths start at 0.4 and are cut to 0.1.
    const double gap = (xUp - xDown) * 0.5;
    double upKnee = (1.0 - xUp) * smooth;
    if (upKnee > gap)
        upKnee = gap;
    double downKnee = xDown * smooth;
    if (downKnee > gap)
        downKnee = gap;

    m_upKnee = upKnee;
    m_downKnee = downKnee;
    m_xUp = xUp;
    m_yUp = yUp;
    m_upRatio = upRatio;
    m_midRatio = midRatio;
    m_xDown = xDown;
    m_yDown = yDown;
    m_downRatio = downRatio;
    UpdateBlends();
}

bool CWaveShapingFunction::SerializeTo(Morvo::Serialization::IWriteDataStream& stream) const
{
    // Each write stands left of &&, so one failure does not keep the later keys from being
    // written.
    bool ok = WriteValue(stream, "upKnee", m_upKnee);
    ok = WriteValue(stream, "downKnee", m_downKnee) && ok;
    ok = WriteValue(stream, "xUp", m_xUp) && ok;
    ok = WriteValue(stream, "yUp", m_yUp) && ok;
    ok = WriteValue(stream, "upRatio", m_upRatio) && ok;
    ok = WriteValue(stream, "midRatio", m_midRatio) && ok;
    ok = WriteValue(stream, "xDown", m_xDown) && ok;
    ok = WriteValue(stream, "yDown", m_yDown) && ok;
    return WriteValue(stream, "downRatio", m_downRatio) && ok;
}

bool CWaveShapingFunction::DeSerializeFrom(const Morvo::Serialization::IReadDataStream& stream)
{
    const bool ok = ReadValue(stream, "upKnee", m_upKnee) && ReadValue(stream, "downKnee", m_downKnee) &&
                    ReadValue(stream, "xUp", m_xUp) && ReadValue(stream, "yUp", m_yUp) &&
                    ReadValue(stream, "upRatio", m_upRatio) && ReadValue(stream, "midRatio", m_midRatio) &&
                    ReadValue(stream, "xDown", m_xDown) && ReadValue(stream, "yDown", m_yDown) &&
                    ReadValue(stream, "downRatio", m_downRatio);
    UpdateBlends();
    return ok;
}

void CWaveShapingFunction::UpdateBlends()
{
    // Each ratio is loaded once, so both terms of a knee come from the same values.
    const double upRatio = m_upRatio;
    const double midRatio = m_midRatio;
    const double downRatio = m_downRatio;
    // At d = upKnee the parabola's rise is upKnee * upRatio, at d = -upKnee it is -upKnee *
    // midRatio, just as on the lines. With midRatio 1, upRatio 0.5 and upKnee 0.1 the terms are
    // -0.125 and 0.75, and the upper end gives 0.2 * -0.125 + 0.75 * 0.1 = 0.05.
    m_upBlendQuadratic = (upRatio - midRatio) / 4.0;
    m_upBlendLinear = (upRatio + midRatio) / 2.0;
    m_downBlendQuadratic = (midRatio - downRatio) / 4.0;
    m_downBlendLinear = (downRatio + midRatio) / 2.0;
}

} // namespace PluginsFilters
