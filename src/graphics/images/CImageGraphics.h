#pragma once

#include "graphics/2d/C2DGraphicsBase.h"
#include "graphics/draw/CBitmap.h"
#include "graphics/images/CImageCatalog.h"

namespace Morvo::Graphics
{

// One image filling the object: unscaled from the top-left corner, tiled,
// or stretched. A stretched image is scaled once into a cache of the
// object's size and then blitted; the cache is redrawn when the size or the
// image changes. Without an image it draws nothing and is transparent.
class CImageGraphics : public C2DGraphicsBase
{
public:
    enum EFillMode
    {
        kNormal = 0,
        kRepeat = 1,
        kStretch = 2,
    };

    explicit CImageGraphics(bool hitTestable);

    // Neither redraws nor resizes: the caller sets the size, often with
    // FitSizeToImage.
    void SetNormalImage(const ISharedBitmap& image, const ISharedBitmap* mask);
    void SetAlphaImage(const ISharedBitmap& image, const ISharedBitmap* mask, int alpha);
    // Unknown modes draw as kNormal.
    void SetFillMode(int mode);
    int GetFillMode() const { return m_fillMode; }
    Core::C2DSize GetImageSize() const { return m_catalog.GetImageSize(0); }
    void FitSizeToImage() { SetSize(GetImageSize()); }

    void Draw(IDrawSurface* surface) override;
    bool HitTest(const Core::C2DPoint& point) const override;
    bool SetOpacity(double opacity) override;
    bool HasTransparency() const override { return m_catalog.IsTransparent(0); }
    // Where Draw at full opacity leaves opaque pixels of the image whatever
    // lies below, on a surface whose LandsPixelOnPixel holds: its opaque
    // rows drawn unscaled; none when tiled or stretched.
    Core::C2DRectangle GetOpaqueArea();

private:
    void DrawRepeated(IDrawSurface* surface);
    void DrawStretched(IDrawSurface* surface);
    // False when no cache of the object's size can be made (an empty or too
    // large size): nothing is drawn then.
    bool UpdateStretchCache();

    CImageCatalog m_catalog{1};
    int m_fillMode = kNormal;
    CDIBBitmap m_stretchCache{{0, 0}, 32};
    Core::C2DSize m_cacheSize;
    bool m_cacheDirty = false;
    double m_opacity = 1.0;
    bool m_hitTestable;
};

} // namespace Morvo::Graphics
