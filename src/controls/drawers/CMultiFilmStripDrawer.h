#pragma once

#include "graphics/2d/C2DGraphicsBase.h"
#include "graphics/images/CImageCatalog.h"

namespace Morvo::Graphics
{

// One frame of a film strip: an image of equal frames stacked top to bottom
// (vertical) or laid left to right. The catalog keeps one strip per state
// of the owner, which fills it, picks the strip and the frame, and then fits
// the size or sets it. The frame is never scaled: the size decides how much
// of the strip shows. User-interface thread only.
class CMultiFilmStripDrawer : public C2DGraphicsBase
{
public:
    CMultiFilmStripDrawer() = default;

    CDynamicImageCatalog& GetCatalog() { return m_catalog; }
    const CDynamicImageCatalog& GetCatalog() const { return m_catalog; }
    // Below 1 counts as 1. Neither redraws nor resizes.
    void SetFramesCount(int count);
    int GetFramesCount() const { return m_framesCount; }
    void SetVertical(bool vertical) { m_vertical = vertical; }
    bool IsVertical() const { return m_vertical; }
    // Redraws only when the two entries do not show the same image.
    void SetStripIndex(int index);
    int GetStripIndex() const { return m_stripIndex; }
    // Redraws when the index changes. An index outside the strip shows the
    // nearest frame.
    void SetFrame(int index);
    int GetFrame() const { return m_frameIndex; }
    // One frame of the largest strip.
    void FitSizeToImages();

    void Draw(IDrawSurface* surface) override;
    // Only inside the shown frame, never on its neighbours.
    bool HitTest(const Core::C2DPoint& point) const override;
    bool SetOpacity(double opacity) override;
    bool HasTransparency() const override { return m_catalog.IsTransparent(m_stripIndex); }

private:
    // Where the shown frame starts in the current strip.
    Core::C2DPoint FrameOffset() const;

    CDynamicImageCatalog m_catalog;
    int m_framesCount = 1;
    bool m_vertical = true;
    int m_stripIndex = 0;
    int m_frameIndex = 0;
    double m_opacity = 1.0;
};

} // namespace Morvo::Graphics
