/*
 * Passes mouse and keyboard notifications on to the one handler a target currently borrows. The
 * handler pointer is read afresh at every notification, so SetHandler takes effect from the next
 * one. The event travels by reference, not as a copy, so a result the handler stores in its native
 * event is there for the sender. With no handler the event and its result stay as they came.
 */
#include "gui/events/CForwardingTargets.h"

namespace Morvo::GUI
{

void CMouseTarget::OnLeftButtonDown(IMouseEvent& event)
{
    // m_handler is not read again after the call, so a handler may call SetHandler on this target
    // while it runs.
    if (m_handler)
        m_handler->OnLeftButtonDown(event);
}

void CMouseTarget::OnLeftButtonUp(IMouseEvent& event)
{
    if (m_handler)
        m_handler->OnLeftButtonUp(event);
}

void CMouseTarget::OnLeftClick(IMouseEvent& event)
{
    if (m_handler)
        m_handler->OnLeftClick(event);
}

void CMouseTarget::OnLeftDoubleClick(IMouseEvent& event)
{
    if (m_handler)
        m_handler->OnLeftDoubleClick(event);
}

void CMouseTarget::OnRightButtonDown(IMouseEvent& event)
{
    if (m_handler)
        m_handler->OnRightButtonDown(event);
}

void CMouseTarget::OnRightButtonUp(IMouseEvent& event)
{
    if (m_handler)
        m_handler->OnRightButtonUp(event);
}

void CMouseTarget::OnRightClick(IMouseEvent& event)
{
    if (m_handler)
        m_handler->OnRightClick(event);
}

void CMouseTarget::OnRightDoubleClick(IMouseEvent& event)
{
    if (m_handler)
        m_handler->OnRightDoubleClick(event);
}

void CMouseTarget::OnMouseEnter(IMouseEvent& event)
{
    if (m_handler)
        m_handler->OnMouseEnter(event);
}

void CMouseTarget::OnMouseMove(IMouseEvent& event)
{
    if (m_handler)
        m_handler->OnMouseMove(event);
}

void CMouseTarget::OnMouseHover(IMouseEvent& event)
{
    if (m_handler)
        m_handler->OnMouseHover(event);
}

// The event is a plain IEvent, so the handler gets no position or button state with it.
void CMouseTarget::OnMouseLeave(IEvent& event)
{
    if (m_handler)
        m_handler->OnMouseLeave(event);
}

void CMouseTarget::OnMouseDrag(IMouseEvent& event)
{
    if (m_handler)
        m_handler->OnMouseDrag(event);
}

void CMouseTarget::OnMouseWheel(IMouseWheelEvent& event)
{
    if (m_handler)
        m_handler->OnMouseWheel(event);
}

void CKeyboardTarget::OnKeyDown(IKeyEvent& event)
{
    if (m_handler)
        m_handler->OnKeyDown(event);
}

void CKeyboardTarget::OnKeyUp(IKeyEvent& event)
{
    if (m_handler)
        m_handler->OnKeyUp(event);
}

void CKeyboardTarget::OnHotKey(IHotKeyEvent& event)
{
    if (m_handler)
        m_handler->OnHotKey(event);
}

void CKeyboardTarget::OnSetFocus(IEvent& event)
{
    if (m_handler)
        m_handler->OnSetFocus(event);
}

void CKeyboardTarget::OnKillFocus(IEvent& event)
{
    if (m_handler)
        m_handler->OnKillFocus(event);
}

bool CKeyboardTarget::WantsKey(IKeyEvent& event)
{
    // The null test short-circuits: without a handler the answer is false, which lets the key go
    // on to the parent window.
    return m_handler && m_handler->WantsKey(event);
}

} // namespace Morvo::GUI
