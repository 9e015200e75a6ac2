/*
 * Moves a parameter on by one position per click or key press and resets it on request. The left
 * button and the step keys both go through SetPushed, which opens a capture on the push and closes
 * it on the release, with or without a call of Step in between. Right clicks and Reset hold
 * captures of their own. Each handler does its own work first and then passes the event to the
 * base class.
 */
#include "controls/widgets/CButtonUserControl.h"

#include "controls/controllers/IParamControl.h"
#include "controls/widgets/CPushableWidgetState.h"

#include "gui/widgets/ILightWidget.h"

#include <cmath>

namespace Morvo::DataModel::GUIWidgets
{

namespace
{

bool IsStepKey(GUI::EKeyKind key)
{
    switch (key)
    {
    case GUI::EKeyKind::Return:
    case GUI::EKeyKind::Up:
    case GUI::EKeyKind::Down:
    case GUI::EKeyKind::Left:
    case GUI::EKeyKind::Right:
    case GUI::EKeyKind::PageUp:
    case GUI::EKeyKind::PageDown:
        return true;
    default:
        return false;
    }
}

bool IsResetCharacter(const GUI::IKeyEvent& event)
{
    return event.GetKey() == GUI::EKeyKind::Character && event.GetCharacter() == 'd';
}

} // namespace

CButtonUserControl::CButtonUserControl(GUI::ILightWidget& widget, Controls::IParamControl& control,
                                       CPushableWidgetState& state)
    : m_widget(widget), m_control(control), m_state(state)
{
}

void CButtonUserControl::Step()
{
    // Single precision on purpose: the steps land on the film strip's frames.
    const float visible = std::trunc(float(m_control.GetVisiblePositionsCount()));
    // Written as a negated test so that NaN is refused too. With fewer than two positions there is
    // nowhere to step, and last would be 0 as the divisor below.
    if (!(visible > 1.0f))
        return;
    const float last = visible - 1.0f;
    // Adding 0.5 before truncating finds the nearest position. With 5 positions last is 4: a
    // parameter at 0.5 gives k = 2 and moves to 3 / 4 = 0.75. At 1.0 k equals last, so the step
    // wraps to 0 or, without looping, does nothing.
    const float k = std::trunc(float(m_control.GetPosition()) * last + 0.5f);
    if (last > k)
        m_control.SetPosition((k + 1.0f) / last);
    else if (m_loop)
        m_control.SetPosition(0.0);
}

void CButtonUserControl::SetPushed(bool pushed, bool step)
{
    // Keeps BeginCapture and EndCapture in pairs: a repeated key down or a release after the
    // pointer has left finds the state unchanged and opens or closes nothing.
    if (pushed == m_state.IsPushed())
        return;
    if (pushed)
        m_control.BeginCapture();
    else
    {
        // The step has to come before EndCapture so that the change belongs to the gesture opened
        // by the push.
        if (step)
            Step();
        m_control.EndCapture();
    }
    m_state.SetPushed(pushed);
}

void CButtonUserControl::Reset()
{
    m_control.BeginCapture();
    m_control.ResetToDefault();
    m_control.EndCapture();
}

void CButtonUserControl::Press(GUI::IMouseEvent& event)
{
    m_control.SetFineMode(event.IsModifierDown(GUI::EModifierKey::Shift));
    // A reset leaves the button unpushed, so the release that follows finds no change in SetPushed
    // and does not step.
    if (event.IsModifierDown(GUI::EModifierKey(m_resetKey)))
        Reset();
    else
        SetPushed(true, false);
}

void CButtonUserControl::Release(GUI::IMouseEvent& event)
{
    m_control.SetFineMode(event.IsModifierDown(GUI::EModifierKey::Shift));
    SetPushed(false, m_widget.IsMouseOver());
    m_pushedWhenLeft = false;
}

void CButtonUserControl::OnLeftButtonDown(GUI::IMouseEvent& event)
{
    Press(event);
    CMouseTarget::OnLeftButtonDown(event);
}

void CButtonUserControl::OnLeftButtonUp(GUI::IMouseEvent& event)
{
    Release(event);
    CMouseTarget::OnLeftButtonUp(event);
}

void CButtonUserControl::OnLeftDoubleClick(GUI::IMouseEvent& event)
{
    // The second press of a double click comes only as this event.
    Press(event);
    Release(event);
    CMouseTarget::OnLeftDoubleClick(event);
}

void CButtonUserControl::OnRightButtonDown(GUI::IMouseEvent& event)
{
    // This capture stays open until OnRightButtonUp; the value is already reset on the press.
    m_control.BeginCapture();
    m_control.ResetToDefault();
    CMouseTarget::OnRightButtonDown(event);
}

void CButtonUserControl::OnRightButtonUp(GUI::IMouseEvent& event)
{
    m_control.EndCapture();
    CMouseTarget::OnRightButtonUp(event);
}

void CButtonUserControl::OnMouseLeave(GUI::IEvent& event)
{
    // Saved before the release below, which closes the gesture without a step. OnMouseEnter opens
    // a new one if the button was pushed at this point.
    m_pushedWhenLeft = m_state.IsPushed();
    SetPushed(false, false);
    CMouseTarget::OnMouseLeave(event);
}

void CButtonUserControl::OnMouseEnter(GUI::IMouseEvent& event)
{
    SetPushed(m_pushedWhenLeft, false);
    CMouseTarget::OnMouseEnter(event);
}

void CButtonUserControl::CKeys::OnKeyDown(GUI::IKeyEvent& event)
{
    if (IsResetCharacter(event))
        m_owner.Reset();
    else if (IsStepKey(event.GetKey()))
        m_owner.SetPushed(true, false);
    CKeyboardTarget::OnKeyDown(event);
}

void CButtonUserControl::CKeys::OnKeyUp(GUI::IKeyEvent& event)
{
    if (IsStepKey(event.GetKey()))
        m_owner.SetPushed(false, true);
    CKeyboardTarget::OnKeyUp(event);
}

bool CButtonUserControl::CKeys::WantsKey(GUI::IKeyEvent& event)
{
    return IsResetCharacter(event) || IsStepKey(event.GetKey()) || CKeyboardTarget::WantsKey(event);
}

} // namespace Morvo::DataModel::GUIWidgets
