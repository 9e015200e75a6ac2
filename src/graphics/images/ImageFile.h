#pragma once

#include "ws/types.h"

namespace Morvo::Graphics
{

class IBitmap;

// Image files of a skin, named by path. Every loader reads untrusted bytes:
// a file that is broken, cut or too large (over 16384 pixels a side or 2^26
// pixels in all) gives null, allocating nothing for its pixels, and the file
// is closed again on every path.

// A last extension of ".png" in any letter case is read by LoadPNGFile,
// anything else (or no extension) as a BMP file by LoadBitmapFile. Null for
// a null or empty path (hasAlpha untouched); otherwise hasAlpha, when given,
// is set on every return (false without a result).
ws::GdiId LoadImageFile(const char* path, bool* hasAlpha);

// A 32-bit top-down DIB section of premultiplied pixels, owned by the
// caller; hasAlpha is true when a pixel is not opaque. hasAlpha is set on
// every return (false when null).
ws::GdiId LoadPNGFile(const char* path, bool* hasAlpha);

// A PNG file read by cairo into a bitmap over a cairo image surface, owned
// by the caller; null for a broken file or one beyond the size limits.
IBitmap* LoadPNGAsBitmap(const char* path);

// Writes the bitmap as PNG at the path (no path policy here: callers choose
// where). True when the file was written.
bool WritePNGFile(const IBitmap& bitmap, const char* path);

} // namespace Morvo::Graphics
