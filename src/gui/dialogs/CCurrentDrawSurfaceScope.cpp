/*
 * Pairs two registrations for the length of a scope: the current surface and its live mark. A null
 * surface is allowed and makes none current.
 */
#include "gui/dialogs/CCurrentDrawSurfaceScope.h"

#include "gui/dialogs/CurrentDrawSurface.h"
#include "gui/dialogs/LiveDrawSurfaces.h"

namespace Morvo::GUI
{

CCurrentDrawSurfaceScope::CCurrentDrawSurfaceScope(Graphics::IDrawSurface* surface)
    : m_surface(surface), m_previous(SetCurrentDrawSurface(surface))
{
    MarkDrawSurfaceLive(m_surface);
}

CCurrentDrawSurfaceScope::~CCurrentDrawSurfaceScope()
{
    // Each scope removes just its own mark, so a surface marked by an outer scope too stays live.
    if (m_surface)
        MarkDrawSurfaceGone(m_surface);
    SetCurrentDrawSurface(m_previous);
}

} // namespace Morvo::GUI
