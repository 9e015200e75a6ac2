/*
 * Draws a rectangle graphic at a movable position and reports which areas need repainting. The
 * position is kept here and the size in the rectangle, which knows nothing of the offset.
 */
#include "controls/widgets/CGUIXYZoomSelectorGraphics.h"

#include "controls/drawers/GraphicsInvalidation.h"

#include "graphics/draw/IDrawSurface.h"

namespace Morvo::DataModel::GUIWidgets
{

CGUIXYZoomSelectorGraphics::CGUIXYZoomSelectorGraphics()
{
    m_rectangle.GetInvalidateEvent()->AddListener(m_invalidateRelay);
}

CGUIXYZoomSelectorGraphics::~CGUIXYZoomSelectorGraphics()
{
    m_rectangle.GetInvalidateEvent()->RemoveListener(&m_invalidateRelay);
}

void CGUIXYZoomSelectorGraphics::OnRectangleInvalidated(const Core::C2DRectangle& area)
{
    // The outline draws at the selection's position.
    Core::C2DRectangle moved = area;
    // With the selection at (30, 20), an area at (0, 0) is reported at (30, 20).
    moved += Core::C2DVector(m_position.x, m_position.y);
    Graphics::InvalidateNotifierOf(*this).Notify(moved);
}

void CGUIXYZoomSelectorGraphics::SetSelection(const Core::C2DRectangle& selection)
{
    // Taken before the fields change, since GetSelection reads them live and the old outline must
    // be repainted too.
    const Core::C2DRectangle old = GetSelection();
    const Core::C2DPoint position(selection.x, selection.y);
    const Core::C2DSize size(selection.width, selection.height);
    bool changed = false;
    if (!(position == m_position))
    {
        // Set before the size, so that a repaint request raised by the resize is relayed at the
        // new place.
        m_position = position;
        changed = true;
    }
    if (!(size == m_rectangle.GetSize()))
    {
        m_rectangle.SetSize(size);
        changed = true;
    }
    if (!changed)
        return;
    auto& notifier = Graphics::InvalidateNotifierOf(*this);
    notifier.Notify(old);
    notifier.Notify(selection);
}

void CGUIXYZoomSelectorGraphics::Draw(Graphics::IDrawSurface* surface)
{
    // Saving and restoring keeps the translation from reaching whatever is drawn next on the
    // surface.
    surface->SaveState();
    surface->GetTransform()->Translate(m_position.x, m_position.y);
    m_rectangle.Draw(surface);
    surface->RestoreState();
}

} // namespace Morvo::DataModel::GUIWidgets
