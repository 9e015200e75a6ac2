/*
 * Ties a cairo surface to a device context; the first release flushes the drawing before it gives
 * up the cairo context, and later ones return null.
 */
#include "graphics/draw/CAdaptedCairoSurface.h"

namespace Morvo::Graphics
{

CAdaptedCairoSurface::CAdaptedCairoSurface(cairo_t* context, ws::DcId dc) : CairoDrawSurface(context), m_dc(dc) {}

CAdaptedCairoSurface::~CAdaptedCairoSurface()
{
    ReleaseDeviceContext();
}

ws::DcId CAdaptedCairoSurface::ReleaseDeviceContext()
{
    if (HoldsContext())
    {
        Flush();
        ReleaseContext();
    }
    const ws::DcId dc = m_dc;
    m_dc = nullptr;
    return dc;
}

} // namespace Morvo::Graphics
