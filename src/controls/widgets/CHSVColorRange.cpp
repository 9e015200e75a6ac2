/*
 * Maps a number to a colour between two end colours. The setters convert each end to hue,
 * saturation and value once, and both getters share ColorAt, which interpolates the three and
 * converts the result back to red, green and blue. The getters differ in the divisor they pass and
 * in whether the result is cut to bytes.
 */
#include "controls/widgets/CHSVColorRange.h"

#include <algorithm>
#include <cmath>

namespace Morvo::DataModel::GUIWidgets
{

namespace
{

// NaN fails both comparisons and so becomes 0.
double ClampUnit(double t)
{
    return t > 0.0 ? std::min(t, 1.0) : 0.0;
}

uint8_t ToByte(double component)
{
    return uint8_t(std::clamp(std::trunc(component), 0.0, 255.0));
}

} // namespace

CHSVColorRange::SHSV CHSVColorRange::FromRGB(const Graphics::CRGBColor& color)
{
    const double r = color.r, g = color.g, b = color.b;
    const double high = std::max({r, g, b});
    const double low = std::min({r, g, b});
    SHSV hsv;
    // Black keeps zero for all three, which also avoids dividing by zero. A grey leaves below with
    // hue 0, so a range from white to blue sweeps the hues from 0 to 4 on its way.
    if (high == 0.0)
        return hsv;
    hsv.value = high;
    hsv.saturation = (high - low) / high;
    if (high == low)
        return hsv;
    const double chroma = high - low;
    if (high == r)
        hsv.hue = (g - b) / chroma;
    else if (high == g)
        hsv.hue = (b - r) / chroma + 2.0;
    else
        hsv.hue = (r - g) / chroma + 4.0;
    // Reds that lean to blue come out negative: (255, 0, 128) gives about -0.5, which becomes 5.5.
    if (hsv.hue < 0.0)
        hsv.hue += 6.0;
    return hsv;
}

void CHSVColorRange::SetLowColor(const Graphics::CRGBColor& color)
{
    m_low = FromRGB(color);
}

void CHSVColorRange::SetHighColor(const Graphics::CRGBColor& color)
{
    m_high = FromRGB(color);
}

void CHSVColorRange::ColorAt(double t, double divisor, double& r, double& g, double& b) const
{
    // Clamped, the hue stays between the two ends' hues, inside 0 to 6, so
    // every sextant below is one of the table's and each output is written.
    t = ClampUnit(t);
    const double hue = m_low.hue + (m_high.hue - m_low.hue) * t;
    const double saturation = m_low.saturation + (m_high.saturation - m_low.saturation) * t;
    // Dividing the value is enough to scale the result, since every component below is
    // proportional to it.
    const double value = (m_low.value + (m_high.value - m_low.value) * t) / divisor;
    if (saturation == 0.0)
    {
        r = g = b = value;
        return;
    }
    // lo is the smallest component and span the room up to the largest. Hue 0.5, saturation 1 and
    // value 200 give lo 0 and span 200, so the colour is (200, 100, 0).
    const double lo = (1.0 - saturation) * value;
    const double span = value - lo;
    switch (std::clamp(int(hue), 0, 5))
    {
    case 0:
        r = value, g = lo + span * hue, b = lo;
        break;
    case 1:
        r = lo + span * (2.0 - hue), g = value, b = lo;
        break;
    case 2:
        r = lo, g = value, b = lo + span * (hue - 2.0);
        break;
    case 3:
        r = lo, g = lo + span * (4.0 - hue), b = value;
        break;
    case 4:
        r = lo + span * (hue - 4.0), g = lo, b = value;
        break;
    default:
        r = value, g = lo, b = lo + span * (6.0 - hue);
        break;
    }
}

Graphics::CRGBColor CHSVColorRange::GetColor(double t) const
{
    double r, g, b;
    ColorAt(t, 1.0, r, g, b);
    return {ToByte(r), ToByte(g), ToByte(b)};
}

void CHSVColorRange::GetColorValues(double t, double& r, double& g, double& b) const
{
    ColorAt(t, 255.0, r, g, b);
}

} // namespace Morvo::DataModel::GUIWidgets
