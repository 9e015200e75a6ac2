#pragma once

#include <algorithm>
#include <cmath>

// Step arithmetic shared by the drawers that walk an axis position by
// position (grid, ruler), so that work stays in proportion to the widget
// whatever numbers a skin gives.
namespace Morvo::DataModel::GUIWidgets::AxisSteps
{

// More positions than this per pixel cannot be told apart.
inline constexpr double kMaxPerPixel = 4.0;

// A count above kMaxPerPixel times the axis length becomes the axis length:
// one line or label per pixel.
inline double LimitCount(double count, int axisPixels)
{
    return count > kMaxPerPixel * axisPixels ? double(axisPixels) : count;
}

// For a walk origin + i * step (i = 1, 2, ...) that starts outside the
// widget: the first position at which `inside` holds, found by division and
// then corrected by a few single steps for rounding. `edge` estimates where
// `inside` starts to hold. False when no such position can be told apart
// from its neighbours (an origin too far away for double precision).
template <class Inside>
bool FirstPositionInside(double origin, double step, double edge, Inside inside, double& position)
{
    constexpr int kCorrections = 16;
    double i = std::max(1.0, std::ceil((edge - origin) / step));
    if (!std::isfinite(i))
        return false;
    for (int n = 0; n < kCorrections && i > 1.0 && inside(origin + (i - 1.0) * step); ++n)
        i -= 1.0;
    for (int n = 0; n < kCorrections && !inside(origin + i * step); ++n)
        i += 1.0;
    position = origin + i * step;
    return inside(position);
}

} // namespace Morvo::DataModel::GUIWidgets::AxisSteps
