#pragma once

#include "controls/controllers/IParamViewerConfig.h"

// How the 3D objects step along an axis of positions.
namespace Morvo::DataModel::GUIWidgets::AxisWalk3D
{

// An axis with more visible positions is walked at this many, evenly, so a
// draw stays bounded whatever counts and zooms a skin gives.
inline constexpr int kMaxCount = 1024;

struct SAxisWalk
{
    // Below 2: nothing to draw (and `step` is 0).
    int count = 0;
    double step = 0.0;
};

// The whole part of the visible positions count, or `continuous` when that
// is 0 or below; the step is 1 / (count - 1), taken from the fractional
// count when a zoom makes it one above 1.
inline SAxisWalk WalkOf(const Controls::IParamViewerConfig& config, int continuous)
{
    const double real = config.GetVisiblePositionsCount();
    SAxisWalk walk;
    if (real >= double(kMaxCount))
        walk.count = kMaxCount;
    else if (real >= 1.0)
        walk.count = int(real);
    else
        walk.count = continuous;
    if (walk.count < 2)
        return walk;
    const bool fractional = real > 1.0 && real < double(kMaxCount);
    walk.step = fractional ? 1.0 / (real - 1.0) : 1.0 / (walk.count - 1);
    return walk;
}

} // namespace Morvo::DataModel::GUIWidgets::AxisWalk3D
