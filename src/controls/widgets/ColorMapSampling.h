#pragma once

#include "controls/widgets/AxisSteps.h"
#include "graphics/draw/IBitmap.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

// Sample counts and pixel words shared by the colour-scale and colour-map
// drawers, which colour a small image and let the surface stretch it.
namespace Morvo::DataModel::GUIWidgets::ColorMapSampling
{

// trunc(pixels * rate) in single precision, at most kMaxPerPixel samples
// per pixel; no samples for a rate of 0 or below (or NaN).
inline int RateSamples(int pixels, float rate)
{
    if (!(rate > 0.0f) || pixels <= 0)
        return 0;
    const float limited = std::min(rate, float(AxisSteps::kMaxPerPixel));
    return int(std::min(std::trunc(float(pixels) * limited), float(INT_MAX / 8)));
}

// trunc(visible count + 0.5) for an axis with positions, one sample per
// pixel when the count is beyond kMaxPerPixel times the axis length.
inline int PositionSamples(double visibleCount, int axisPixels)
{
    if (!(visibleCount > 0.0))
        return 0;
    const double count = AxisSteps::LimitCount(visibleCount, std::max(axisPixels, 0));
    return int(std::min(count + 0.5, double(INT_MAX / 8)));
}

// trunc(opacity * 255 + 0.5) within 0 to 255.
inline int AlphaOf(double opacity)
{
    if (!(opacity > 0.0))
        return 0;
    return int(std::min(opacity * 255.0 + 0.5, 255.0));
}

// One pixel of cairo's premultiplied ARGB32; opaque colours are unchanged.
inline uint32_t PremultipliedPixel(const Graphics::CRGBColor& color, int alpha)
{
    const auto scaled = [alpha](uint8_t c)
    {
        return (uint32_t(c) * uint32_t(alpha) + 127u) / 255u;
    };
    return uint32_t(alpha) << 24 | scaled(color.r) << 16 | scaled(color.g) << 8 | scaled(color.b);
}

} // namespace Morvo::DataModel::GUIWidgets::ColorMapSampling
