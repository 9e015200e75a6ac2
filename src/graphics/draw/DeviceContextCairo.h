#pragma once

#include "ws/types.h"

#include <cairo.h>

namespace Morvo::Graphics
{

class IAdaptedDrawSurface;

// A new context (the caller destroys it) drawing on what the DC draws on,
// clipped to its clip; null when nothing can be drawn. The DC's viewport
// origin becomes the context's origin and reads (0, 0) on the DC
// afterwards. A selected top-down DIB section of 1 or 32 bits is drawn on
// directly; anything else through the window system's surface of the DC.
cairo_t* CreateCairoContextForDC(ws::DcId dc);
void ClipContextToDCClip(ws::DcId dc, cairo_t* context);
// Device-pixel rectangles of the region; an empty region leaves the clip.
void ClipContextToRegion(ws::GdiId region, cairo_t* context);
void ClipContextToUpdateRegion(ws::WindowId window, cairo_t* context);

// A new surface for one paint on the DC (the caller owns it), or null.
IAdaptedDrawSurface* CreateAdaptedSurface(ws::DcId dc, void* unused1 = nullptr, void* unused2 = nullptr);

} // namespace Morvo::Graphics
