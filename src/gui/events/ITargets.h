#pragma once

#include "core/events/IEvent.h"
#include "core/events/IMouseEvent.h"
#include "core/events/INativeEvent.h"
#include "gui/events/IKeyEvent.h"
#include "gui/events/IWindowEvents.h"

namespace Morvo::GUI
{

// Default processing of a message by the window's previous or default
// procedure; the answer is stored in the event's result.
class IWindowProc
{
public:
    virtual void WindowProc(INativeEvent& event) = 0;
    virtual ~IWindowProc() = default;
};

// Geometry and state notifications of a widget or window.
class IWidgetBaseEventsTarget
{
public:
    virtual void OnSize(ISizeEvent& event) = 0;
    virtual void OnMove(IPositionEvent& event) = 0;
    virtual void OnEnable(IEnableEvent& event) = 0;
    // A further notification; native widgets never send it.
    virtual void OnOtherBaseEvent(IEvent& event) = 0;
    virtual ~IWidgetBaseEventsTarget() = default;
};

class IWidgetEventsTarget : public virtual IWidgetBaseEventsTarget
{
public:
    // False refuses the creation.
    virtual bool OnCreate(IWindowCreateEvent& event) = 0;
    virtual void OnDestroy(IEvent& event) = 0;
    // A further notification; native widgets never send it.
    virtual void OnOtherEvent(IEvent& event) = 0;
};

// Handlers report what they made of a message through the native event's
// result; none of these answers except WantsKey.
class IKeyboardTarget
{
public:
    virtual void OnKeyDown(IKeyEvent& event) = 0;
    virtual void OnKeyUp(IKeyEvent& event) = 0;
    virtual void OnHotKey(IHotKeyEvent& event) = 0;
    // False lets the key go on to the parent window.
    virtual bool WantsKey(IKeyEvent& event) = 0;
    virtual void OnSetFocus(IEvent& event) = 0;
    virtual void OnKillFocus(IEvent& event) = 0;
    virtual ~IKeyboardTarget() = default;
};

class IMouseTarget
{
public:
    virtual void OnLeftButtonDown(IMouseEvent& event) = 0;
    virtual void OnLeftButtonUp(IMouseEvent& event) = 0;
    virtual void OnLeftClick(IMouseEvent& event) = 0;
    virtual void OnLeftDoubleClick(IMouseEvent& event) = 0;
    virtual void OnRightButtonDown(IMouseEvent& event) = 0;
    virtual void OnRightButtonUp(IMouseEvent& event) = 0;
    virtual void OnRightClick(IMouseEvent& event) = 0;
    virtual void OnRightDoubleClick(IMouseEvent& event) = 0;
    virtual void OnMouseEnter(IMouseEvent& event) = 0;
    virtual void OnMouseMove(IMouseEvent& event) = 0;
    virtual void OnMouseHover(IMouseEvent& event) = 0;
    virtual void OnMouseLeave(IEvent& event) = 0;
    virtual void OnMouseDrag(IMouseEvent& event) = 0;
    virtual void OnMouseWheel(IMouseWheelEvent& event) = 0;
    virtual ~IMouseTarget() = default;
};

} // namespace Morvo::GUI
