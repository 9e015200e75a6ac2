#pragma once

#include "graphics/draw/IBitmap.h"

namespace Morvo::DataModel::GUIWidgets
{

// A colour map from t = 0 (the low colour) to t = 1 (the high colour),
// interpolated in hue, saturation and value. The hue runs along the number
// line in sextants (0 red, 2 green, 4 blue), never around the circle, so
// red to blue passes through green. Black to white at first.
class CHSVColorRange
{
public:
    void SetLowColor(const Graphics::CRGBColor& color);
    void SetHighColor(const Graphics::CRGBColor& color);

    // t is clamped to [0, 1]; NaN counts as 0. Components are truncated.
    Graphics::CRGBColor GetColor(double t) const;
    // The same colour as components in [0, 1], not truncated.
    void GetColorValues(double t, double& r, double& g, double& b) const;

private:
    struct SHSV
    {
        double hue = 0.0;
        double saturation = 0.0;
        double value = 0.0;
    };

    static SHSV FromRGB(const Graphics::CRGBColor& color);
    // The value is divided by `divisor`: 1 for bytes, 255 for fractions.
    void ColorAt(double t, double divisor, double& r, double& g, double& b) const;

    SHSV m_low;
    SHSV m_high{0.0, 0.0, 255.0};
};

} // namespace Morvo::DataModel::GUIWidgets
