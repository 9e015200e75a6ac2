#pragma once

#include "graphics/draw/CTextFormat.h"

#include "core/containers/C2DGeometry.h"

namespace Morvo::Graphics
{

class IDrawSurface;
class IFont;

// The text's advance and its font's line height (ascent + descent), both
// rounded up; the same height for every text of one font. Without a surface
// a small bitmap is measured on. A null font keeps the surface's.
Core::C2DSize MeasureTextSize(const char* text, const IFont* font, IDrawSurface* surface);
// The bounding box of the text box turned by the format's rotation (a
// rotation that is not a finite number counts as 0).
Core::C2DSize MeasureRotatedTextSize(const char* text, const CTextFormat& format, const IFont* font,
                                     IDrawSurface* surface);
// One line aligned in the rectangle with the surface's current font, turned
// about the box so that its bounding box is the rectangle. Nothing wraps or
// clips.
void DrawTextInRect(IDrawSurface* surface, const char* text, const Core::C2DRectangle& rectangle,
                    const CTextFormat& format);

} // namespace Morvo::Graphics
