/*
 * Draws and hit-tests the catalog entry at the current index, both from the object's top-left
 * corner, so hits match the picture shown. A new index invalidates the object, while a new opacity
 * is only stored for the next Draw.
 */
#include "graphics/images/CMultiImageDrawer.h"

#include "graphics/images/MaskLevel.h"

#include <algorithm>

namespace Morvo::Graphics
{

void CMultiImageDrawer::SetIndex(int index)
{
    if (index == m_index)
        return;
    m_index = index;
    InvalidateAll();
}

Core::C2DSize CMultiImageDrawer::GetMaxImageSize() const
{
    Core::C2DSize largest;
    for (int i = 0; i < m_catalog.GetCount(); ++i)
    {
        const Core::C2DSize size = m_catalog.GetImageSize(i);
        // Width and height grow separately: entries of 30x10 and 20x40 give 30x40, a size no entry
        // has.
        largest.width = std::max(largest.width, size.width);
        largest.height = std::max(largest.height, size.height);
    }
    return largest;
}

void CMultiImageDrawer::Draw(IDrawSurface* surface)
{
    m_catalog.DrawPart(m_index, surface, {{0, 0}, GetSize()}, {0, 0}, m_opacity);
}

bool CMultiImageDrawer::HitTest(const Core::C2DPoint& point) const
{
    return m_catalog.HitTest(m_index, point, kMaskThreshold, {0, 0});
}

bool CMultiImageDrawer::SetOpacity(double opacity)
{
    m_opacity = opacity;
    return true;
}

} // namespace Morvo::Graphics
