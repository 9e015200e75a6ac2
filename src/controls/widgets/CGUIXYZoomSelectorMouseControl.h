#pragma once

#include "controls/widgets/CMouseCoordinatesMouseControl.h"

#include "core/containers/C2DGeometry.h"

#include <array>

namespace Morvo::DataModel::GUIWidgets
{

class CGUIXYZoomSelectorGraphics;

// The zoom selector's mouse: besides setting x and y from the pointer, a
// left drag shows a selection, and its release multiplies the x and y zooms
// by the ratio of the area's size to the selection's size and moves the
// offsets so that the selection's centre is the view's centre. A right
// click, or a left click with the reset key, resets zooms and offsets. The
// four zoom and offset parameters are captured from press to release.
// Graphics and controls are borrowed and must outlive it. User-interface
// thread only.
class CGUIXYZoomSelectorMouseControl : public CMouseCoordinatesMouseControl
{
public:
    CGUIXYZoomSelectorMouseControl(GUI::IMouseTarget* handler, CGUIXYZoomSelectorGraphics& graphics,
                                   Controls::IParamControl& x, Controls::IParamControl& y,
                                   Controls::IParamControl& xZoom, Controls::IParamControl& yZoom,
                                   Controls::IParamControl& xOffset, Controls::IParamControl& yOffset);

    // 0 Alt (the default), 1 Shift, 2 Control.
    void SetResetModifierKey(int key) { m_resetKey = key; }
    bool IsSelecting() const { return m_selecting; }

    void OnLeftButtonDown(GUI::IMouseEvent& event) override;
    void OnLeftButtonUp(GUI::IMouseEvent& event) override;
    void OnRightButtonDown(GUI::IMouseEvent& event) override;
    void OnRightButtonUp(GUI::IMouseEvent& event) override;
    void OnMouseDrag(GUI::IMouseEvent& event) override;

private:
    void BeginCaptures();
    void EndCaptures();
    void ResetAll();
    // Sets the zooms and offsets from a release at `at`; the area is at
    // least 2 x 2.
    void ApplySelection(Core::C2DPoint at, const Core::C2DSize& size);

    CGUIXYZoomSelectorGraphics& m_graphics;
    Controls::IParamControl& m_x;
    Controls::IParamControl& m_y;
    // x zoom, y zoom, x offset, y offset.
    std::array<Controls::IParamControl*, 4> m_view;
    Core::C2DPoint m_anchor;
    bool m_selecting = false;
    int m_resetKey = 0;
};

} // namespace Morvo::DataModel::GUIWidgets
