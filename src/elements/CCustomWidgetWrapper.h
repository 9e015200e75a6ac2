#pragma once

#include "graphics/2d/C2DGraphicsBase.h"
#include "gui/lightwidgets/CLightWidget.h"
#include "skin/reader/IAppGuiConnect.h"
#include "skin/reader/ICustomWidget.h"

#include "core/events/IDisconnect.h"

namespace Morvo::AppEngine
{

// The look of a program-defined widget: its graphics part draws on the
// surface's device context; without one the widget is transparent and
// takes no hit.
class CCustomWidgetGraphics : public Graphics::C2DGraphicsBase
{
public:
    explicit CCustomWidgetGraphics(ICustomWidget* delegate) : m_delegate(delegate) {}

    void Draw(Graphics::IDrawSurface* surface) override;
    bool HitTest(const Core::C2DPoint& point) const override;
    bool HasTransparency() const override;
    // The graphics part learns the size first, a negative side as 0.
    void SetSize(const Core::C2DSize& size) override;

private:
    ICustomWidget* m_delegate;
};

// The mouse of a program-defined widget: what its mouse part declines goes
// to the handler behind (the widget's own mouse handling).
class CCustomWidgetMouseHandler : public GUI::CMouseTarget
{
public:
    explicit CCustomWidgetMouseHandler(ICustomWidget* delegate) : m_delegate(delegate) {}

    void OnLeftButtonDown(GUI::IMouseEvent& event) override;
    void OnLeftButtonUp(GUI::IMouseEvent& event) override;
    void OnLeftClick(GUI::IMouseEvent& event) override;
    void OnLeftDoubleClick(GUI::IMouseEvent& event) override;
    void OnRightButtonDown(GUI::IMouseEvent& event) override;
    void OnRightButtonUp(GUI::IMouseEvent& event) override;
    void OnRightClick(GUI::IMouseEvent& event) override;
    void OnRightDoubleClick(GUI::IMouseEvent& event) override;
    void OnMouseEnter(GUI::IMouseEvent& event) override;
    void OnMouseMove(GUI::IMouseEvent& event) override;
    void OnMouseHover(GUI::IMouseEvent& event) override;
    void OnMouseLeave(GUI::IEvent& event) override;
    void OnMouseDrag(GUI::IMouseEvent& event) override;
    void OnMouseWheel(GUI::IMouseWheelEvent& event) override;

private:
    template <class E>
    void Dispatch(bool (ICustomWidgetMouse::*part)(E&), void (GUI::IMouseTarget::*fallback)(E&), E& event);

    ICustomWidget* m_delegate;
};

// The keys of a program-defined widget, falling back like the mouse.
class CCustomWidgetKeyboardHandler : public GUI::CKeyboardTarget
{
public:
    explicit CCustomWidgetKeyboardHandler(ICustomWidget* delegate) : m_delegate(delegate) {}

    void OnKeyDown(GUI::IKeyEvent& event) override;
    void OnKeyUp(GUI::IKeyEvent& event) override;
    bool WantsKey(GUI::IKeyEvent& event) override;
    void OnSetFocus(GUI::IEvent& event) override;
    void OnKillFocus(GUI::IEvent& event) override;

private:
    ICustomWidget* m_delegate;
};

// A light widget that a program-defined widget draws and drives. With
// `owned` the widget is deleted last in the tear-down; else it is borrowed
// and must outlive the wrapper. Handlers set on the wrapper's mouse and
// keyboard targets are what the widget's parts fall back to. GUI thread
// only.
class CCustomWidgetWrapper : public GUI::CLightWidget,
                             public virtual IAppGuiNotifier,
                             public Core::IDisconnect
{
public:
    CCustomWidgetWrapper(ICustomWidget* delegate, bool owned);
    ~CCustomWidgetWrapper() override;

    ICustomWidget* GetDelegate() const { return m_delegate.Get(); }
    Graphics::I2DGraphics* GetContentGraphics() override { return &m_graphics; }
    GUI::CMouseTarget& GetMouseTarget() override { return m_mouseHandler; }
    GUI::CKeyboardTarget& GetKeyboardTarget() override { return m_keyboardHandler; }

    void Invalidate(int x, int y, int width, int height) override;
    void Disconnect() override;

private:
    Core::TOwnership<ICustomWidget> m_delegate;
    CCustomWidgetGraphics m_graphics;
    CCustomWidgetMouseHandler m_mouseHandler;
    CCustomWidgetKeyboardHandler m_keyboardHandler;
};

} // namespace Morvo::AppEngine
