/*
 * Turns mouse events into changes of three parameter controls. A left press records the start
 * positions and an anchor point, each drag computes x and y from that anchor rather than from the
 * previous event, and the release ends the captures. The flag m_dragging links these steps, so
 * without a plain left press first a drag moves nothing and a release ends nothing. The right
 * button opens its captures on the press and closes them on the release, while the wheel does both
 * within one event.
 */
#include "controls/widgets/CScratchPadMouseControl.h"

#include "controls/controllers/IParamControl.h"
#include "controls/widgets/FineEditPopupOpening.h"
#include "controls/widgets/ScratchPadSteps.h"

namespace Morvo::DataModel::GUIWidgets
{

namespace
{

bool ShiftHeld(const GUI::IMouseEvent& event)
{
    return event.IsModifierDown(GUI::EModifierKey::Shift);
}

// Multiplier for a drag's distance: in fine mode a factor of 10 makes 20 pixels count as 2. A
// factor of 0 or less means no scaling, which also avoids a division by zero.
double Scale(const Controls::IParamControl& control)
{
    const int factor = control.GetFineFactor();
    return control.IsFineMode() && factor > 0 ? 1.0 / factor : 1.0;
}

} // namespace

CScratchPadMouseControl::CScratchPadMouseControl(GUI::IMouseTarget* handler, GUI::ILightWidget& widget,
                                                 Controls::IParamControl& x, Controls::IParamControl& y,
                                                 Controls::IParamControl& z)
    : CMouseTarget(handler), m_widget(widget), m_x(x), m_y(y), m_z(z)
{
}

CScratchPadMouseControl::~CScratchPadMouseControl() = default;

int CScratchPadMouseControl::GetXPixelRange() const
{
    return RoundedPixelRange(m_xRange);
}

int CScratchPadMouseControl::GetYPixelRange() const
{
    return RoundedPixelRange(m_yRange);
}

int CScratchPadMouseControl::GetZPixelRange() const
{
    return RoundedPixelRange(m_zRange);
}

void CScratchPadMouseControl::SetDragFineMode(bool fine)
{
    m_x.SetFineMode(fine);
    m_y.SetFineMode(fine);
}

void CScratchPadMouseControl::OnLeftButtonDown(GUI::IMouseEvent& event)
{
    if (event.IsModifierDown(GUI::EModifierKey(m_resetKey)))
    {
        // Three passes, so all gestures are open before the first value changes and none closes
        // before the last one has. m_dragging is not set on this path, so dragging on after the
        // reset does not move x and y.
        for (Controls::IParamControl* control : {&m_x, &m_y, &m_z})
            control->BeginCapture();
        for (Controls::IParamControl* control : {&m_x, &m_y, &m_z})
            control->ResetToDefault();
        for (Controls::IParamControl* control : {&m_x, &m_y, &m_z})
            control->EndCapture();
    }
    else
    {
        m_dragging = true;
        m_startX = m_x.GetPosition();
        m_startY = m_y.GetPosition();
        m_anchor = m_lastPoint = event.GetPosition();
        SetDragFineMode(ShiftHeld(event));
        // Remembered so that the first drag event is not mistaken for a change of mode.
        m_fineAtLastMove = m_x.IsFineMode() || m_y.IsFineMode();
        m_x.BeginCapture();
        m_y.BeginCapture();
    }
    CMouseTarget::OnLeftButtonDown(event);
}

void CScratchPadMouseControl::OnMouseDrag(GUI::IMouseEvent& event)
{
    if (m_dragging)
    {
        SetDragFineMode(ShiftHeld(event));
        const bool fine = m_x.IsFineMode() || m_y.IsFineMode();
        // A new segment from here, so Shift changes the speed, not the place.
        if (fine != m_fineAtLastMove)
        {
            // Example with range 40, start 0.5 and fine factor 10: 10 pixels right give 0.75. If
            // Shift goes down now, one more pixel from the old anchor would give 0.5 + 1.1 / 40 =
            // 0.5275, a jump back; from the new one it gives 0.75 + 0.1 / 40 = 0.7525.
            m_anchor = m_lastPoint;
            m_startX = m_x.GetPosition();
            m_startY = m_y.GetPosition();
        }
        // Scaled per axis, because each control has its own fine mode and factor.
        const double kx = fine ? Scale(m_x) : 1.0;
        const double ky = fine ? Scale(m_y) : 1.0;
        const Core::C2DPoint at = event.GetPosition();
        // The anchor stays put: after an overshoot the pointer must come
        // back before the value moves again.
        if (m_xRange != 0.0)
            m_x.SetPosition(m_startX + (double(at.x) - m_anchor.x) * kx / m_xRange);
        // Here y grows downwards, so the difference is taken the other way round: 10 pixels up
        // with range 40 add 0.25. The test keeps a range of 0 from dividing.
        if (m_yRange != 0.0)
            m_y.SetPosition(m_startY + (double(m_anchor.y) - at.y) * ky / m_yRange);
        m_fineAtLastMove = fine;
        m_lastPoint = at;
    }
    CMouseTarget::OnMouseMove(event);
}

void CScratchPadMouseControl::OnLeftButtonUp(GUI::IMouseEvent& event)
{
    // Only the drag's own gesture: the release after a double click must
    // not end the one the popup holds open.
    if (m_dragging)
    {
        m_dragging = false;
        m_x.EndCapture();
        m_y.EndCapture();
    }
    SetDragFineMode(ShiftHeld(event));
    CMouseTarget::OnLeftButtonUp(event);
}

void CScratchPadMouseControl::OnRightButtonDown(GUI::IMouseEvent& event)
{
    for (Controls::IParamControl* control : {&m_x, &m_y, &m_z})
    {
        // Left open until the right button goes up, so OnRightButtonUp must end the capture of
        // each control begun here.
        control->BeginCapture();
        control->ResetToDefault();
    }
    CMouseTarget::OnRightButtonDown(event);
}

void CScratchPadMouseControl::OnRightButtonUp(GUI::IMouseEvent& event)
{
    for (Controls::IParamControl* control : {&m_x, &m_y, &m_z})
        control->EndCapture();
    CMouseTarget::OnRightButtonUp(event);
}

void CScratchPadMouseControl::OnMouseWheel(GUI::IMouseWheelEvent& event)
{
    const int notches = event.GetWheelSteps();
    if (notches != 0)
    {
        m_z.SetFineMode(event.IsModifierDown(GUI::EModifierKey::Shift));
        // The sign of the notches gives the direction: 2 notches at a step size of 0.025 add 0.05,
        // and -2 take it away.
        const double step = notches * ScratchPadStepSize(m_z, m_zRange);
        // Nothing to move opens no gesture.
        if (step != 0.0)
        {
            m_z.BeginCapture();
            m_z.SetPosition(m_z.GetPosition() + step);
            m_z.EndCapture();
        }
        // The wheel has no release event that could clear the mode later, so it ends here.
        m_z.SetFineMode(false);
    }
    CMouseTarget::OnMouseWheel(event);
}

void CScratchPadMouseControl::OnLeftDoubleClick(GUI::IMouseEvent& event)
{
    if (m_fineEdit)
    {
        // The old popup and its window go before the new one exists.
        m_popup.reset();
        m_popup = std::make_unique<CGUISysParamFineEditDialog>(m_z);
        // The popup gets the point of the double click, where the keyboard controller passes the
        // widget's centre.
        const Core::C2DPoint at = event.GetPosition();
        ShowFineEditPopup(*m_popup, m_widget, &at);
    }
    CMouseTarget::OnLeftDoubleClick(event);
}

} // namespace Morvo::DataModel::GUIWidgets
