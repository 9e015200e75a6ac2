/*
 * Holds one picture's shares of image and mask and draws it whole or in part. The two element
 * kinds differ in how opacity is applied: one passes it on, the other folds it into a constant
 * alpha. Both hand the drawing functions the image's opaque rows, which are searched for on first
 * need and then reused.
 */
#include "graphics/images/CImageElement.h"

#include "graphics/draw/BitmapDrawing.h"
#include "graphics/draw/IBitmap.h"

#include <cstdint>

namespace Morvo::Graphics
{

CImageElement::CImageElement(const ISharedBitmap& image, const ISharedBitmap* mask)
    : m_image(image.Share()), m_mask(mask ? mask->Share() : nullptr)
{
}

// Gives up this element's own shares; deleting a null mask does nothing.
CImageElement::~CImageElement()
{
    delete m_image;
    delete m_mask;
}

const SOpaqueRows& CImageElement::OpaqueRowsFor(const Core::C2DSize& part)
{
    static const SOpaqueRows kNone;
    // Widened to 64 bits before multiplying, so large parts cannot overflow int. Small parts skip
    // the search, and the static empty value lets a reference be returned.
    if (int64_t(part.width) * part.height < kMinCopiedPixels)
        return kNone;
    return GetOpaqueRows();
}

// The flag, not the rows, records that the search ran, so an image with no opaque rows is not
// searched again.
const SOpaqueRows& CImageElement::GetOpaqueRows()
{
    if (!m_opaqueRowsFound)
    {
        m_opaqueRows = FindOpaqueRows(*m_image);
        m_opaqueRowsFound = true;
    }
    return m_opaqueRows;
}

void CNormalImageElement::DrawPart(IDrawSurface* surface, const Core::C2DRectangle& source,
                                   const Core::C2DPoint& destination, double opacity)
{
    DrawBitmapPart(GetImage(), surface, source, destination, opacity,
                   OpaqueRowsFor(Core::C2DSize(source.width, source.height)));
}

void CNormalImageElement::Draw(IDrawSurface* surface, const Core::C2DPoint& destination, double opacity)
{
    DrawBitmapAt(GetImage(), surface, destination, opacity, OpaqueRowsFor(GetImage().GetSize()));
}

CAlphaImageElement::CAlphaImageElement(const ISharedBitmap& image, const ISharedBitmap* mask, int alpha)
    : CImageElement(image, mask), m_alpha(alpha)
{
}

// Rounds to nearest for values from 0 up: alpha 201 at opacity 0.5 gives 100.5, so 101. At opacity
// 1.0 it returns m_alpha itself, which KeepsOpaquePixels relies on.
int CAlphaImageElement::AlphaFor(double opacity) const
{
    return int(m_alpha * opacity + 0.5);
}

void CAlphaImageElement::DrawPart(IDrawSurface* surface, const Core::C2DRectangle& source,
                                  const Core::C2DPoint& destination, double opacity)
{
    DrawBitmapPartWithAlpha(GetImage(), surface, source, destination, AlphaFor(opacity),
                            OpaqueRowsFor(Core::C2DSize(source.width, source.height)));
}

void CAlphaImageElement::Draw(IDrawSurface* surface, const Core::C2DPoint& destination, double opacity)
{
    DrawBitmapAtWithAlpha(GetImage(), surface, destination, AlphaFor(opacity),
                          OpaqueRowsFor(GetImage().GetSize()));
}

} // namespace Morvo::Graphics
