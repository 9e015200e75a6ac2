#pragma once

#include "gui/events/ITargets.h"

namespace Morvo::GUI
{

// The default targets of native widgets and windows: they hand messages to
// the window's own procedure, so a native control keeps its standard
// behaviour unless other targets are installed. Each borrows the procedure
// of its widget, which outlives it.

class CNativeWidgetEventsHandler : public virtual IWidgetEventsTarget
{
public:
    explicit CNativeWidgetEventsHandler(IWindowProc& proc) : m_proc(proc) {}

    void OnSize(ISizeEvent& event) override { Forward(event); }
    void OnMove(IPositionEvent& event) override { Forward(event); }
    void OnEnable(IEnableEvent& event) override { Forward(event); }
    void OnOtherBaseEvent(IEvent& event) override { Forward(event); }
    bool OnCreate(IWindowCreateEvent&) override { return true; }
    void OnDestroy(IEvent& event) override { Forward(event); }
    void OnOtherEvent(IEvent&) override {}
    virtual void ForwardEvent(IEvent& event) { Forward(event); }

private:
    void Forward(IEvent& event) { m_proc.WindowProc(event.GetNativeEvent()); }

    IWindowProc& m_proc;
};

// Clicks, enter and drag are the toolkit's own inventions: nothing native
// to pass on.
class CNativeMouseTarget : public IMouseTarget
{
public:
    explicit CNativeMouseTarget(IWindowProc& proc) : m_proc(proc) {}

    void OnLeftButtonDown(IMouseEvent& event) override { Forward(event); }
    void OnLeftButtonUp(IMouseEvent& event) override { Forward(event); }
    void OnLeftClick(IMouseEvent&) override {}
    void OnLeftDoubleClick(IMouseEvent& event) override { Forward(event); }
    void OnRightButtonDown(IMouseEvent& event) override { Forward(event); }
    void OnRightButtonUp(IMouseEvent& event) override { Forward(event); }
    void OnRightClick(IMouseEvent&) override {}
    void OnRightDoubleClick(IMouseEvent& event) override { Forward(event); }
    void OnMouseEnter(IMouseEvent&) override {}
    void OnMouseMove(IMouseEvent& event) override { Forward(event); }
    void OnMouseHover(IMouseEvent& event) override { Forward(event); }
    void OnMouseLeave(IEvent& event) override { Forward(event); }
    void OnMouseDrag(IMouseEvent&) override {}
    void OnMouseWheel(IMouseWheelEvent& event) override { Forward(event); }

private:
    void Forward(IEvent& event) { m_proc.WindowProc(event.GetNativeEvent()); }

    IWindowProc& m_proc;
};

class CNativeKeyboardTarget : public IKeyboardTarget
{
public:
    explicit CNativeKeyboardTarget(IWindowProc& proc) : m_proc(proc) {}

    void OnKeyDown(IKeyEvent& event) override { Forward(event); }
    void OnKeyUp(IKeyEvent& event) override { Forward(event); }
    void OnHotKey(IHotKeyEvent& event) override { Forward(event); }
    // Asks the window for its dialog code and answers from it as a dialog
    // would.
    bool WantsKey(IKeyEvent& event) override;
    void OnSetFocus(IEvent& event) override { Forward(event); }
    void OnKillFocus(IEvent& event) override { Forward(event); }

    // The rule WantsKey applies to a dialog code.
    static bool WantsKeyWithCode(intptr_t dialogCode, EKeyKind key);

private:
    void Forward(IEvent& event) { m_proc.WindowProc(event.GetNativeEvent()); }

    IWindowProc& m_proc;
};

} // namespace Morvo::GUI
