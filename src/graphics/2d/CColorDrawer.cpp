/*
 * Fills the object's whole area with one colour at the stored opacity.
 */
#include "graphics/2d/CColorDrawer.h"

#include "graphics/draw/DrawFunctions.h"

namespace Morvo::Graphics
{

void CColorDrawer::Draw(IDrawSurface* surface)
{
    const Core::C2DSize size = GetSize();
    SetSourceColor(surface, m_color, m_opacity);
    FillRectangle(surface, Core::C2DRectangle(0, 0, size.width, size.height));
}

bool CColorDrawer::SetOpacity(double opacity)
{
    // Only stored: unlike SetColor this asks for no repaint, so the value shows at the next Draw.
    m_opacity = opacity;
    return true;
}

void CColorDrawer::SetColor(const CRGBColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    InvalidateAll();
}

} // namespace Morvo::Graphics
