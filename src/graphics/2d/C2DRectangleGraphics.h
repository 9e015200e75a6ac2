/*
 * Declares an outline graphic that takes its size and events from the base class and adds colour,
 * line style and opacity.
 */
#pragma once

#include "graphics/2d/C2DGraphicsBase.h"
#include "graphics/draw/IBitmap.h"

namespace Morvo::Graphics
{

// A 1-pixel outline on the pixel centres inside the size.
class C2DRectangleGraphics : public C2DGraphicsBase
{
public:
    C2DRectangleGraphics() = default;

    void Draw(IDrawSurface* surface) override;
    // The mouse passes through everywhere, even on the line itself.
    bool HitTest(const Core::C2DPoint&) const override { return false; }
    bool SetOpacity(double opacity) override;
    // The inside is left unpainted, so whatever lies behind shows.
    bool HasTransparency() const override { return true; }

    void SetColor(const CRGBColor& color);
    void SetLineStyle(int lineStyle);

private:
    CRGBColor m_color{255, 255, 255};
    int m_lineStyle = 0;
    double m_opacity = 1.0;
};

} // namespace Morvo::Graphics
