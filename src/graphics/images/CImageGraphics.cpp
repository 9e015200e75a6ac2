/*
 * Draws catalog entry 0 in one of three ways picked by the fill mode: cut to the object, repeated,
 * or scaled through a cache. The image setters and a size change mark that cache stale, and the
 * next stretched draw rebuilds it before blitting. Opacity stays out of the cache and is applied
 * at each draw. HitTest and GetOpaqueArea branch on the same mode, so a change to how Draw places
 * pixels has to reach them too.
 */
#include "graphics/images/CImageGraphics.h"

#include "graphics/draw/DrawFunctions.h"
#include "graphics/images/MaskLevel.h"

#include <algorithm>
#include <memory>

namespace Morvo::Graphics
{

CImageGraphics::CImageGraphics(bool hitTestable) : m_hitTestable(hitTestable)
{
    // An empty image fills entry 0, so draws and size queries made before the first setter call
    // have an entry to read.
    m_catalog.SetAlphaImage(0, CDIBBitmap({0, 0}, 32), nullptr, 255);
}

void CImageGraphics::SetNormalImage(const ISharedBitmap& image, const ISharedBitmap* mask)
{
    m_catalog.SetNormalImage(0, image, mask);
    m_cacheDirty = true;
}

void CImageGraphics::SetAlphaImage(const ISharedBitmap& image, const ISharedBitmap* mask, int alpha)
{
    m_catalog.SetAlphaImage(0, image, mask, alpha);
    m_cacheDirty = true;
}

void CImageGraphics::SetFillMode(int mode)
{
    if (mode == m_fillMode)
        return;
    // The cache is not marked stale, as its pixels depend on the image and the size but not on the
    // mode.
    m_fillMode = mode;
    InvalidateAll();
}

bool CImageGraphics::SetOpacity(double opacity)
{
    m_opacity = opacity;
    return true;
}

void CImageGraphics::Draw(IDrawSurface* surface)
{
    switch (m_fillMode)
    {
    case kRepeat:
        DrawRepeated(surface);
        break;
    case kStretch:
        DrawStretched(surface);
        break;
    default:
        m_catalog.DrawPart(0, surface, {{0, 0}, GetSize()}, {0, 0}, m_opacity);
        break;
    }
}

Core::C2DRectangle CImageGraphics::GetOpaqueArea()
{
    if (m_fillMode == kRepeat || m_fillMode == kStretch)
        return {};
    // As Draw paints it: the image's part inside the object, at its corner.
    const Core::C2DSize size = GetSize();
    const Core::C2DSize image = GetImageSize();
    const int width = std::min(size.width, image.width);
    const int height = std::min(size.height, image.height);
    const SOpaqueRows rows = m_catalog.GetOpaqueRowsAtFullOpacity(0);
    // With opaque rows 10 to 50, an image 40 high and an object 30 high, top is 10 and bottom 30,
    // so the area is 20 high. Raising height to at least 0 and using top as the second lower bound
    // keeps low <= high, which std::clamp requires.
    const int top = std::clamp(rows.top, 0, std::max(height, 0));
    const int bottom = std::clamp(rows.bottom, top, std::max(height, 0));
    if (width <= 0 || bottom <= top)
        return {};
    return {0, top, width, bottom - top};
}

void CImageGraphics::DrawRepeated(IDrawSurface* surface)
{
    const Core::C2DSize image = GetImageSize();
    const Core::C2DSize size = GetSize();
    // A zero step would keep the loops below from ending.
    if (image.width <= 0 || image.height <= 0)
        return;
    // The last row and column are cut, never scaled.
    for (int y = 0; y < size.height; y += image.height)
    {
        const int height = std::min(image.height, size.height - y);
        for (int x = 0; x < size.width; x += image.width)
        {
            // An image 40 wide in an object 100 wide gives tiles at 0, 40 and 80, with widths 40,
            // 40 and 20.
            const int width = std::min(image.width, size.width - x);
            m_catalog.DrawPart(0, surface, {0, 0, width, height}, {x, y}, m_opacity);
        }
    }
}

void CImageGraphics::DrawStretched(IDrawSurface* surface)
{
    if (!UpdateStretchCache())
        return;
    const Core::C2DSize size = m_stretchCache.GetSize();
    // The opacity is rounded to a byte: 0.5 becomes 128.
    if (m_catalog.IsTransparent(0) || m_opacity < 1)
        DrawBitmapWithAlpha(surface, m_stretchCache, {0, 0}, {0, 0}, size,
                            uint8_t(int(m_opacity * 255 + 0.5)));
    else
        DrawBitmap(surface, m_stretchCache, {0, 0}, {0, 0}, size);
}

bool CImageGraphics::UpdateStretchCache()
{
    const Core::C2DSize size = GetSize();
    if (size != m_cacheSize)
    {
        m_stretchCache.SetSize(size);
        m_cacheSize = size;
        m_cacheDirty = true;
    }
    if (!m_stretchCache.GetPixels())
        return false;
    if (m_cacheDirty)
    {
        // Cleared first, so a translucent new image does not mix with the
        // one it replaces.
        m_stretchCache.Clear();
        std::unique_ptr<IDrawSurface> target(m_stretchCache.CreateDrawSurface(nullptr));
        if (!target)
            return false;
        const Core::C2DSize image = GetImageSize();
        DrawBitmapScaled(target.get(), m_catalog.GetImage(0), {0, 0, image.width, image.height},
                         {0, 0, size.width, size.height}, kFilterNearest, 1.0);
        target->Flush();
        // Cleared last, so when no draw surface could be made the next draw tries again.
        m_cacheDirty = false;
    }
    return true;
}

bool CImageGraphics::HitTest(const Core::C2DPoint& point) const
{
    if (!m_hitTestable)
        return false;
    switch (m_fillMode)
    {
    case kRepeat:
    {
        const Core::C2DSize image = GetImageSize();
        // Guards the remainders below against division by zero; x = 95 over an image 40 wide tests
        // column 15.
        if (image.width <= 0 || image.height <= 0)
            return false;
        return m_catalog.HitTest(0, {point.x % image.width, point.y % image.height}, kMaskThreshold, {0, 0});
    }
    case kStretch:
        // Every point of a stretched image hits, whatever its mask.
        return true;
    default:
        return m_catalog.HitTest(0, point, kMaskThreshold, {0, 0});
    }
}

} // namespace Morvo::Graphics
