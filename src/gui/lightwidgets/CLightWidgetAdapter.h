#pragma once

#include "gui/events/CForwardingTargets.h"
#include "gui/widgets/CWidget.h"
#include "gui/widgets/ILightWidget.h"

#include "core/containers/TOwnership.h"
#include "core/events/CTranslatedMouseEvent.h"
#include "core/events/TCommand.h"

namespace Morvo::GUI
{

namespace Private
{

// Stands in for the native event of a focus change a program made.
class CDummyEvent final : public virtual IEvent, public INativeEvent
{
public:
    INativeEvent& GetNativeEvent() override { return *this; }
    uint32_t GetMessage() const override { return 0; }
    uintptr_t GetWParam() const override { return 0; }
    intptr_t GetLParam() const override { return 0; }
    ws::WindowId GetWindowHandle() const override { return nullptr; }
    intptr_t GetResult() const override { return 0; }
    void SetResult(intptr_t) override {}
};

} // namespace Private

// The deepest shown light widget at the point (in the widget's
// coordinates) that is enabled, mouse sensitive and hit there; children
// first, top down; a child's rectangle holds its left and top edges, not
// its right and bottom ones.
ILightWidget* FindLightWidgetAt(ILightWidget* widget, const Core::C2DPoint& point);
// The event seen from the widget's place in the window.
Private::CTranslatedMouseEvent MakeTranslatedMouseEvent(ILightWidget* widget, IMouseEvent& event);

// The child window that carries a tree of light widgets: it paints the
// tree through a 24-bit buffer, follows the root's size and enabled state,
// and routes mouse and keyboard input to the widgets.
class CLightWidgetAdapter : public CWidget, public CWidgetEventsTarget
{
public:
    CLightWidgetAdapter(ILightWidget* root, bool owned);
    ~CLightWidgetAdapter() override;

    ILightWidget* GetRootWidget() const { return m_root.Get(); }
    // Drops focus and hover, then the root's children.
    void Clear();

    using CWidget::Create;
    bool Create(IWidget* parent) override;
    Graphics::I2DGraphics* GetDrawer() const override;
    IWidgetEventsTarget& GetEventsTarget() override { return *this; }
    IMouseTarget& GetMouseTarget() override { return m_mouseTarget; }
    IKeyboardTarget& GetKeyboardTarget() override { return m_keyboardTarget; }
    bool HitTestPoint(const Core::C2DPoint& point) const override;
    void SetMouseSensitive(bool sensitive) override;
    void SetCursor(const ICursor* cursor) override;
    // The cursor of the widget under the mouse; none without one.
    const ICursor* GetCursor() const override;

    void OnSize(ISizeEvent& event) override;
    void OnEnable(IEnableEvent& event) override;
    void OnDestroy(IEvent& event) override;

    IInputManager& GetInputManager() { return m_inputManager; }

    // The routing parts, shared with hosts on other window bases.
    class CMouseTarget;

    class CInputManager final : public IInputManager
    {
    public:
        CInputManager(IObject& host, CMouseTarget& mouse) : m_host(host), m_mouse(mouse) {}
        ILightWidget* SetFocusWidget(ILightWidget* widget) override;
        ILightWidget* GetFocusWidget() const override { return m_focus; }
        ILightWidget* SetMouseCapture(ILightWidget* widget) override;
        ILightWidget* GetMouseCapture() const override { return m_capture; }
        bool HasMouseCapture(const ILightWidget* widget) const override { return widget == m_capture; }
        void ForgetWidget(ILightWidget* widget) override;

    private:
        ILightWidget* m_focus = nullptr;
        ILightWidget* m_capture = nullptr;
        bool m_changingNativeFocus = false;
        IObject& m_host;
        CMouseTarget& m_mouse;
    };

    class CMouseTarget final : public IMouseTarget
    {
    public:
        CMouseTarget(ILightWidget* root, IInputManager& manager) : m_root(root), m_manager(manager) {}
        void OnLeftButtonDown(IMouseEvent& event) override;
        void OnLeftButtonUp(IMouseEvent& event) override;
        void OnLeftClick(IMouseEvent&) override {}
        void OnLeftDoubleClick(IMouseEvent& event) override;
        void OnRightButtonDown(IMouseEvent& event) override;
        void OnRightButtonUp(IMouseEvent& event) override;
        void OnRightClick(IMouseEvent&) override {}
        void OnRightDoubleClick(IMouseEvent& event) override;
        void OnMouseEnter(IMouseEvent& event) override;
        void OnMouseMove(IMouseEvent& event) override;
        void OnMouseHover(IMouseEvent& event) override;
        void OnMouseLeave(IEvent& event) override;
        void OnMouseDrag(IMouseEvent& event) override;
        void OnMouseWheel(IMouseWheelEvent& event) override;

        ILightWidget* m_root;
        ILightWidget* m_hover = nullptr;

    private:
        ILightWidget* Target(const IMouseEvent& event) const;
        ILightWidget* Under(const IMouseEvent& event) const;
        void Press(IMouseEvent& event, void (IMouseTarget::*call)(IMouseEvent&));
        void Release(IMouseEvent& event, void (IMouseTarget::*up)(IMouseEvent&),
                     void (IMouseTarget::*click)(IMouseEvent&));

        IInputManager& m_manager;
    };

    class CKeyboardTarget final : public IKeyboardTarget
    {
    public:
        explicit CKeyboardTarget(IInputManager& manager) : m_manager(manager) {}
        void OnKeyDown(IKeyEvent& event) override;
        void OnKeyUp(IKeyEvent& event) override;
        void OnHotKey(IHotKeyEvent& event) override;
        bool WantsKey(IKeyEvent& event) override;
        void OnSetFocus(IEvent& event) override;
        void OnKillFocus(IEvent& event) override;

    private:
        IInputManager& m_manager;
    };

private:
    void OnRootContentSizeChanged();
    void OnRootEnabledChanged();

    Core::TOwnership<ILightWidget> m_root;
    CMouseTarget m_mouseTarget;
    CInputManager m_inputManager{*this, m_mouseTarget};
    CKeyboardTarget m_keyboardTarget{m_inputManager};
    Core::TCommand<CLightWidgetAdapter> m_rootSizeCommand{this,
                                                          &CLightWidgetAdapter::OnRootContentSizeChanged};
    Core::TCommand<CLightWidgetAdapter> m_rootEnabledCommand{this,
                                                             &CLightWidgetAdapter::OnRootEnabledChanged};
};

} // namespace Morvo::GUI
