/*
 * Turns mouse gestures on the zoom selector into changes of four zoom and offset parameters. A
 * plain left press sets the anchor and begins the captures, drags redraw the selection, and the
 * release hands the final corner to ApplySelection before ending the captures. m_selecting links
 * the three steps: a reset press leaves it false, so the drag and release that follow touch
 * neither the selection nor the captures. The left-button and drag handlers also pass their event
 * to the base class.
 */
#include "controls/widgets/CGUIXYZoomSelectorMouseControl.h"

#include "controls/controllers/IParamControl.h"
#include "controls/widgets/CGUIXYZoomSelectorGraphics.h"

#include <algorithm>

namespace Morvo::DataModel::GUIWidgets
{

namespace
{

// The pixel that shows `position` on an axis of `pixels` pixels.
int PixelOf(double position, int pixels)
{
    // Adding 0.5 before the cast rounds positions from 0 up to the nearest pixel: 0.256 on 101
    // pixels is 26.1, so pixel 26.
    return int(position * (pixels - 1) + 0.5);
}

// A drag may run left or up from the anchor; normalizing lets callers read the left, top, right
// and bottom edges directly.
Core::C2DRectangle Selection(const Core::C2DPoint& anchor, const Core::C2DPoint& at)
{
    Core::C2DRectangle selection(anchor, at);
    selection.Normalize();
    return selection;
}

// Sets the parameter and answers the value it kept.
double SetAndReadBack(Controls::IParamControl& control, double value)
{
    ICaptureParam* param = control.GetWritableParam();
    param->SetValue(value);
    return param->GetValue();
}

} // namespace

CGUIXYZoomSelectorMouseControl::CGUIXYZoomSelectorMouseControl(
    GUI::IMouseTarget* handler, CGUIXYZoomSelectorGraphics& graphics, Controls::IParamControl& x,
    Controls::IParamControl& y, Controls::IParamControl& xZoom, Controls::IParamControl& yZoom,
    Controls::IParamControl& xOffset, Controls::IParamControl& yOffset)
    : CMouseCoordinatesMouseControl(handler, graphics, x, y), m_graphics(graphics), m_x(x),
      m_y(y), m_view{&xZoom, &yZoom, &xOffset, &yOffset}
{
}

void CGUIXYZoomSelectorMouseControl::BeginCaptures()
{
    for (Controls::IParamControl* control : m_view)
        control->BeginCapture();
}

void CGUIXYZoomSelectorMouseControl::EndCaptures()
{
    for (Controls::IParamControl* control : m_view)
        control->EndCapture();
}

void CGUIXYZoomSelectorMouseControl::ResetAll()
{
    for (Controls::IParamControl* control : m_view)
        control->ResetToDefault();
}

void CGUIXYZoomSelectorMouseControl::OnLeftButtonDown(GUI::IMouseEvent& event)
{
    if (event.IsModifierDown(GUI::EModifierKey(m_resetKey)))
    {
        // The reset is complete within the press, so its captures end here and not at the release.
        BeginCaptures();
        ResetAll();
        EndCaptures();
    }
    else
    {
        m_selecting = true;
        m_anchor = event.GetPosition();
        m_graphics.SetSelection(Core::C2DRectangle(m_anchor, m_anchor));
        BeginCaptures();
    }
    CMouseCoordinatesMouseControl::OnLeftButtonDown(event);
}

void CGUIXYZoomSelectorMouseControl::OnMouseDrag(GUI::IMouseEvent& event)
{
    // Unclamped while dragging: only the release keeps to the range.
    if (m_selecting)
        m_graphics.SetSelection(Selection(m_anchor, event.GetPosition()));
    // The base class receives a drag as a plain move.
    CMouseCoordinatesMouseControl::OnMouseMove(event);
}

void CGUIXYZoomSelectorMouseControl::ApplySelection(Core::C2DPoint at, const Core::C2DSize& size)
{
    const int w = size.width;
    const int h = size.height;
    const double zx = m_x.GetZoom();
    const double ox = m_x.GetZoomOffset();
    const double zy = m_y.GetZoom();
    const double oy = m_y.GetZoomOffset();
    // The corner keeps to the pixels that show the range 0 to 1.
    const double a = (zx - 1.0) * ox;
    // The view shows position p at zx * p - a, so 0 - a and zx - a are where 0 and 1 appear. With
    // zoom 2 and offset 0.5 they are -0.5 and 1.5, both outside the view, and nothing is cut.
    at.x = std::max(at.x, PixelOf(0.0 - a, w));
    at.x = std::min(at.x, PixelOf(zx - a, w));
    // Pixel rows grow downwards, so b measures from the top and uses 1 - oy: here 0 - b is where
    // position 1 appears.
    const double b = (1.0 - oy) * (zy - 1.0);
    at.y = std::max(at.y, PixelOf(0.0 - b, h));
    at.y = std::min(at.y, PixelOf(zy - b, h));

    const Core::C2DRectangle selection = Selection(m_anchor, at);
    m_graphics.SetSelection(selection);
    const double left = selection.x;
    const double right = selection.Right();
    const double top = selection.y;
    const double bottom = selection.Bottom();
    // The centre is converted with the old zoom and offset, so this must come before the zooms are
    // set below.
    const double cx = ((left + right) * 0.5 / (w - 1) + (zx - 1.0) * ox) / zx;
    const double cy = ((1.0 - (top + bottom) * 0.5 / (h - 1)) + (zy - 1.0) * oy) / zy;
    // A selection of at most one pixel keeps the zoom, so a click without a drag just asks for a
    // view centred on the clicked point.
    const double rx = selection.width > 1 ? double(w) / selection.width : 1.0;
    const double ry = selection.height > 1 ? double(h) / selection.height : 1.0;

    // A zoom parameter keeps to its range: the offsets follow the zoom it
    // kept.
    const double newZx = SetAndReadBack(*m_view[0], zx * rx);
    const double newZy = SetAndReadBack(*m_view[1], zy * ry);
    if (newZx != 1.0)
        m_view[2]->GetWritableParam()->SetValue((newZx * cx - 0.5) / (newZx - 1.0));
    // Solves (0.5 + (zoom - 1) * offset) / zoom = centre for the offset: zoom 4 and centre 0.25
    // give 0.5 / 3. At zoom 1 the offset has no effect and the division would be by zero, so it is
    // left alone.
    if (newZy != 1.0)
        m_view[3]->GetWritableParam()->SetValue((newZy * cy - 0.5) / (newZy - 1.0));
}

void CGUIXYZoomSelectorMouseControl::OnLeftButtonUp(GUI::IMouseEvent& event)
{
    if (m_selecting)
    {
        m_selecting = false;
        const Core::C2DSize size = m_graphics.GetSize();
        // ApplySelection divides by the width and height less one. The captures below end whether
        // or not it runs.
        if (size.width > 1 && size.height > 1)
            ApplySelection(event.GetPosition(), size);
        EndCaptures();
        m_graphics.SetSelection(Core::C2DRectangle(event.GetPosition(), Core::C2DSize(0, 0)));
    }
    CMouseCoordinatesMouseControl::OnLeftButtonUp(event);
}

void CGUIXYZoomSelectorMouseControl::OnRightButtonDown(GUI::IMouseEvent&)
{
    BeginCaptures();
}

void CGUIXYZoomSelectorMouseControl::OnRightButtonUp(GUI::IMouseEvent&)
{
    // The reset comes before the captures end, so it is part of the captured gesture.
    ResetAll();
    EndCaptures();
}

} // namespace Morvo::DataModel::GUIWidgets
