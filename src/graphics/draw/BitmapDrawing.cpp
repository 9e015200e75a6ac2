/*
 * Draws bitmaps, whole or cut to a rectangle, by handing them to DrawBitmap or
 * DrawBitmapWithAlpha, and reads single pixels. The functions that take an opacity choose between
 * the two calls and use AlphaOf for the second. The two functions with a target bitmap draw
 * through a surface that lives only for the call. The pixel readers test the point with Inside
 * before they touch pixel data.
 */
#include "graphics/draw/BitmapDrawing.h"

#include "graphics/draw/DrawFunctions.h"
#include "graphics/draw/IDrawSurface.h"

#include "core/strings/SaturatingToInt.h"

#include <cstdint>
#include <memory>

namespace Morvo::Graphics
{

namespace
{

constexpr float kByteToUnit = 1.0f / 255.0f;

// The added half rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128. Callers come here only
// after the test for an opacity of 1 or more has failed.
int AlphaOf(double opacity)
{
    return int(uint8_t(CoreUtilities::SaturatingToInt(opacity * 255 + 0.5, 0)));
}

// The right and bottom edges are outside: in a bitmap 10 wide, x = 9 is in and x = 10 is out. A
// bitmap of size 0 by 0 contains no point.
bool Inside(const IBitmap& bitmap, const Core::C2DPoint& point)
{
    const Core::C2DSize size = bitmap.GetSize();
    return point.x >= 0 && point.x < size.width && point.y >= 0 && point.y < size.height;
}

} // namespace

void DrawBitmapAt(const IBitmap& bitmap, IDrawSurface* surface, const Core::C2DPoint& destination,
                  double opacity, const SOpaqueRows& opaque)
{
    if (opacity >= 1)
        DrawBitmap(surface, bitmap, Core::C2DPoint(0, 0), destination, bitmap.GetSize(), opaque);
    else
        DrawBitmapWithAlpha(surface, bitmap, Core::C2DPoint(0, 0), destination, bitmap.GetSize(),
                            AlphaOf(opacity), opaque);
}

void DrawBitmapAtWithAlpha(const IBitmap& bitmap, IDrawSurface* surface, const Core::C2DPoint& destination,
                           int alpha, const SOpaqueRows& opaque)
{
    DrawBitmapWithAlpha(surface, bitmap, Core::C2DPoint(0, 0), destination, bitmap.GetSize(), alpha, opaque);
}

void DrawBitmapPart(const IBitmap& bitmap, IDrawSurface* surface, const Core::C2DRectangle& source,
                    const Core::C2DPoint& destination, double opacity, const SOpaqueRows& opaque)
{
    // The other branch passes the source uncut, because DrawBitmapPartWithAlpha makes the same cut
    // itself.
    if (opacity >= 1)
    {
        const Core::C2DSize size = bitmap.GetSize();
        // A source from x = -5 with width 20 becomes x = 0 with width 15 when the bitmap is wide
        // enough.
        const Core::C2DRectangle part =
            Core::Intersection(source, Core::C2DRectangle(0, 0, size.width, size.height));
        DrawBitmap(surface, bitmap, Core::C2DPoint(part.x, part.y), destination,
                   Core::C2DSize(part.width, part.height), opaque);
    }
    else
        DrawBitmapPartWithAlpha(bitmap, surface, source, destination, AlphaOf(opacity), opaque);
}

void DrawBitmapPartWithAlpha(const IBitmap& bitmap, IDrawSurface* surface, const Core::C2DRectangle& source,
                             const Core::C2DPoint& destination, int alpha, const SOpaqueRows& opaque)
{
    const Core::C2DSize size = bitmap.GetSize();
    const Core::C2DRectangle part =
        Core::Intersection(source, Core::C2DRectangle(0, 0, size.width, size.height));
    DrawBitmapWithAlpha(surface, bitmap, Core::C2DPoint(part.x, part.y), destination,
                        Core::C2DSize(part.width, part.height), alpha, opaque);
}

void DrawBitmapOnto(const IBitmap& source, IBitmap& target, const Runtime::IDynamicObject* reference,
                    const Core::C2DPoint& destination)
{
    std::unique_ptr<IDrawSurface> surface(target.CreateDrawSurface(reference));
    if (surface)
        DrawBitmap(surface.get(), source, Core::C2DPoint(0, 0), destination, source.GetSize());
}

void DrawBitmapOntoWithAlpha(const IBitmap& source, IBitmap& target, const Runtime::IDynamicObject* reference,
                             const Core::C2DPoint& destination, int alpha)
{
    std::unique_ptr<IDrawSurface> surface(target.CreateDrawSurface(reference));
    if (surface)
        DrawBitmapWithAlpha(surface.get(), source, Core::C2DPoint(0, 0), destination, source.GetSize(),
                            alpha);
}

CRGBColor GetBitmapPixelColour(const IBitmap& bitmap, const Core::C2DPoint& point)
{
    if (!Inside(bitmap, point))
        return CRGBColor();
    // The accessor belongs to this function and goes with it, so one is made and destroyed for
    // each pixel read.
    std::unique_ptr<IRGBPixelAccess> access(bitmap.CreatePixelAccess());
    return access ? access->GetPixelColor(point) : CRGBColor();
}

float GetBitmapPixelAlpha(const IBitmap& bitmap, const Core::C2DPoint& point)
{
    const void* pixels = bitmap.GetPixels();
    if (!pixels || bitmap.GetBitsPerPixel() != 32 || !Inside(bitmap, point))
        return 1.0f;
    // Rows of 32-bit pixels need no padding, so row y starts at y * width: point (3, 2) in a
    // bitmap 10 wide is entry 23. The casts to size_t are valid only because Inside has ruled out
    // negative coordinates.
    const uint32_t pixel = static_cast<const uint32_t*>(
        pixels)[size_t(point.y) * size_t(bitmap.GetSize().width) + size_t(point.x)];
    return float(pixel >> 24) * kByteToUnit;
}

} // namespace Morvo::Graphics
