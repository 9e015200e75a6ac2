#pragma once

#include "core/containers/C2DGeometry.h"

#include "ws/gdi.h"
#include "ws/types.h"

namespace Morvo::Graphics
{

// Largest bitmap made from sizes that come from outside.
inline constexpr int kMaxBitmapSide = 16384;
inline constexpr size_t kMaxBitmapPixels = size_t(1) << 26;

// A new top-down DIB section, zeroed; 1 bit gets black and white, 8 bits a
// grey ramp. Null for a non-positive or too large size.
ws::GdiId CreateDIB(const Core::C2DSize& size, int bitsPerPixel);
// Reads a BMP file (uncompressed 1, 4, 8, 16, 24 or 32 bits, bit fields
// for 16 and 32) into a top-down DIB section: 32-bit pixels come back
// premultiplied with hasAlpha true, 24-bit ones as opaque 32-bit pixels;
// other depths keep their depth and colour table. Null for a null or empty
// path (hasAlpha untouched) and for every file that cannot be read whole
// or is compressed (hasAlpha false). Only a regular file is read, and one
// whose header states more than maxPixels pixels is refused before its
// pixels are read.
ws::GdiId LoadBitmapFile(const char* path, bool* hasAlpha, size_t maxPixels = kMaxBitmapPixels);
// A 24-bit bitmap is replaced by an opaque 32-bit copy (the old one is
// deleted); anything else comes back unchanged.
ws::GdiId ConvertTo32Bits(ws::GdiId bitmap);

Core::C2DSize GetBitmapSize(ws::GdiId bitmap);
int GetBitmapBitsPerPixel(ws::GdiId bitmap);
// Up to date with what was drawn; with write, what the caller writes is
// taken up before the next drawing.
void* GetBitmapBits(ws::GdiId bitmap, ws::BitsAccess access);
// Bytes per row of a DIB of that width and depth (rows padded to 4 bytes).
size_t GetDIBStride(int width, int bitsPerPixel);

} // namespace Morvo::Graphics
