/*
 * Keeps numbered picture entries and forwards drawing, hit tests and queries to the element at an
 * index. Entries are filled by SetNormalImage or SetAlphaImage, which decide how the picture is
 * later drawn. Most queries go through At, whose null stands for both an empty entry and an index
 * out of range, so callers need not tell them apart. GetImage is the exception and needs a filled
 * entry.
 */
#include "graphics/images/CImageCatalog.h"

#include "graphics/draw/BitmapDrawing.h"
#include "graphics/draw/IBitmap.h"
#include "graphics/images/CImageElement.h"
#include "graphics/images/MaskLevel.h"

#include <cassert>

namespace Morvo::Graphics
{

CImageCatalog::CImageCatalog(int count) : m_elements(size_t(count > 0 ? count : 0)) {}

// Defaulted here because deleting the elements needs the full CImageElement type, which the header
// only declares.
CImageCatalog::~CImageCatalog() = default;

CImageElement* CImageCatalog::At(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_elements[size_t(index)].get();
}

// The new element takes its shares before the old one is destroyed, so the image or mask passed in
// may belong to the entry being replaced.
void CImageCatalog::SetNormalImage(int index, const ISharedBitmap& image, const ISharedBitmap* mask)
{
    if (index >= 0 && index < GetCount())
        m_elements[size_t(index)] = std::make_unique<CNormalImageElement>(image, mask);
}

void CImageCatalog::SetAlphaImage(int index, const ISharedBitmap& image, const ISharedBitmap* mask, int alpha)
{
    if (index >= 0 && index < GetCount())
        m_elements[size_t(index)] = std::make_unique<CAlphaImageElement>(image, mask, alpha);
}

void CImageCatalog::Draw(int index, IDrawSurface* surface, const Core::C2DPoint& destination,
                         double opacity) const
{
    if (CImageElement* element = At(index))
        element->Draw(surface, destination, opacity);
}

void CImageCatalog::DrawPart(int index, IDrawSurface* surface, const Core::C2DRectangle& source,
                             const Core::C2DPoint& destination, double opacity) const
{
    if (CImageElement* element = At(index))
        element->DrawPart(surface, source, destination, opacity);
}

bool CImageCatalog::HitTest(int index, const Core::C2DPoint& point, float threshold,
                            const Core::C2DPoint& origin) const
{
    const CImageElement* element = At(index);
    if (!element)
        return false;
    // Point (15, 12) with origin (10, 10) tests pixel (5, 2).
    const Core::C2DPoint p{point.x - origin.x, point.y - origin.y};
    const ISharedBitmap* mask = element->GetMask();
    // The mask's own size sets the bounds when there is one, which keeps the pixel read below
    // inside the mask.
    const Core::C2DSize size = mask ? mask->GetSize() : element->GetImage().GetSize();
    if (p.x < 0 || p.y < 0 || p.x >= size.width || p.y >= size.height)
        return false;
    if (!mask)
        return true;
    const CRGBColor colour = GetBitmapPixelColour(*mask, p);
    return IsAboveLevel(GreyLevel(colour.r, colour.g, colour.b), threshold);
}

bool CImageCatalog::IsTransparent(int index) const
{
    const CImageElement* element = At(index);
    return !element || element->IsTransparent();
}

// An alpha entry gives its rows only if its constant alpha is at least 255; otherwise even its
// opaque pixels would be blended.
SOpaqueRows CImageCatalog::GetOpaqueRowsAtFullOpacity(int index) const
{
    CImageElement* element = At(index);
    return element && element->KeepsOpaquePixels() ? element->GetOpaqueRows() : SOpaqueRows{};
}

Core::C2DSize CImageCatalog::GetImageSize(int index) const
{
    const CImageElement* element = At(index);
    return element ? element->GetImage().GetSize() : Core::C2DSize{};
}

// Returns a reference into the element, valid until the entry is replaced or dropped. The assert
// does nothing in builds with NDEBUG, so the caller has to ensure the entry is filled.
ISharedBitmap& CImageCatalog::GetImage(int index) const
{
    CImageElement* element = At(index);
    assert(element && "GetImage of an empty or invalid catalog entry");
    return element->GetImage();
}

bool CImageCatalog::IsSameImage(int first, int second) const
{
    const CImageElement* a = At(first);
    const CImageElement* b = At(second);
    // Native handles are compared because two shares of one bitmap may be different objects. Two
    // empty entries are not the same image.
    return a && b && a->GetImage().GetHandle() == b->GetImage().GetHandle();
}

// Shrinking destroys the dropped elements and with them their shares. Growing from 3 to 5 adds two
// null entries; the elements kept stay at their addresses.
void CDynamicImageCatalog::SetCount(int count)
{
    m_elements.resize(size_t(count > 0 ? count : 0));
}

} // namespace Morvo::Graphics
