#pragma once

namespace Morvo::Graphics
{

class IBitmap;
class ISharedBitmap;

// Bitmaps derived from skin images. Each result is a new DIB section object
// owned by the caller, or null when it cannot be made (an empty or too large
// size).

// The colour image with the mask's grey level as alpha: 32 bits,
// premultiplied, the colour's size. Where a smaller mask does not reach, the
// result is transparent.
ISharedBitmap* MakeMaskedBitmap(const IBitmap& colour, const IBitmap& mask);

// 1-bit mouse masks, set where a pixel counts as inside: by the grey level
// of the image (a mask image painted white on black), or by its alpha.
// Bits follow cairo's A1 order, as every 1-bit DIB here.
ISharedBitmap* MakeMouseMask(const IBitmap& image);
ISharedBitmap* ExtractAlphaMask(const IBitmap& image);

} // namespace Morvo::Graphics
