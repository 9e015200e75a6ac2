/*
 * Declares a graphic that paints its area in one colour and can be set at construction to catch
 * the mouse or let it through.
 */
#pragma once

#include "graphics/2d/C2DGraphicsBase.h"
#include "graphics/draw/IBitmap.h"

namespace Morvo::Graphics
{

// A filled colour over the whole size.
class CColorDrawer : public C2DGraphicsBase
{
public:
    CColorDrawer(const CRGBColor& color, bool hitTestable) : m_color(color), m_hitTestable(hitTestable) {}

    void Draw(IDrawSurface* surface) override;
    // Gives the same answer for every point, without comparing it with the size.
    bool HitTest(const Core::C2DPoint&) const override { return m_hitTestable; }
    bool SetOpacity(double opacity) override;
    // Opaque even when faded.
    bool HasTransparency() const override { return false; }

    void SetColor(const CRGBColor& color);
    CRGBColor GetColor() const { return m_color; }

private:
    CRGBColor m_color;
    bool m_hitTestable;
    double m_opacity = 1.0;
};
} // namespace Morvo::Graphics
