/*
 * Turns drags, clicks and wheel steps into position changes of one control. A drag runs from left
 * press to left release: the press records an anchor and opens the gesture, each move computes the
 * position from that anchor, and the release closes the gesture. m_dragging marks this span, so
 * moves and releases without a drag only pass through to the handler.
 */
#include "controls/widgets/CParamKnobMouseControl.h"

#include "controls/controllers/IParamControl.h"
#include "controls/widgets/CPushableWidgetState.h"
#include "controls/widgets/FineEditPopupOpening.h"

namespace Morvo::DataModel::GUIWidgets
{

namespace
{

bool ShiftHeld(const GUI::IMouseEvent& event)
{
    return event.IsModifierDown(GUI::EModifierKey::Shift);
}

} // namespace

CParamKnobMouseControl::CParamKnobMouseControl(GUI::IMouseTarget* handler, GUI::ILightWidget& widget,
                                               CPushableWidgetState& state, Controls::IParamControl& control)
    : CMouseTarget(handler), m_widget(widget), m_control(control), m_state(state)
{
}

CParamKnobMouseControl::~CParamKnobMouseControl() = default;

// Read after SetFineMode in each handler; a fine factor of 0 or less counts as no scaling, which
// also avoids a division by zero.
double CParamKnobMouseControl::Scale() const
{
    const int factor = m_control.GetFineFactor();
    return m_control.IsFineMode() && factor > 0 ? 1.0 / factor : 1.0;
}

void CParamKnobMouseControl::OnLeftButtonDown(GUI::IMouseEvent& event)
{
    m_control.SetFineMode(ShiftHeld(event));
    if (event.IsModifierDown(GUI::EModifierKey(m_resetKey)))
    {
        // The reset is a complete gesture within the press. m_dragging stays false, so the moves
        // and the release that follow change nothing.
        m_control.BeginCapture();
        m_control.ResetToDefault();
        m_control.EndCapture();
    }
    else
    {
        m_dragging = true;
        // Anchor, last point and fine flag must be set together, as the next move measures from
        // all three.
        m_anchorPosition = m_control.GetPosition();
        m_dragAnchor = m_lastPoint = event.GetPosition();
        m_fineAtLastMove = m_control.IsFineMode();
        m_control.BeginCapture();
        m_state.SetPushed(true);
    }
    CMouseTarget::OnLeftButtonDown(event);
}

void CParamKnobMouseControl::OnMouseDrag(GUI::IMouseEvent& event)
{
    if (m_dragging)
    {
        m_control.SetFineMode(ShiftHeld(event));
        const bool fine = m_control.IsFineMode();
        // A new segment from here, so Shift changes the speed, not the place.
        if (fine != m_fineAtLastMove)
        {
            // Restarts from the last point and the position reached there. With range 60, dragging
            // up 30 pixels from 0.2 gives 0.7; 6 more with Shift and factor 10 add 6 / 10 / 60 =
            // 0.01. Without the new anchor all 36 pixels would be scaled down and the value would
            // jump back.
            m_dragAnchor = m_lastPoint;
            m_anchorPosition = m_control.GetPosition();
        }
        const Core::C2DPoint at = event.GetPosition();
        if (m_pixelRange != 0.0)
        {
            // Screen y grows downwards, so the vertical difference is taken the other way round to
            // make up positive.
            const double delta = m_horizontal ? double(at.x) - m_dragAnchor.x : double(m_dragAnchor.y) - at.y;
            // Adds to the anchor position, not the current one, so small moves are not lost if the
            // control rounds its position.
            m_control.SetPosition(m_anchorPosition + delta * Scale() / m_pixelRange);
        }
        m_lastPoint = at;
        m_fineAtLastMove = fine;
    }
    CMouseTarget::OnMouseDrag(event);
}

void CParamKnobMouseControl::OnLeftButtonUp(GUI::IMouseEvent& event)
{
    m_control.SetFineMode(ShiftHeld(event));
    // Only the drag's own gesture: the release after a double click must
    // not end the one the popup holds open.
    if (m_dragging)
    {
        // Cleared before the calls below, so anything they trigger already sees the drag as over.
        m_dragging = false;
        m_control.EndCapture();
        m_state.SetPushed(false);
    }
    CMouseTarget::OnLeftButtonUp(event);
}

void CParamKnobMouseControl::OnRightButtonDown(GUI::IMouseEvent& event)
{
    // This gesture stays open until the right button is released.
    m_control.BeginCapture();
    m_control.ResetToDefault();
    CMouseTarget::OnRightButtonDown(event);
}

void CParamKnobMouseControl::OnRightButtonUp(GUI::IMouseEvent& event)
{
    m_control.EndCapture();
    CMouseTarget::OnRightButtonUp(event);
}

void CParamKnobMouseControl::OnMouseWheel(GUI::IMouseWheelEvent& event)
{
    const int notches = event.GetWheelSteps();
    if (notches != 0)
    {
        m_control.SetFineMode(event.IsModifierDown(GUI::EModifierKey::Shift));
        const double visible = m_control.GetVisiblePositionsCount();
        // With discrete positions one notch moves one position, so 11 of them give 0.1 and Shift
        // has no effect. A continuous mapping moves one pixel's worth for each notch, scaled by
        // fine mode. A single position leaves the step at 0, and no gesture is opened.
        double step = 0.0;
        if (visible > 1.0)
            step = notches / (visible - 1.0);
        else if (visible <= 0.0 && m_pixelRange != 0.0)
            step = notches / m_pixelRange * Scale();
        if (step != 0.0)
        {
            m_control.BeginCapture();
            m_control.SetPosition(m_control.GetPosition() + step);
            m_control.EndCapture();
        }
        // The wheel has no release event to end fine mode, so it is switched off here.
        m_control.SetFineMode(false);
    }
    CMouseTarget::OnMouseWheel(event);
}

void CParamKnobMouseControl::OnLeftDoubleClick(GUI::IMouseEvent& event)
{
    // The old popup and its window go before the new one exists.
    m_popup.reset();
    m_popup = std::make_unique<CGUISysParamFineEditDialog>(m_control);
    // The popup is shown with the click point, whereas the keyboard control passes none.
    const Core::C2DPoint at = event.GetPosition();
    ShowFineEditPopup(*m_popup, m_widget, &at);
    CMouseTarget::OnLeftDoubleClick(event);
}

} // namespace Morvo::DataModel::GUIWidgets
