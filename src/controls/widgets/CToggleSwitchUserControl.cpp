/*
 * Holds a parameter at position 1 for as long as a press lasts. The mouse and key handlers all go
 * through SetPressed, so they share the m_pressed flag and one capture. m_pressedWhenLeft carries
 * a press from a mouse leave to the next enter.
 */
#include "controls/widgets/CToggleSwitchUserControl.h"

#include "controls/controllers/IParamControl.h"
#include "controls/widgets/CPushableWidgetState.h"

namespace Morvo::DataModel::GUIWidgets
{

namespace
{

// One list serves key down, key up and WantsKey, so a key that can press can also release.
bool IsSwitchKey(GUI::EKeyKind key)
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

} // namespace

CToggleSwitchUserControl::CToggleSwitchUserControl(GUI::ILightWidget& widget,
                                                   Controls::IParamControl& control,
                                                   CPushableWidgetState& state)
    : m_widget(widget), m_control(control), m_state(state)
{
}

void CToggleSwitchUserControl::SetPressed(bool pressed)
{
    // Repeated key downs stop here; otherwise each would begin another capture, and the single
    // release would end only one.
    if (pressed == m_pressed)
        return;
    m_pressed = pressed;
    if (pressed)
    {
        m_control.BeginCapture();
        m_control.SetPosition(1.0);
    }
    else
    {
        // The return to 0 comes before EndCapture so that it belongs to the same gesture as the
        // press.
        m_control.SetPosition(0.0);
        m_control.EndCapture();
    }
    m_state.SetPushed(pressed);
}

void CToggleSwitchUserControl::OnLeftButtonDown(GUI::IMouseEvent& event)
{
    SetPressed(true);
    CMouseTarget::OnLeftButtonDown(event);
}

void CToggleSwitchUserControl::OnLeftButtonUp(GUI::IMouseEvent& event)
{
    SetPressed(false);
    // Without this, the next mouse enter could bring back a press that has already ended.
    m_pressedWhenLeft = false;
    CMouseTarget::OnLeftButtonUp(event);
}

void CToggleSwitchUserControl::OnMouseLeave(GUI::IEvent& event)
{
    // Has to be read before SetPressed(false) clears m_pressed, or OnMouseEnter would have no
    // press to restore.
    m_pressedWhenLeft = m_pressed;
    SetPressed(false);
    CMouseTarget::OnMouseLeave(event);
}

void CToggleSwitchUserControl::OnMouseEnter(GUI::IMouseEvent& event)
{
    SetPressed(m_pressedWhenLeft);
    CMouseTarget::OnMouseEnter(event);
}

void CToggleSwitchUserControl::CKeys::OnKeyDown(GUI::IKeyEvent& event)
{
    if (IsSwitchKey(event.GetKey()))
        m_owner.SetPressed(true);
    CKeyboardTarget::OnKeyDown(event);
}

void CToggleSwitchUserControl::CKeys::OnKeyUp(GUI::IKeyEvent& event)
{
    if (IsSwitchKey(event.GetKey()))
        m_owner.SetPressed(false);
    CKeyboardTarget::OnKeyUp(event);
}

bool CToggleSwitchUserControl::CKeys::WantsKey(GUI::IKeyEvent& event)
{
    return IsSwitchKey(event.GetKey()) || CKeyboardTarget::WantsKey(event);
}

} // namespace Morvo::DataModel::GUIWidgets
