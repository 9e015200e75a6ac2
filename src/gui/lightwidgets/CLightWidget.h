/*
 * Declares the base for widgets that have no window of their own. Three nested helpers hold a
 * reference back to the widget: one presents it and its subtree as a single graphics, and the
 * other two receive the mouse and keyboard events routed to it. Changes in the content graphics
 * come back through two command objects, one for redraw rectangles and one for size. Parent, host
 * and input manager are raw pointers, and the manager in turn keeps raw pointers to widgets, so a
 * subtree must be forgotten there before its widgets go.
 */
#pragma once

#include "gui/events/CForwardingTargets.h"
#include "gui/widgets/ICursor.h"
#include "gui/widgets/ILightWidget.h"

#include "core/containers/I2DGraphics.h"
#include "core/containers/TOwnership.h"
#include "core/events/CEventProvider.h"
#include "core/events/TArgEventProvider.h"
#include "core/events/TCommand.h"
#include "core/events/TValue.h"

#include <list>
#include <memory>
#include <vector>

namespace Morvo::Graphics
{
// Stays incomplete here because it is held through a unique_ptr. Whatever destroys that pointer
// needs the full type, so ~CRecursiveGraphics has to be defined where the bitmap's own header is
// included.
class CDIBBitmap;
}

namespace Morvo::GUI
{

// A windowless widget: a node of a tree that draws into the window of the
// native widget hosting it. Its look and size are its content graphics,
// which the subclass supplies (connect it last in the constructor,
// disconnect it first in the tear-down); the widget draws its children on
// top through its recursive graphics and sends redraw requests up the
// tree, cut by the opaque siblings above.
class CLightWidget : public virtual ILightWidget
{
public:
    CLightWidget();
    // Forgets the subtree in the input manager, then destroys owned
    // children.
    ~CLightWidget() override;
    // The nested targets, the recursive graphics and the commands are bound to the address of this
    // widget. Copies of them would go on serving the original.
    CLightWidget(const CLightWidget&) = delete;
    CLightWidget& operator=(const CLightWidget&) = delete;

    // ILightWidget
    IWidget* GetHost() const override;
    IInputManager* GetInputManager() const override;
    void SetParent(ILightWidget* parent, bool owned) override;
    // Host and manager are borrowed. The adapter passes itself and its own input manager here when
    // it takes a root.
    void SetHost(IWidget* host, IInputManager* manager) override;
    Core::IEventProvider& GetParentWindowChangedEvent() override { return m_parentWindowChanged; }
    void NotifyParentWindowChanged() override;
    void NotifyPositionChanged() override;
    ILightWidget* GetParent() const override { return m_parent; }
    void AddChild(ILightWidget* child, bool owned) override;
    bool RemoveChild(ILightWidget* child) override;
    // Forgets each child's subtree and detaches non-owned children; owned
    // ones are destroyed.
    void RemoveAllChildren() override;
    // The caller owns the iterator and must delete it. Hit testing runs it from Last() backwards,
    // so the later of two overlapping children is asked first.
    Containers::I2WaysIterator<ILightWidget>* CreateChildIterator() override;
    const Graphics::I2DGraphics* GetConstContentGraphics() const override;
    // Returns the address of a member, the same one as GetDrawer: it lives as long as the widget
    // and must not be deleted.
    Graphics::I2DGraphics* GetGraphics() override { return &m_recursiveGraphics; }
    Graphics::I2DGraphics* GetDrawer() override { return &m_recursiveGraphics; }
    IKeyboardTarget& GetLightKeyboardTarget() override { return m_lightKeyboardTarget; }
    IMouseTarget& GetLightMouseTarget() override { return m_lightMouseTarget; }
    const Core::TIConstValue<EWidgetState>& GetState() const override { return m_state; }
    void SetBuffered(bool buffered) override;
    bool IsBuffered() const override { return m_recursiveGraphics.m_buffered; }

    // IObject
    ws::WindowId GetParentWindowHandle() const override;
    void SetVisible(bool visible) override;
    bool IsVisible() const override { return m_visible; }
    bool IsShown() const override;
    Core::IEventProvider& GetVisibleChangedEvent() override { return m_visibleChanged; }
    void SetPosition(const Core::C2DPoint& position) override;
    void MoveBy(const Core::C2DVector& offset) override;
    Core::C2DPoint GetPosition() const override { return m_position; }
    void BringToFront() override;
    bool IsTransparent() const override;
    void SetFocus(bool focus) override;
    bool HasFocus() const override;
    Core::IEventProvider& GetFocusChangedEvent() override { return m_focusChanged; }
    // Stored unclamped; NaN is ignored.
    void SetOpacity(double opacity) override;
    // The value is kept as a float, so it may come back slightly changed: 0.1 is read back as
    // about 0.1000000015. Compare with a tolerance.
    double GetOpacity() const override { return m_opacity; }
    Core::IEventProvider& GetOpacityChangedEvent() override { return m_opacityChanged; }
    Core::TIArgEventProvider<IEvent&>& GetEventProvider() override { return m_events; }

    // IWidgetBase
    void SetAutoFocus(bool autoFocus) override;
    bool IsAutoFocus() const override { return m_lightMouseTarget.m_autoFocus; }
    bool IsMouseOver() const override { return m_lightMouseTarget.m_mouseOver; }
    bool HitTest(const Core::C2DPoint& point) const override;
    Core::TIArgEventProvider<const Core::C2DPoint&>& GetMouseHoverEvent() override { return m_mouseHover; }
    Core::IEventProvider& GetMouseOverChangedEvent() override { return m_mouseOverChanged; }
    // Sets the flag and nothing else: no event is fired and the current hover stays. Hit testing
    // asks the children before it looks at this flag, so an insensitive container still lets the
    // mouse reach them.
    void SetMouseSensitive(bool sensitive) override { m_mouseSensitive = sensitive; }
    bool IsMouseSensitive() const override { return m_mouseSensitive; }
    void Invalidate(const Core::C2DRectangle& rectangle) override;
    void InvalidateAll() override;
    void SetCursor(const ICursor* cursor) override;
    // Null while no cursor is set. The widget keeps ownership of the returned object.
    const ICursor* GetCursor() const override { return m_cursor.get(); }
    // Its own position and those of its ancestors below the root.
    Core::C2DPoint GetWindowPosition() const override;
    Core::IEventProvider& GetPositionChangedEvent() override { return m_positionChanged; }

    void SetEnabled(bool enabled) override;
    bool IsEnabled() const override { return m_enabled; }
    Core::IEventProvider& GetEnabledChangedEvent() override { return m_enabledChanged; }
    void SetSize(const Core::C2DSize& size) override;
    Core::C2DSize GetSize() const override;
    Core::IEventProvider* GetSizeChangedEvent() const override { return &m_sizeChanged; }

    virtual Core::C2DPoint GetScreenPosition() const;
    virtual Core::IEventProvider& GetInvalidatedEvent() { return m_invalidated; }
    virtual Core::TIArgEventProvider<const Core::C2DRectangle&>& GetInvalidatedRectEvent()
    {
        return m_invalidatedRect;
    }
    // Not the target that the adapter calls: routed input arrives at GetLightKeyboardTarget and
    // GetLightMouseTarget.
    virtual CKeyboardTarget& GetKeyboardTarget() { return m_keyboardTarget; }
    virtual CMouseTarget& GetMouseTarget() { return m_mouseTarget; }
    // Fired first in the tear-down.
    virtual Core::IEventProvider& GetObjectReleasedEvent() { return m_objectReleased; }

    // Where, in its own coordinates, its content drawn at full opacity
    // leaves opaque pixels of its own, pixel on pixel wherever the surface
    // paints that way; none unless a kind of widget knows.
    virtual Core::C2DRectangle GetOpaqueContentArea() { return {}; }

    // The content comes from the subclass, and a virtual call made in this class's constructor or
    // destructor cannot reach a subclass override. The subclass therefore has to make this pair of
    // calls itself, while it is fully alive.
    void ConnectContentGraphics();
    void DisconnectContentGraphics();
    void UpdateState();

private:
    // Lets a whole subtree pass as one I2DGraphics: the adapter hands the root's drawer to its
    // native window and needs no knowledge of the tree.
    class CRecursiveGraphics final : public Graphics::I2DGraphics
    {
    public:
        explicit CRecursiveGraphics(CLightWidget& owner);
        // Out of line because m_offscreen points to a type that is incomplete in this header.
        ~CRecursiveGraphics() override;

        void Draw(Graphics::IDrawSurface* surface) override;
        bool HitTest(const Core::C2DPoint& point) const override;
        bool SetOpacity(double opacity) override;
        Core::C2DSize GetSize() const override;
        Core::IEventProvider* GetSizeChangedEvent() const override;
        void SetSize(const Core::C2DSize& size) override;
        Core::TIArgEventProvider<const Core::C2DRectangle&>* GetInvalidateEvent() const override
        {
            return &m_invalidateEvent;
        }
        bool HasTransparency() const override;

        // As Draw; with a bound, the caller has not clipped to the widget's
        // rectangle, of that size, and leaves that to this call, the state
        // saved around it.
        void DrawWithin(Graphics::IDrawSurface* surface, const Core::C2DSize* bound);
        void DrawTree(Graphics::IDrawSurface* surface);
        void DrawContent(Graphics::IDrawSurface* surface, Graphics::I2DGraphics& content);
        // Adds the rectangles, cut to `bounds`, where visible descendants of
        // `widget` at `origin` paint opaque pixels of their own, pixel on
        // pixel where the surface paints that way.
        static void CollectCovered(CLightWidget& widget, const Core::C2DPoint& origin,
                                   const Core::C2DRectangle& bounds,
                                   std::vector<Core::C2DRectangle>& covered);
        void OnWidgetInvalidated(const Core::C2DRectangle& rectangle);

        CLightWidget& m_owner;
        mutable Core::TArgEventProvider<const Core::C2DRectangle&> m_invalidateEvent;
        // Bound to this object's address, so the graphics must stay where it was built, as a
        // member of its widget.
        Core::TArgCommand<CRecursiveGraphics, const Core::C2DRectangle&> m_widgetInvalidated{
            this, &CRecursiveGraphics::OnWidgetInvalidated};
        bool m_buffered = false;
        // Starts out null, with m_dirty true: at first there is no picture that could be reused.
        std::unique_ptr<Graphics::CDIBBitmap> m_offscreen;
        bool m_dirty = true;
    };

    // The adapter translates button, move, hover and drag events into this widget's coordinates
    // before they arrive here. Wheel events are passed on as they came, and a leave may carry no
    // position at all, hence its plain IEvent. Handlers that are a bare Forward are written
    // inline.
    class CLightMouseTarget final : public IMouseTarget
    {
    public:
        explicit CLightMouseTarget(CLightWidget& owner) : m_owner(owner) {}
        void OnLeftButtonDown(IMouseEvent& event) override;
        void OnLeftButtonUp(IMouseEvent& event) override { Forward(&IMouseTarget::OnLeftButtonUp, event); }
        void OnLeftClick(IMouseEvent& event) override { Forward(&IMouseTarget::OnLeftClick, event); }
        void OnLeftDoubleClick(IMouseEvent& event) override
        {
            Forward(&IMouseTarget::OnLeftDoubleClick, event);
        }
        void OnRightButtonDown(IMouseEvent& event) override;
        void OnRightButtonUp(IMouseEvent& event) override { Forward(&IMouseTarget::OnRightButtonUp, event); }
        void OnRightClick(IMouseEvent& event) override { Forward(&IMouseTarget::OnRightClick, event); }
        void OnRightDoubleClick(IMouseEvent& event) override
        {
            Forward(&IMouseTarget::OnRightDoubleClick, event);
        }
        void OnMouseEnter(IMouseEvent& event) override;
        void OnMouseMove(IMouseEvent& event) override { Forward(&IMouseTarget::OnMouseMove, event); }
        void OnMouseHover(IMouseEvent& event) override;
        void OnMouseLeave(IEvent& event) override;
        void OnMouseDrag(IMouseEvent& event) override { Forward(&IMouseTarget::OnMouseDrag, event); }
        void OnMouseWheel(IMouseWheelEvent& event) override;

        CLightWidget& m_owner;
        // Read through IsMouseOver by the adapter, which sends a captured widget its leave during
        // a move or drag only if this is true. It must follow enter and leave exactly, or a leave
        // is lost.
        bool m_mouseOver = false;
        bool m_autoFocus = false;

    private:
        // The member pointer picks the handler, so one function serves the events that share the
        // IMouseEvent signature. Wheel and leave take other event types and cannot go through it.
        void Forward(void (IMouseTarget::*call)(IMouseEvent&), IMouseEvent& event);
        void SetMouseOver(bool over);
    };

    // Receives keys while its widget is the manager's focus widget. Focus calls come by two ways:
    // straight from the input manager, or from the native window when its focus changes.
    class CLightKeyboardTarget final : public IKeyboardTarget
    {
    public:
        explicit CLightKeyboardTarget(CLightWidget& owner) : m_owner(owner) {}
        void OnKeyDown(IKeyEvent& event) override;
        void OnKeyUp(IKeyEvent& event) override;
        void OnHotKey(IHotKeyEvent& event) override;
        // The adapter returns this answer unchanged to the native side.
        bool WantsKey(IKeyEvent& event) override;
        void OnSetFocus(IEvent& event) override;
        void OnKillFocus(IEvent& event) override;

        CLightWidget& m_owner;
    };

    using Children = std::list<Core::TOwnership<ILightWidget>>;

    // Children live in a std::list, so the iterator stays valid while other children are added or
    // removed, until its own element is erased.
    Children::iterator Find(const ILightWidget* child);
    static Core::C2DRectangle RectangleOf(const ILightWidget& widget);
    // The manager's ForgetWidget compares against a single widget, so telling it about the top of
    // a subtree is not enough: a focused grandchild would leave a dangling pointer. Takes a
    // reference, so the caller must first make sure that a manager is set.
    void ForgetSubtree(IInputManager& manager);
    static void ForgetSubtreeOf(ILightWidget& widget, IInputManager& manager);
    bool IsInHostActiveWindow() const;
    void OnContentSizeChanged();
    // Passes the rectangle on unchanged: content coordinates and widget coordinates share one
    // origin.
    void InvalidateFromContent(const Core::C2DRectangle& rectangle) { Invalidate(rectangle); }
    // `r` is both input and result and stays one rectangle, so a hole in its middle cannot be
    // expressed.
    static void ReduceByOpaqueSibling(Core::C2DRectangle& r, ILightWidget& sibling,
                                      const Core::C2DRectangle& clip);

    // Each entry carries its own ownership flag, so owned and borrowed children share one list.
    // Being declared first it is destroyed last, after the events, targets and graphics below;
    // children still in it by then would go when those no longer exist.
    Children m_children;
    bool m_visible = true;
    bool m_enabled = true;
    bool m_mouseSensitive = true;
    Core::C2DPoint m_position;
    float m_opacity = 1.0f;
    Core::TValue<EWidgetState, Core::CEventProvider> m_state{kNormal};
    std::unique_ptr<ICursor> m_cursor;
    // Not owned, like the host and the manager below. Null until set, so a widget outside a tree
    // must work without them.
    ILightWidget* m_parent = nullptr;
    IWidget* m_host = nullptr;
    IInputManager* m_manager = nullptr;
    Core::CEventProvider m_visibleChanged, m_enabledChanged, m_moved, m_invalidated;
    Core::TArgEventProvider<const Core::C2DRectangle&> m_invalidatedRect;
    // Mutable because GetSizeChangedEvent is const and yet hands out a pointer through which
    // listeners are added.
    mutable Core::CEventProvider m_sizeChanged;
    Core::CEventProvider m_mouseOverChanged, m_focusChanged, m_opacityChanged, m_positionChanged,
        m_parentWindowChanged;
    Core::TArgEventProvider<const Core::C2DPoint&> m_mouseHover;
    Core::TArgEventProvider<IEvent&> m_events;
    CKeyboardTarget m_keyboardTarget;
    CMouseTarget m_mouseTarget;
    // Built while the widget is still under construction, so the target may store the reference
    // but must not call the widget from its constructor.
    CLightMouseTarget m_lightMouseTarget{*this};
    CLightKeyboardTarget m_lightKeyboardTarget{*this};
    CRecursiveGraphics m_recursiveGraphics{*this};
    // The content's events call these two commands, which hold a plain pointer to the widget. They
    // must be taken off those events before the widget is destroyed.
    Core::TArgCommand<CLightWidget, const Core::C2DRectangle&> m_invalidateCommand{
        this, &CLightWidget::InvalidateFromContent};
    Core::TCommand<CLightWidget> m_contentSizeCommand{this, &CLightWidget::OnContentSizeChanged};
    Core::C2DSize m_lastContentSize;
    Core::CEventProvider m_objectReleased;
};

} // namespace Morvo::GUI
