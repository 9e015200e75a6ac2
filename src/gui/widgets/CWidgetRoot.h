/*
 * Implements the parts of the widget interfaces that need no more than a window handle or a stored
 * value, and leaves the rest to derived classes. Flag and event getters hand out members directly,
 * while position, focus and parent are asked of the window. Of the event providers, this class
 * itself fires only the object-released one; the others are notified by whoever changes the value.
 * The protected members are therefore state shared with derived classes, which must keep them in
 * step with the window.
 */
#pragma once

#include "gui/events/ITargets.h"
#include "gui/widgets/IWidget.h"

#include "core/events/CEventProvider.h"
#include "core/events/TArgEventProvider.h"

#include <atomic>
#include <memory>

namespace Morvo::GUI
{

// The state of a native widget that outlives its window (position, size,
// flags, opacity, cursor) and its change events. Window-bound work is the
// widget base's.
class CWidgetRoot : public virtual Core::IConstEnable,
                    public virtual Core::IEnable,
                    public virtual Core::IConst2DSize,
                    public virtual Core::I2DSize,
                    public virtual IObject,
                    public virtual IWidgetBase,
                    public virtual ISystemObject,
                    public virtual IWidget,
                    public virtual IWindowProc
{
public:
    CWidgetRoot() = default;
    // An object stands for one window, so a copy would share its handle.
    CWidgetRoot(const CWidgetRoot&) = delete;
    CWidgetRoot& operator=(const CWidgetRoot&) = delete;
    // Fires the object-released event first.
    ~CWidgetRoot() override;

    // Fired when the object is torn down.
    virtual Core::IEventProvider& GetObjectReleasedEvent() { return m_objectReleased; }

    bool IsEnabled() const override { return m_enabled; }
    Core::IEventProvider& GetEnabledChangedEvent() override { return m_enabledChanged; }
    // A const getter that hands out a provider callers may change, which is why m_sizeChanged is
    // mutable.
    Core::IEventProvider* GetSizeChangedEvent() const override { return &m_sizeChanged; }
    void SetSize(const Core::C2DSize& size) override;

    ws::WindowId GetParentWindowHandle() const override;
    // The widget's own flag only. Under a hidden parent this can be true while IsShown is false.
    bool IsVisible() const override { return m_visible; }
    bool IsShown() const override;
    Core::IEventProvider& GetVisibleChangedEvent() override { return m_visibleChanged; }
    void SetPosition(const Core::C2DPoint& position) override;
    void MoveBy(const Core::C2DVector& offset) override;
    Core::C2DPoint GetPosition() const override;
    void BringToFront() override;
    // Opaque unless overridden. A child window that answers true has its parent and lower siblings
    // drawn first by CWidget::DrawWithBackground.
    bool IsTransparent() const override { return false; }
    void SetFocus(bool focus) override;
    bool HasFocus() const override;
    Core::IEventProvider& GetFocusChangedEvent() override { return m_focusChanged; }
    double GetOpacity() const override { return m_opacity; }
    Core::IEventProvider& GetOpacityChangedEvent() override { return m_opacityChanged; }
    Core::TIArgEventProvider<IEvent&>& GetEventProvider() override { return m_events; }

    void SetAutoFocus(bool autoFocus) override { m_autoFocus = autoFocus; }
    bool IsAutoFocus() const override { return m_autoFocus; }
    bool IsMouseOver() const override { return m_mouseOver; }
    bool HitTest(const Core::C2DPoint& point) const override;
    Core::TIArgEventProvider<const Core::C2DPoint&>& GetMouseHoverEvent() override { return m_mouseHover; }
    Core::IEventProvider& GetMouseOverChangedEvent() override { return m_mouseOverChanged; }
    void SetMouseSensitive(bool sensitive) override { m_mouseSensitive = sensitive; }
    bool IsMouseSensitive() const override { return m_mouseSensitive; }
    void InvalidateAll() override;
    void SetCursor(const ICursor* cursor) override;
    const ICursor* GetCursor() const override { return m_cursor.get(); }
    Core::C2DPoint GetWindowPosition() const override { return GetPositionInParent(); }
    Core::IEventProvider& GetPositionChangedEvent() override { return m_positionChanged; }

    void Destroy() override;
    Core::IEventProvider& GetDestroyedEvent() override { return m_destroyed; }
    // The handle is the whole test, so this turns false as soon as Destroy or the destructor
    // clears it.
    bool IsCreated() const override { return m_window != nullptr; }
    Core::C2DRectangle GetClientArea() const override;

    ws::WindowId GetHandle() const override { return m_window; }
    IWidget* GetParent() const override;
    void SetParent(IWidget* parent) override;
    Containers::IConstIterator<IWidget>* CreateChildIterator() override;
    void MoveBefore(IWidget* other) override;
    Core::C2DPoint GetPositionInParent() const override;
    Core::C2DPoint GetScreenPosition() const override;

protected:
    // The stored size with CW_USEDEFAULT read as 0.
    Core::C2DSize StoredSize() const;

    // Null before creation and after Destroy. Methods here test it before using it or pass it on
    // as it is.
    ws::WindowId m_window = nullptr;
    // An owned clone of what SetCursor was given, so the caller's cursor may go away.
    std::unique_ptr<ICursor> m_cursor;
    Core::CEventProvider m_mouseOverChanged;
    bool m_mouseOver = false;
    Core::CEventProvider m_objectReleased;
    Core::CEventProvider m_destroyed;
    mutable Core::CEventProvider m_sizeChanged;
    Core::CEventProvider m_focusChanged;
    Core::TArgEventProvider<const Core::C2DPoint&> m_mouseHover;
    Core::TArgEventProvider<IEvent&> m_events;
    Core::CEventProvider m_opacityChanged;
    Core::CEventProvider m_enabledChanged;
    Core::CEventProvider m_visibleChanged;
    Core::CEventProvider m_positionChanged;
    // Has no getter here: GetParentWindowChangedEvent is left to a derived class.
    Core::CEventProvider m_parentWindowChanged;
    // Written on other threads too: the flag reads back at once.
    std::atomic<bool> m_enabled{true};
    // May hold CW_USEDEFAULT on either side; StoredSize gives it as plain numbers.
    mutable Core::C2DSize m_size;
    // Atomic, so a read on one thread is well defined while another writes.
    std::atomic<bool> m_visible{true};
    // The last known position. GetPosition is const yet refreshes it from the window, hence
    // mutable.
    mutable Core::C2DPoint m_position;
    // Held as a float but answered as a double: 0.1 reads back as about 0.1000000015, so compare
    // with a tolerance.
    float m_opacity = 1.0f;
    bool m_mouseSensitive = true;
    bool m_autoFocus = false;
};

} // namespace Morvo::GUI
