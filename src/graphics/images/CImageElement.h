#pragma once

#include "graphics/draw/OpaqueRows.h"

#include "core/containers/C2DGeometry.h"

namespace Morvo::Graphics
{

class IDrawSurface;
class ISharedBitmap;

// One picture of an image catalog: a share of the image and, optionally, of
// a 1-bit mouse mask; both live as long as their longest holder. The
// image's pixels must not change once it is in a catalog: its opaque rows
// are looked up once and kept.
class CImageElement
{
public:
    // Takes shares of both; the mask may be null.
    CImageElement(const ISharedBitmap& image, const ISharedBitmap* mask);
    virtual ~CImageElement();
    CImageElement(const CImageElement&) = delete;
    CImageElement& operator=(const CImageElement&) = delete;

    // The part of the image inside `source` at `destination`, unscaled.
    virtual void DrawPart(IDrawSurface* surface, const Core::C2DRectangle& source,
                          const Core::C2DPoint& destination, double opacity) = 0;
    virtual void Draw(IDrawSurface* surface, const Core::C2DPoint& destination, double opacity) = 0;
    // Whether what lies below shows through.
    virtual bool IsTransparent() const = 0;

    ISharedBitmap& GetImage() const { return *m_image; }
    ISharedBitmap* GetMask() const { return m_mask; }
    // The opaque rows of the whole image, found once.
    const SOpaqueRows& GetOpaqueRows();
    // Whether drawn at full opacity its opaque pixels land as they are.
    virtual bool KeepsOpaquePixels() const = 0;

protected:
    // The image's opaque rows for a part of that size: found at the first
    // part large enough to copy, none for smaller parts.
    const SOpaqueRows& OpaqueRowsFor(const Core::C2DSize& part);

private:
    ISharedBitmap* m_image;
    ISharedBitmap* m_mask;
    SOpaqueRows m_opaqueRows;
    bool m_opaqueRowsFound = false;
};

// An image declared opaque.
class CNormalImageElement final : public CImageElement
{
public:
    using CImageElement::CImageElement;

    void DrawPart(IDrawSurface* surface, const Core::C2DRectangle& source, const Core::C2DPoint& destination,
                  double opacity) override;
    void Draw(IDrawSurface* surface, const Core::C2DPoint& destination, double opacity) override;
    bool IsTransparent() const override { return false; }
    bool KeepsOpaquePixels() const override { return true; }
};

// An image with its own alpha, or drawn with a constant one (0 to 255).
class CAlphaImageElement final : public CImageElement
{
public:
    CAlphaImageElement(const ISharedBitmap& image, const ISharedBitmap* mask, int alpha);

    void DrawPart(IDrawSurface* surface, const Core::C2DRectangle& source, const Core::C2DPoint& destination,
                  double opacity) override;
    void Draw(IDrawSurface* surface, const Core::C2DPoint& destination, double opacity) override;
    bool IsTransparent() const override { return true; }
    bool KeepsOpaquePixels() const override { return AlphaFor(1.0) >= 255; }

private:
    int AlphaFor(double opacity) const;

    int m_alpha;
};

} // namespace Morvo::Graphics
