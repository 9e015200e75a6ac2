#pragma once

#include "graphics/draw/IDrawSurface.h"

namespace Morvo::Graphics
{

// A draw surface over a native device context, for one paint.
class IAdaptedDrawSurface : public virtual IDrawSurface
{
public:
    // Flushes, ends the use of the DC and returns it (null the second
    // time). Afterwards the surface is only destroyed, never drawn on.
    virtual ws::DcId ReleaseDeviceContext() = 0;
};

} // namespace Morvo::Graphics
