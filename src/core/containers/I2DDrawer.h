#pragma once

#include "core/containers/C2DGeometry.h"

namespace Morvo::Graphics
{

class IDrawSurface;

// Something that paints itself into a draw surface. Declared here rather
// than in graphics because holders below graphics (the data model's action
// icons) keep drawers without linking any drawing code.
class I2DDrawer
{
public:
    // Paints with the object's top-left corner at the surface's origin.
    virtual void Draw(IDrawSurface* surface) = 0;
    // Whether the point, in object coordinates, belongs to the object.
    virtual bool HitTest(const Core::C2DPoint& point) const = 0;
    // An enclosing drawer hands down its opacity; false means the object
    // does not apply it, so the caller must (through a group, say).
    virtual bool SetOpacity(double opacity) = 0;
    virtual ~I2DDrawer() = default;
};

} // namespace Morvo::Graphics
