#pragma once

#include "graphics/2d/C2DGraphicsBase.h"
#include "graphics/2d/C2DRectangleGraphics.h"

#include "core/events/TCommand.h"

namespace Morvo::DataModel::GUIWidgets
{

// The look of the zoom selector: the outline of the selection being
// dragged, nothing when the selection is empty. It answers every hit test,
// so the widget takes the mouse over its whole size. User-interface thread
// only.
class CGUIXYZoomSelectorGraphics : public Graphics::C2DGraphicsBase
{
public:
    CGUIXYZoomSelectorGraphics();
    ~CGUIXYZoomSelectorGraphics() override;

    // Moves and resizes the outline; repaints the old and the new area when
    // either changed.
    void SetSelection(const Core::C2DRectangle& selection);
    Core::C2DRectangle GetSelection() const { return {m_position, m_rectangle.GetSize()}; }
    // The outline's colour and line style.
    Graphics::C2DRectangleGraphics& GetRectangle() { return m_rectangle; }

    void Draw(Graphics::IDrawSurface* surface) override;
    bool HitTest(const Core::C2DPoint&) const override { return true; }
    bool SetOpacity(double opacity) override { return m_rectangle.SetOpacity(opacity); }
    bool HasTransparency() const override { return true; }

private:
    void OnRectangleInvalidated(const Core::C2DRectangle& area);

    Graphics::C2DRectangleGraphics m_rectangle;
    Core::TArgCommand<CGUIXYZoomSelectorGraphics, const Core::C2DRectangle&> m_invalidateRelay{
        this, &CGUIXYZoomSelectorGraphics::OnRectangleInvalidated};
    Core::C2DPoint m_position;
};

} // namespace Morvo::DataModel::GUIWidgets
