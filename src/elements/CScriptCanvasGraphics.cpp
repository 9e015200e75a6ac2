/*
 * Paints a canvas by running its render command while the given surface is the current one.
 */
#include "elements/CScriptCanvasGraphics.h"

#include "gui/dialogs/CCurrentDrawSurfaceScope.h"

namespace Morvo::AppEngine
{

void CScriptCanvasGraphics::Draw(Graphics::IDrawSurface* surface)
{
    if (!m_render)
        return;
    const GUI::CCurrentDrawSurfaceScope current(surface);
    m_render->Execute();
}

} // namespace Morvo::AppEngine
