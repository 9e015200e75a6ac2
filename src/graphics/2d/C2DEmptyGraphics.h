#pragma once

#include "graphics/2d/C2DGraphicsBase.h"

namespace Morvo::Graphics
{

// Draws nothing; a placeholder that may still catch the mouse.
class C2DEmptyGraphics : public C2DGraphicsBase
{
public:
    C2DEmptyGraphics(bool transparent, bool hitTestable) : m_transparent(transparent), m_hitTestable(hitTestable)
    {
    }

    void Draw(IDrawSurface*) override {}
    // Inside the size, when hit-testable.
    bool HitTest(const Core::C2DPoint& point) const override
    {
        const Core::C2DSize size = GetSize();
        return m_hitTestable && point.x >= 0 && point.x < size.width && point.y >= 0 && point.y < size.height;
    }
    bool SetOpacity(double) override { return true; }
    bool HasTransparency() const override { return m_transparent; }

private:
    bool m_transparent;
    bool m_hitTestable;
};

} // namespace Morvo::Graphics
