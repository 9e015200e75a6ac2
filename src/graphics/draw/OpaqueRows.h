#pragma once

#include "core/containers/C2DGeometry.h"

#include <cstdint>

namespace Morvo::Graphics
{

class IBitmap;

// Rows [top, bottom) of a bitmap in which every pixel is opaque: painted
// plainly, they give their own pixels, so a surface may copy them instead
// of blending them. Empty by default.
struct SOpaqueRows
{
    int top = 0;
    int bottom = 0;
};

// Parts smaller than this are blended: copying them saves less than
// setting up the copy costs.
inline constexpr int64_t kMinCopiedPixels = 4096;

// The longest run of opaque rows of a 32-bit bitmap, as its pixels are
// now; empty for other depths and for bitmaps without pixel access.
SOpaqueRows FindOpaqueRows(const IBitmap& bitmap);

} // namespace Morvo::Graphics
