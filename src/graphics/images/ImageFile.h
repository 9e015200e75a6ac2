#pragma once

#include "graphics/draw/BitmapFunctions.h"

#include "core/containers/C2DGeometry.h"

#include "ws/types.h"

namespace Morvo::Graphics
{

class IBitmap;

// Image files of a skin, named by path. Every loader reads untrusted bytes:
// a file that is broken, cut or too large (over 16384 pixels a side or 2^26
// pixels in all) gives null, allocating nothing for its pixels, and the file
// is closed again on every path. Only regular files are opened, without
// waiting: a FIFO or a device gives null at once. The loaders taking
// maxPixels also refuse an image of more pixels before decoding it.

// A last extension of ".png" in any letter case is read by LoadPNGFile,
// anything else (or no extension) as a BMP file by LoadBitmapFile. Null for
// a null or empty path (hasAlpha untouched); otherwise hasAlpha, when given,
// is set on every return (false without a result).
ws::GdiId LoadImageFile(const char* path, bool* hasAlpha, size_t maxPixels = kMaxBitmapPixels);

// The width and height the header of the image file states, read the way
// LoadImageFile would pick its reader; an empty size when it states none
// within the limits.
Core::C2DSize ReadImageFileSize(const char* path);

// A 32-bit top-down DIB section of premultiplied pixels, owned by the
// caller; hasAlpha is true when a pixel is not opaque. hasAlpha is set on
// every return (false when null).
ws::GdiId LoadPNGFile(const char* path, bool* hasAlpha, size_t maxPixels = kMaxBitmapPixels);

// A PNG file read by cairo into a bitmap over a cairo image surface, owned
// by the caller; null for a broken file or one beyond the size limits.
IBitmap* LoadPNGAsBitmap(const char* path);

// Writes the bitmap as PNG at the path (no path policy here: callers choose
// where). True when the file was written.
bool WritePNGFile(const IBitmap& bitmap, const char* path);

} // namespace Morvo::Graphics
