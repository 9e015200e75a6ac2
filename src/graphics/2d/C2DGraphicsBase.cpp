/*
 * Stores the size of a 2D object and raises its size and repaint events.
 */
#include "graphics/2d/C2DGraphicsBase.h"

#include <algorithm>

namespace Morvo::Graphics
{

void C2DGraphicsBase::SetSize(const Core::C2DSize& size)
{
    if (size == m_size)
        return;
    m_size = Core::C2DSize(std::max(size.width, 0), std::max(size.height, 0));
    // Sent after m_size is stored, so listeners calling GetSize see the new value.
    m_sizeChanged.Notify();
}

bool C2DGraphicsBase::SetOpacity(double)
{
    return false;
}

void C2DGraphicsBase::InvalidateAll()
{
    m_invalidate.Notify(Core::C2DRectangle(0, 0, m_size.width, m_size.height));
}

} // namespace Morvo::Graphics
