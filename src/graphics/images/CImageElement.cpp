#include "graphics/images/CImageElement.h"

#include "graphics/draw/BitmapDrawing.h"
#include "graphics/draw/IBitmap.h"

namespace Morvo::Graphics
{

CImageElement::CImageElement(const ISharedBitmap& image, const ISharedBitmap* mask)
    : m_image(image.Share()), m_mask(mask ? mask->Share() : nullptr)
{
}

CImageElement::~CImageElement()
{
    delete m_image;
    delete m_mask;
}

void CNormalImageElement::DrawPart(IDrawSurface* surface, const Core::C2DRectangle& source,
                                   const Core::C2DPoint& destination, double opacity)
{
    DrawBitmapPart(GetImage(), surface, source, destination, opacity);
}

void CNormalImageElement::Draw(IDrawSurface* surface, const Core::C2DPoint& destination, double opacity)
{
    DrawBitmapAt(GetImage(), surface, destination, opacity);
}

CAlphaImageElement::CAlphaImageElement(const ISharedBitmap& image, const ISharedBitmap* mask, int alpha)
    : CImageElement(image, mask), m_alpha(alpha)
{
}

int CAlphaImageElement::AlphaFor(double opacity) const
{
    return int(m_alpha * opacity + 0.5);
}

void CAlphaImageElement::DrawPart(IDrawSurface* surface, const Core::C2DRectangle& source,
                                  const Core::C2DPoint& destination, double opacity)
{
    DrawBitmapPartWithAlpha(GetImage(), surface, source, destination, AlphaFor(opacity));
}

void CAlphaImageElement::Draw(IDrawSurface* surface, const Core::C2DPoint& destination, double opacity)
{
    DrawBitmapAtWithAlpha(GetImage(), surface, destination, AlphaFor(opacity));
}

} // namespace Morvo::Graphics
