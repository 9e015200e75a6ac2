/*
 * Turns left-button and Return events into runs of an action and keeps the pushed look in a shared
 * state object. The mouse handlers and the nested key target work on that one state, then or in
 * between pass the event to their base class. Run brackets the action with the control's capture;
 * it is reached on the press or, through SetPushed, on the release, depending on
 * m_executeOnMouseDown.
 */
#include "controls/widgets/CActionButtonUserControl.h"

#include "controls/controllers/CActionControl.h"
#include "controls/widgets/CPushableWidgetState.h"

#include "gui/widgets/IWidgetBase.h"

namespace Morvo::DataModel::GUIWidgets
{

CActionButtonUserControl::CActionButtonUserControl(GUI::IWidgetBase& widget,
                                                   Controls::CActionControl& control,
                                                   CPushableWidgetState& state)
    : m_widget(widget), m_control(control), m_state(state)
{
}

void CActionButtonUserControl::Run()
{
    // A disabled widget gets no input, but an action may be switched off
    // while its button is held.
    if (!m_control.IsEnabled())
        return;
    m_control.BeginCapture();
    m_control.GetAction()->Execute();
    m_control.EndCapture();
}

void CActionButtonUserControl::SetPushed(bool pushed, bool run)
{
    // An unchanged state ends here, so a second release in a row cannot run the action again.
    if (pushed == m_state.IsPushed())
        return;
    m_state.SetPushed(pushed);
    if (!pushed && run && !m_executeOnMouseDown)
        Run();
}

void CActionButtonUserControl::OnLeftButtonDown(GUI::IMouseEvent& event)
{
    m_state.SetPushed(true);
    CMouseTarget::OnLeftButtonDown(event);
    if (m_executeOnMouseDown)
        Run();
}

void CActionButtonUserControl::OnLeftButtonUp(GUI::IMouseEvent& event)
{
    SetPushed(false, m_widget.IsMouseOver());
    m_pushedWhenLeft = false;
    CMouseTarget::OnLeftButtonUp(event);
}

void CActionButtonUserControl::OnLeftDoubleClick(GUI::IMouseEvent& event)
{
    SetPushed(false, m_widget.IsMouseOver());
    m_pushedWhenLeft = false;
    CMouseTarget::OnLeftButtonUp(event);
    CMouseTarget::OnLeftDoubleClick(event);
}

void CActionButtonUserControl::OnMouseLeave(GUI::IEvent& event)
{
    // Has to be read before the next line clears the state: OnMouseEnter pushes the button again
    // from this flag.
    m_pushedWhenLeft = m_state.IsPushed();
    m_state.SetPushed(false);
    CMouseTarget::OnMouseLeave(event);
}

void CActionButtonUserControl::OnMouseEnter(GUI::IMouseEvent& event)
{
    if (m_pushedWhenLeft != m_state.IsPushed())
        m_state.SetPushed(m_pushedWhenLeft);
    CMouseTarget::OnMouseEnter(event);
}

void CActionButtonUserControl::CKeys::OnKeyDown(GUI::IKeyEvent& event)
{
    // While the button is already pushed, further Return key downs, such as the repeats of a held
    // key, are only passed on, so one hold runs the action at most once.
    if (event.GetKey() == GUI::EKeyKind::Return && !m_owner.m_state.IsPushed())
    {
        m_owner.m_state.SetPushed(true);
        if (m_owner.m_executeOnMouseDown)
            m_owner.Run();
    }
    CKeyboardTarget::OnKeyDown(event);
}

void CActionButtonUserControl::CKeys::OnKeyUp(GUI::IKeyEvent& event)
{
    // A key has no pointer position to test, so its release always asks for a run.
    if (event.GetKey() == GUI::EKeyKind::Return)
        m_owner.SetPushed(false, true);
    CKeyboardTarget::OnKeyUp(event);
}

bool CActionButtonUserControl::CKeys::WantsKey(GUI::IKeyEvent& event)
{
    return event.GetKey() == GUI::EKeyKind::Return || CKeyboardTarget::WantsKey(event);
}

} // namespace Morvo::DataModel::GUIWidgets
