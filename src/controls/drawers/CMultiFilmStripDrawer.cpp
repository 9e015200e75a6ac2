/*
 * Shows one frame of a strip by copying a window of the drawer's own size out of the current
 * catalog entry. FrameOffset turns the frame index into the window's origin, and both Draw and
 * HitTest go through it, so painting and hit testing agree on the frame. Frame count and direction
 * must be set before FitSizeToImages, which divides by the count along that direction.
 */
#include "controls/drawers/CMultiFilmStripDrawer.h"

#include "graphics/images/MaskLevel.h"

#include <algorithm>
#include <cstdint>

namespace Morvo::Graphics
{

void CMultiFilmStripDrawer::SetFramesCount(int count)
{
    // A skin may say 0 frames; the offsets and the fitted size divide by it.
    m_framesCount = std::max(count, 1);
}

void CMultiFilmStripDrawer::SetStripIndex(int index)
{
    if (index == m_stripIndex)
        return;
    const int before = m_stripIndex;
    m_stripIndex = index;
    // The new index is stored even when no redraw follows, because offsets, hit tests and
    // transparency read it from then on.
    if (!m_catalog.IsSameImage(before, index))
        InvalidateAll();
}

void CMultiFilmStripDrawer::SetFrame(int index)
{
    if (index == m_frameIndex)
        return;
    // Kept unclamped; FrameOffset limits it on use, so an index beyond the strip takes effect if
    // the frame count grows later.
    m_frameIndex = index;
    InvalidateAll();
}

void CMultiFilmStripDrawer::FitSizeToImages()
{
    Core::C2DSize largest;
    for (int i = 0; i < m_catalog.GetCount(); ++i)
    {
        const Core::C2DSize size = m_catalog.GetImageSize(i);
        largest.width = std::max(largest.width, size.width);
        largest.height = std::max(largest.height, size.height);
    }
    // Divided after taking the maximum: vertical strips of 40x300 and 50x200 with 10 frames give
    // 50x30.
    if (m_vertical)
        largest.height /= m_framesCount;
    else
        largest.width /= m_framesCount;
    SetSize(largest);
}

Core::C2DPoint CMultiFilmStripDrawer::FrameOffset() const
{
    const Core::C2DSize strip = m_catalog.GetImageSize(m_stripIndex);
    // The clamp needs an upper bound of at least 0, which the minimum of one frame guarantees.
    const int64_t frame = std::clamp(m_frameIndex, 0, m_framesCount - 1);
    // 64 bits: a tall strip of many frames overflows the product in 32.
    if (m_vertical)
        return {0, int(int64_t(strip.height) * frame / m_framesCount)};
    // Multiplying before dividing spreads the remainder: 101 pixels in 3 frames start at 0, 33 and
    // 67, where a truncated frame width would give 66 for the last.
    return {int(int64_t(strip.width) * frame / m_framesCount), 0};
}

void CMultiFilmStripDrawer::Draw(IDrawSurface* surface)
{
    const Core::C2DSize size = GetSize();
    if (size.width <= 0 || size.height <= 0)
        return;
    m_catalog.DrawPart(m_stripIndex, surface, {FrameOffset(), size}, {0, 0}, m_opacity);
}

bool CMultiFilmStripDrawer::HitTest(const Core::C2DPoint& point) const
{
    const Core::C2DSize size = GetSize();
    // Checked before the offset is added. With 30-pixel frames, y = 30 in frame 2 would otherwise
    // become 90 and test the next frame.
    if (point.x < 0 || point.y < 0 || point.x >= size.width || point.y >= size.height)
        return false;
    const Core::C2DPoint offset = FrameOffset();
    return m_catalog.HitTest(m_stripIndex, {point.x + offset.x, point.y + offset.y}, kMaskThreshold, {0, 0});
}

bool CMultiFilmStripDrawer::SetOpacity(double opacity)
{
    m_opacity = opacity;
    return true;
}

} // namespace Morvo::Graphics
