#pragma once

#include "graphics/draw/IBitmap.h"
#include "graphics/draw/IDrawSurface.h"
#include "graphics/draw/OpaqueRows.h"

#include "core/containers/C2DGeometry.h"

#include <vector>

namespace Morvo::Graphics
{

// Shapes on any draw surface, through its interfaces only. Integer
// rectangles and lines lie on pixel centres where they are stroked.

// RGB, or RGBA with the opacity as alpha when it is below 1.
void SetSourceColor(IDrawSurface* surface, const CRGBColor& color, double opacity);
// Line styles have no effect here; the drawers hand theirs over anyway.
void ApplyStrokeStyle(IDrawSurface* surface, int lineStyle);
void FillPixel(IDrawSurface* surface, const Core::C2DPoint& point);
void FillPixel(IDrawSurface* surface, const Core::C2DRealPoint& point);
void DrawLine(IDrawSurface* surface, const Core::C2DPoint& from, const Core::C2DPoint& to);
void DrawLine(IDrawSurface* surface, const Core::C2DRealPoint& from, const Core::C2DRealPoint& to);
// The 1-pixel outline inside the rectangle; nothing when it is empty.
void StrokeRectangle(IDrawSurface* surface, const Core::C2DRectangle& rectangle);
void FillRectangle(IDrawSurface* surface, const Core::C2DRectangle& rectangle);
void ClipToRectangle(IDrawSurface* surface, const Core::C2DRectangle& rectangle);
// Clips to what of `area` none of `holes` covers, as one path of disjoint
// rectangles.
void ClipToRectangleWithHoles(IDrawSurface* surface, const Core::C2DRectangle& area,
                              const std::vector<Core::C2DRectangle>& holes);
// The clip extents, widened outwards to whole pixels.
Core::C2DRectangle GetClipRect(IDrawSurface* surface);
bool IsClipEmpty(IDrawSurface* surface);

// The bitmap's part at `source` of that size lands unscaled at `destination`.
// `opaque`: rows of the bitmap the caller knows are opaque, which a surface
// may copy where that gives the same pixels.
void DrawBitmap(IDrawSurface* surface, const IBitmap& bitmap, const Core::C2DPoint& source,
                const Core::C2DPoint& destination, const Core::C2DSize& size, const SOpaqueRows& opaque = {});
// As DrawBitmap with a constant alpha of 0 to 255; only 255 copies.
void DrawBitmapWithAlpha(IDrawSurface* surface, const IBitmap& bitmap, const Core::C2DPoint& source,
                         const Core::C2DPoint& destination, const Core::C2DSize& size, int alpha,
                         const SOpaqueRows& opaque = {});
// The source rectangle scaled onto the destination one; nothing (not even a
// state change) when either has a width or height of 0.
void DrawBitmapScaled(IDrawSurface* surface, const IBitmap& bitmap, const Core::C2DRectangle& source,
                      const Core::C2DRectangle& destination, PatternFilter filter, double opacity);

} // namespace Morvo::Graphics
