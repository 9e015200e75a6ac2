#pragma once

#include "gui/events/ITargets.h"
#include "gui/widgets/IObject.h"
#include "gui/widgets/ISystemObject.h"
#include "gui/widgets/IWindow.h"
#include "gui/windows/CDefaultButtonManager.h"

#include "core/containers/TOwnership.h"
#include "core/events/CEventProvider.h"
#include "core/events/TArgEventProvider.h"
#include "core/events/TCommand.h"

#include <atomic>

namespace Morvo::GUI
{

// The state of a top-level window that outlives its native window (title,
// geometry, flags, opacity, content) and its change events. Without a
// native window the setters only fill these caches, which creation applies.
class CWindowRoot : public virtual IWindow,
                    public virtual IObject,
                    public virtual Core::IEnable,
                    public virtual Core::IConstEnable,
                    public virtual Core::I2DSize,
                    public virtual Core::IConst2DSize,
                    public virtual ISystemObject,
                    public virtual IWindowProc
{
public:
    CWindowRoot() = default;
    CWindowRoot(const CWindowRoot&) = delete;
    CWindowRoot& operator=(const CWindowRoot&) = delete;
    // Unregisters the default buttons, then fires the object-released event.
    ~CWindowRoot() override;

    // The window hides on a close request instead of going.
    virtual void SetHideOnClose(bool hide) { m_hideOnClose = hide; }
    virtual Core::IEventProvider& GetObjectReleasedEvent() { return m_objectReleased; }

    ws::WindowId GetHandle() const override { return m_window; }
    void SetTopMost() override;
    Core::IEventProvider& GetUserClosedEvent() override { return m_userClosed; }
    Core::IEventProvider& GetPositionChangedEvent() override { return m_positionChanged; }
    void SetTitle(const char* title) override;
    Core::CCharString GetTitle() override;
    IWidget* GetContent() const override { return m_content.Get(); }
    void SetContent(IWidget* widget, int ownership) override;
    CDefaultButtonManager& GetDefaultButtonManager() override { return m_defaultButtons; }
    void SetCloseOnEscape(bool close) override { m_closeOnEscape = close; }
    void SetOwnerHandle(ws::WindowId owner) override;

    ws::WindowId GetParentWindowHandle() const override;
    bool IsVisible() const override { return m_visible; }
    bool IsShown() const override;
    Core::IEventProvider& GetVisibleChangedEvent() override { return m_visibleChanged; }
    void SetPosition(const Core::C2DPoint& position) override;
    void MoveBy(const Core::C2DVector& offset) override;
    Core::C2DPoint GetPosition() const override;
    void BringToFront() override;
    bool IsTransparent() const override;
    void SetFocus(bool focus) override;
    bool HasFocus() const override;
    Core::IEventProvider& GetFocusChangedEvent() override { return m_focusChanged; }
    // Clamped to 0 to 1; NaN is ignored.
    void SetOpacity(double opacity) override;
    double GetOpacity() const override { return m_opacity; }
    Core::IEventProvider& GetOpacityChangedEvent() override { return m_opacityChanged; }
    Core::TIArgEventProvider<IEvent&>& GetEventProvider() override { return m_events; }

    bool IsEnabled() const override { return m_enabled; }
    Core::IEventProvider& GetEnabledChangedEvent() override { return m_enabledChanged; }
    // Before creation the raw cached size, CW_USEDEFAULT included.
    Core::C2DSize GetSize() const override;
    Core::IEventProvider* GetSizeChangedEvent() const override { return &m_sizeChanged; }
    void SetSize(const Core::C2DSize& size) override;

    void Destroy() override;
    Core::IEventProvider& GetDestroyedEvent() override { return m_destroyed; }
    bool IsCreated() const override { return m_window != nullptr; }
    Core::C2DSize GetClientSize() const override;
    Core::C2DRectangle GetClientArea() const override;

    void WindowProc(INativeEvent& event) override;

protected:
    // The window's client area takes the content's size.
    void ResizeToContent();
    void RemoveContentListener();
    // The window procedure default processing hands messages to.
    virtual ws::WindowProc PreviousProc() const { return nullptr; }

    ws::WindowId m_window = nullptr;
    Core::CEventProvider m_objectReleased;
    Core::CEventProvider m_destroyed;
    mutable Core::CEventProvider m_sizeChanged;
    Core::CEventProvider m_focusChanged;
    Core::CEventProvider m_opacityChanged;
    Core::CEventProvider m_enabledChanged;
    Core::CEventProvider m_visibleChanged;
    Core::CEventProvider m_userClosed;
    Core::CEventProvider m_positionChanged;
    Core::TArgEventProvider<IEvent&> m_events;
    Core::CCharString m_title;
    // Written on other threads too: the flag reads back at once.
    std::atomic<bool> m_enabled{true};
    mutable Core::C2DSize m_size;
    std::atomic<bool> m_visible{true};
    mutable Core::C2DPoint m_position;
    float m_opacity = 1.0f;
    Core::TOwnership<IWidget> m_content{nullptr, false};
    Core::TCommand<CWindowRoot> m_resizeToContent{this, &CWindowRoot::ResizeToContent};
    bool m_contentListener = false;
    CDefaultButtonManager m_defaultButtons;
    bool m_closeOnEscape = false;
    bool m_userClosedFlag = false;
    bool m_hideOnClose = false;
};

} // namespace Morvo::GUI
