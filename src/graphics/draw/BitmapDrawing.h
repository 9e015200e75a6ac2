#pragma once

#include "graphics/draw/IBitmap.h"
#include "graphics/draw/OpaqueRows.h"

#include "core/containers/C2DGeometry.h"

namespace Morvo::Graphics
{

class IDrawSurface;

// Whole bitmaps or parts of them onto a draw surface. An opacity of 1 or
// more draws opaque; below it the alpha is the opacity in 0 to 255.
// `opaque` as for DrawBitmap.
void DrawBitmapAt(const IBitmap& bitmap, IDrawSurface* surface, const Core::C2DPoint& destination,
                  double opacity, const SOpaqueRows& opaque = {});
void DrawBitmapAtWithAlpha(const IBitmap& bitmap, IDrawSurface* surface, const Core::C2DPoint& destination,
                           int alpha, const SOpaqueRows& opaque = {});
// Only the part of the rectangle inside the bitmap is drawn; the
// destination stays where it is when the rectangle is cut on the left or top.
void DrawBitmapPart(const IBitmap& bitmap, IDrawSurface* surface, const Core::C2DRectangle& source,
                    const Core::C2DPoint& destination, double opacity, const SOpaqueRows& opaque = {});
void DrawBitmapPartWithAlpha(const IBitmap& bitmap, IDrawSurface* surface, const Core::C2DRectangle& source,
                             const Core::C2DPoint& destination, int alpha, const SOpaqueRows& opaque = {});
// Through a surface made on the target; nothing when none can be made.
void DrawBitmapOnto(const IBitmap& source, IBitmap& target, const Runtime::IDynamicObject* reference,
                    const Core::C2DPoint& destination);
void DrawBitmapOntoWithAlpha(const IBitmap& source, IBitmap& target, const Runtime::IDynamicObject* reference,
                             const Core::C2DPoint& destination, int alpha);

// Outside the bitmap, or without pixel access: (0, 0, 0).
CRGBColor GetBitmapPixelColour(const IBitmap& bitmap, const Core::C2DPoint& point);
// 0 to 1; 1 outside the bitmap, without pixels or below 32 bits.
float GetBitmapPixelAlpha(const IBitmap& bitmap, const Core::C2DPoint& point);

} // namespace Morvo::Graphics
