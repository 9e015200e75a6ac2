#pragma once

#include "graphics/draw/OpaqueRows.h"

#include "core/containers/C2DGeometry.h"

#include <memory>
#include <vector>

namespace Morvo::Graphics
{

class CImageElement;
class IDrawSurface;
class ISharedBitmap;

// A numbered table of pictures, each an image with an optional mouse mask.
// An index at or above the count does nothing and gives the neutral answer;
// entries start empty (drawn as nothing, transparent, never hit).
class CImageCatalog
{
public:
    explicit CImageCatalog(int count);
    virtual ~CImageCatalog();
    CImageCatalog(const CImageCatalog&) = delete;
    CImageCatalog& operator=(const CImageCatalog&) = delete;

    // Replace the entry's picture with shares of the image and mask.
    void SetNormalImage(int index, const ISharedBitmap& image, const ISharedBitmap* mask);
    void SetAlphaImage(int index, const ISharedBitmap& image, const ISharedBitmap* mask, int alpha);

    void Draw(int index, IDrawSurface* surface, const Core::C2DPoint& destination, double opacity) const;
    void DrawPart(int index, IDrawSurface* surface, const Core::C2DRectangle& source,
                  const Core::C2DPoint& destination, double opacity) const;
    // With a mask: whether the mask's grey at point - origin lies above the
    // threshold (a fraction of white). Without one: whether the point lies
    // on the image; its alpha is not consulted.
    bool HitTest(int index, const Core::C2DPoint& point, float threshold, const Core::C2DPoint& origin) const;
    bool IsTransparent(int index) const;
    // The entry image's opaque rows as they land drawn at full opacity;
    // none when its pixels do not land as they are.
    SOpaqueRows GetOpaqueRowsAtFullOpacity(int index) const;
    Core::C2DSize GetImageSize(int index) const;
    // The entry must be valid and filled.
    ISharedBitmap& GetImage(int index) const;
    // Whether both entries hold the same native bitmap.
    bool IsSameImage(int first, int second) const;
    int GetCount() const { return int(m_elements.size()); }

protected:
    // The entry's element, or null when it is empty or out of range.
    CImageElement* At(int index) const;
    std::vector<std::unique_ptr<CImageElement>> m_elements;
};

// A catalog whose count changes; new entries are empty.
class CDynamicImageCatalog : public CImageCatalog
{
public:
    CDynamicImageCatalog() : CImageCatalog(0) {}

    // Drops the entries from `count` on; negative counts as 0.
    void SetCount(int count);
};

} // namespace Morvo::Graphics
