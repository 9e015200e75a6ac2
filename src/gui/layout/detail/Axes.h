#pragma once

#include "core/containers/C2DGeometry.h"
#include "gui/layout/CLayoutOptions.h"
#include "gui/layout/detail/LayoutArithmetic.h"

namespace Morvo::Layout::detail
{

// Component access by axis (0 horizontal, 1 vertical), so that a row and a
// column run through the same code with the axes exchanged.

inline int& Along(Core::C2DSize& size, int axis)
{
    return axis == 0 ? size.width : size.height;
}

inline int Along(const Core::C2DSize& size, int axis)
{
    return axis == 0 ? size.width : size.height;
}

inline int& Along(Core::C2DVector& vector, int axis)
{
    return axis == 0 ? vector.x : vector.y;
}

inline int Along(const Core::C2DVector& vector, int axis)
{
    return axis == 0 ? vector.x : vector.y;
}

inline bool PositionSet(const CLayoutOptions& options, int axis)
{
    return axis == 0 ? options.IsHPositionSet() : options.IsVPositionSet();
}

inline int PositionAlong(const CLayoutOptions& options, int axis)
{
    return axis == 0 ? options.GetHPosition() : options.GetVPosition();
}

inline int AlignAlong(const CLayoutOptions& options, int axis)
{
    return axis == 0 ? options.GetHAlign() : options.GetVAlign();
}

inline float RelativeAlong(const CLayoutOptions& options, int axis)
{
    return axis == 0 ? options.GetRelativeWidth() : options.GetRelativeHeight();
}

// The box inside the margins on every side.
inline Core::C2DSize InnerSize(const Core::C2DSize& size, const Core::C2DSize& margins)
{
    return {ClampToInt(static_cast<long long>(size.width) - 2LL * margins.width),
            ClampToInt(static_cast<long long>(size.height) - 2LL * margins.height)};
}

// origin + offset, and the correction that turns an absolute child origin
// into a position relative to the inner box: -(origin + offset) - margins.
inline Core::C2DVector Shifted(const Core::C2DVector& origin, const Core::C2DVector& offset)
{
    return {AddClamped(origin.x, offset.x), AddClamped(origin.y, offset.y)};
}

inline Core::C2DVector InnerCorrection(const Core::C2DVector& shiftedOrigin, const Core::C2DSize& margins)
{
    return {ClampToInt(-static_cast<long long>(shiftedOrigin.x) - margins.width),
            ClampToInt(-static_cast<long long>(shiftedOrigin.y) - margins.height)};
}

inline Core::C2DVector Sum(const Core::C2DVector& a, const Core::C2DVector& b)
{
    return {AddClamped(a.x, b.x), AddClamped(a.y, b.y)};
}

} // namespace Morvo::Layout::detail
