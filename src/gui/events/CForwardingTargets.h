#pragma once

#include "gui/events/ITargets.h"

namespace Morvo::GUI
{

// Targets that hand every call to a handler. Handlers are borrowed and
// outlive the target; subclasses override what they handle themselves.

// The handler is required: it receives all seven notifications.
class CWidgetEventsTarget : public virtual IWidgetEventsTarget
{
public:
    explicit CWidgetEventsTarget(IWidgetEventsTarget& handler) : m_handler(handler) {}

    void OnSize(ISizeEvent& event) override { m_handler.OnSize(event); }
    void OnMove(IPositionEvent& event) override { m_handler.OnMove(event); }
    void OnEnable(IEnableEvent& event) override { m_handler.OnEnable(event); }
    void OnOtherBaseEvent(IEvent& event) override { m_handler.OnOtherBaseEvent(event); }
    bool OnCreate(IWindowCreateEvent& event) override { return m_handler.OnCreate(event); }
    void OnDestroy(IEvent& event) override { m_handler.OnDestroy(event); }
    void OnOtherEvent(IEvent& event) override { m_handler.OnOtherEvent(event); }

private:
    IWidgetEventsTarget& m_handler;
};

// Without a handler every call does nothing.
class CMouseTarget : public IMouseTarget
{
public:
    explicit CMouseTarget(IMouseTarget* handler = nullptr) : m_handler(handler) {}

    void SetHandler(IMouseTarget* handler) { m_handler = handler; }
    IMouseTarget* GetHandler() const { return m_handler; }

    void OnLeftButtonDown(IMouseEvent& event) override;
    void OnLeftButtonUp(IMouseEvent& event) override;
    void OnLeftClick(IMouseEvent& event) override;
    void OnLeftDoubleClick(IMouseEvent& event) override;
    void OnRightButtonDown(IMouseEvent& event) override;
    void OnRightButtonUp(IMouseEvent& event) override;
    void OnRightClick(IMouseEvent& event) override;
    void OnRightDoubleClick(IMouseEvent& event) override;
    void OnMouseEnter(IMouseEvent& event) override;
    void OnMouseMove(IMouseEvent& event) override;
    void OnMouseHover(IMouseEvent& event) override;
    void OnMouseLeave(IEvent& event) override;
    void OnMouseDrag(IMouseEvent& event) override;
    void OnMouseWheel(IMouseWheelEvent& event) override;

private:
    IMouseTarget* m_handler;
};

// Without a handler every call does nothing and no key is wanted.
class CKeyboardTarget : public IKeyboardTarget
{
public:
    explicit CKeyboardTarget(IKeyboardTarget* handler = nullptr) : m_handler(handler) {}

    void SetHandler(IKeyboardTarget* handler) { m_handler = handler; }
    IKeyboardTarget* GetHandler() const { return m_handler; }

    void OnKeyDown(IKeyEvent& event) override;
    void OnKeyUp(IKeyEvent& event) override;
    void OnHotKey(IHotKeyEvent& event) override;
    bool WantsKey(IKeyEvent& event) override;
    void OnSetFocus(IEvent& event) override;
    void OnKillFocus(IEvent& event) override;

private:
    IKeyboardTarget* m_handler;
};

} // namespace Morvo::GUI
