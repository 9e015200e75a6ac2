/*
 * Strokes a rectangle's outline in a stored colour, line style and opacity, and asks for a repaint
 * when the colour or style really changes.
 */
#include "graphics/2d/C2DRectangleGraphics.h"

#include "graphics/draw/DrawFunctions.h"

namespace Morvo::Graphics
{

void C2DRectangleGraphics::Draw(IDrawSurface* surface)
{
    const Core::C2DSize size = GetSize();
    // Only a size with both sides 0 is skipped; 10 by 0 is still stroked.
    if (size.width == 0 && size.height == 0)
        return;
    SetSourceColor(surface, m_color, m_opacity);
    ApplyStrokeStyle(surface, m_lineStyle);
    surface->GetSettings()->SetLineWidth(1.0);
    StrokeRectangle(surface, Core::C2DRectangle(0, 0, size.width, size.height));
}

bool C2DRectangleGraphics::SetOpacity(double opacity)
{
    m_opacity = opacity;
    return true;
}

void C2DRectangleGraphics::SetColor(const CRGBColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    InvalidateAll();
}

void C2DRectangleGraphics::SetLineStyle(int lineStyle)
{
    if (lineStyle == m_lineStyle)
        return;
    m_lineStyle = lineStyle;
    InvalidateAll();
}

} // namespace Morvo::Graphics
