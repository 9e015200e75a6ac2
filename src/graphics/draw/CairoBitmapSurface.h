#pragma once

#include "ws/types.h"

#include <cairo.h>

namespace Morvo::Graphics
{

class IBitmap;

// 1 gives A1, 32 gives ARGB32, anything else -1.
int CairoFormatForBitsPerPixel(int bitsPerPixel);

// New surfaces the caller destroys, or null. They point into the bitmap's
// memory or hold it selected in a memory DC: the bitmap must outlive them.
// Bitmaps that cairo cannot address directly are drawn through the memory
// DC's surface (an RGB24 copy of the DC's clip box for DIBs of 8, 16 and
// 24 bits, written back when the surface goes).
cairo_surface_t* CairoSurfaceForBitmap(const IBitmap& bitmap);
// As above; the surface also carries a memory DC holding the bitmap.
cairo_surface_t* CairoSurfaceForBitmapWithDC(const IBitmap& bitmap);
// An RGB24 surface on a 32-bit bitmap's pixels, for a bitmap the caller
// knows is opaque where it is drawn; null for any other bitmap.
cairo_surface_t* CairoOpaqueSurfaceForBitmap(const IBitmap& bitmap);
// DIB sections of 1 and 32 bits and device bitmaps only.
cairo_surface_t* CairoSurfaceForBitmapHandle(ws::GdiId bitmap);

// A new bitmap object (the caller owns it) on what an image surface draws
// into: the DIB section selected in the surface's DC, not owned (the DC's
// owner keeps it), else the surface itself. Null for other surface kinds.
IBitmap* BitmapForCairoSurface(cairo_surface_t* surface);
IBitmap* BitmapForCairoContext(cairo_t* context);

void SetCairoSurfaceDC(cairo_surface_t* surface, ws::DcId dc);
// The DC ws made the surface for, else the one attached; else null.
ws::DcId GetCairoSurfaceDC(cairo_surface_t* surface);
// Only the DC attached with SetCairoSurfaceDC.
ws::DcId GetCairoSurfaceUserDC(cairo_surface_t* surface);
ws::DcId GetCairoContextDC(cairo_t* context);

} // namespace Morvo::Graphics
