#pragma once

#include "controls/controllers/IParamControl.h"

#include <cmath>

namespace Morvo::DataModel::GUIWidgets
{

// The position change of one wheel notch or key step of a scratch-pad
// control: one visible position of a quantised mapping (fine mode already
// multiplied the positions), else one part in `range`, divided by the fine
// factor in fine mode. 0 when there is nothing to step: a mapping of a
// single position (whose n - 1 would divide by zero) or a range of 0.
inline double ScratchPadStepSize(const Controls::IParamControl& control, double range)
{
    const double visible = control.GetVisiblePositionsCount();
    if (visible > 1.0)
        return 1.0 / (visible - 1.0);
    if (visible > 0.0 || range == 0.0)
        return 0.0;
    const int factor = control.GetFineFactor();
    const double scale = control.IsFineMode() && factor > 0 ? 1.0 / factor : 1.0;
    return scale / range;
}

// A pixel range as the skin reads it back: nearest integer, halves away
// from zero, so that -40 stays -40.
inline int RoundedPixelRange(double range)
{
    return int(std::lround(range));
}

} // namespace Morvo::DataModel::GUIWidgets
