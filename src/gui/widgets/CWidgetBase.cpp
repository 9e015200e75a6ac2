/*
 * Connects a widget object to a native window and keeps their states in step. The window procedure
 * finds the widget through a property on the window, wraps the message in an event and sends it
 * through pre-handling, dispatch and post-handling. Setters store their flag first and then pass
 * the native work to the window's thread through the invoker, so a command must check again that
 * the window is still there when it runs. Redraw requests spread down to the children, while
 * Invalidate also climbs the parents to refresh transparent siblings lying above.
 */
#include "gui/widgets/CWidgetBase.h"

#include "gui/events/CWin32Events.h"
#include "gui/events/CWin32NativeEvent.h"
#include "gui/widgets/CFunctionCommand.h"
#include "gui/widgets/CWidgetAdapter.h"
#include "gui/widgets/CWidgetIterator.h"
#include "gui/widgets/ICursor.h"
#include "gui/widgets/SystemFunctions.h"
#include "gui/widgets/WindowFunctions.h"

#include "ws/codes.h"
#include "ws/controls.h"
#include "ws/input.h"
#include "ws/paint.h"
#include "ws/queue.h"
#include "ws/window.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace Morvo::GUI
{

namespace
{

constexpr int kUseDefault = int(0x80000000u);
constexpr uint32_t kReflectedNotify = ws::msg::reflect_base + ws::msg::notify;
constexpr uint32_t kReflectedCommand = ws::msg::reflect_base + ws::msg::command;

CWidgetBase* WidgetOf(ws::WindowId window)
{
    return static_cast<CWidgetBase*>(GetWidgetFromProperty(window));
}

Core::C2DRectangle Moved(const Core::C2DRectangle& r, int dx, int dy)
{
    return Core::C2DRectangle(r.x + dx, r.y + dy, r.width, r.height);
}

} // namespace

CWidgetBase::CWidgetBase() : m_timers(this), m_drawer(*this)
{
    m_size = Core::C2DSize(kUseDefault, kUseDefault);
}

CWidgetBase::~CWidgetBase()
{
    // Detach clears m_window, so the handle is kept here for the destruction that follows.
    const ws::WindowId window = m_window;
    Detach();
    if (window)
        ws::destroy_window(window);
}

void CWidgetBase::Attach(ws::WindowId window)
{
    const ws::WindowProc previous = ws::set_window_proc(window, &CWidgetBase::SubclassWindowProc);
    // A window that already runs this procedure must not have it stored as the previous one:
    // WindowProc would then call back into SubclassWindowProc without end. In that case
    // m_previousProc keeps its value, and when that is null the default procedure answers.
    if (previous != &CWidgetBase::SubclassWindowProc)
        m_previousProc = previous;
    SetWidgetProperty(window, this);
    m_window = window;
    m_invoker.SetWindowHandle(window);
}

void CWidgetBase::Detach()
{
    if (m_window)
    {
        if (m_previousProc)
            ws::set_window_proc(m_window, m_previousProc);
        // Clearing the property cuts the link even when there was no procedure to restore:
        // SubclassWindowProc then finds no widget and falls back to the default procedure.
        SetWidgetProperty(m_window, nullptr);
    }
    m_previousProc = nullptr;
    m_window = nullptr;
    m_invoker.SetWindowHandle(nullptr);
    m_invoker.ClearPending();
    // The posted update goes with the cleared commands. If the flag stayed set, a later Attach
    // would leave the widget unable to queue another update.
    m_updatePosted = false;
}

intptr_t CWidgetBase::SubclassWindowProc(ws::WindowId window, uint32_t message, uintptr_t p1, intptr_t p2)
{
    CWidgetBase* widget = WidgetOf(window);
    if (!widget)
        return ws::default_proc(window, message, p1, p2);
    CWin32NativeEvent event(window, message, p1, p2);
    widget->HandleEvent(event);
    return event.GetResult();
}

void CWidgetBase::WindowProc(INativeEvent& event)
{
    // A handler may have detached the widget before the message got here, and an event may belong
    // to another window; both are answered with 0 and reach no native procedure.
    if (!m_window || event.GetWindowHandle() != m_window)
    {
        event.SetResult(0);
        return;
    }
    const intptr_t answer =
        m_previousProc ? ws::call_proc(m_previousProc, m_window, event.GetMessage(), event.GetWParam(),
                                       event.GetLParam())
                       : ws::default_proc(m_window, event.GetMessage(), event.GetWParam(), event.GetLParam());
    event.SetResult(answer);
}

void CWidgetBase::HandleEvent(IEvent& event)
{
    Core::INotify* pending = nullptr;
    if (PreHandleEvent(event, pending))
        DispatchEvent(event);
    // Runs even when pre-handling stopped the message, so listeners of the general event still see
    // messages that were not dispatched.
    PostHandleEvent(event, pending);
}

void CWidgetBase::DispatchEvent(IEvent& event)
{
    static_cast<IWindowProc*>(this)->WindowProc(event.GetNativeEvent());
}

bool CWidgetBase::PreHandleEvent(IEvent& event, Core::INotify*& pending)
{
    if (m_parentWindowChanged.HasListeners())
    {
        const ws::WindowId topLevel = GetParentWindowHandle();
        if (topLevel != m_topLevel)
        {
            m_topLevel = topLevel;
            m_parentWindowChanged.Notify();
        }
    }
    INativeEvent& native = event.GetNativeEvent();
    const uintptr_t p1 = native.GetWParam();
    const intptr_t p2 = native.GetLParam();
    switch (native.GetMessage())
    {
    case ws::msg::destroy:
        // The invoker lets go of the window at this message, but the subclassing stays until
        // nc_destroy, so the remaining messages still pass through the widget.
        m_invoker.SetWindowHandle(nullptr);
        m_updatePosted = false;
        return true;
    case ws::msg::move:
        m_position = GetPosition();
        return true;
    case ws::msg::size:
        m_size = GetSize();
        return true;
    case ws::msg::enable:
    {
        const bool enabled = p1 == 1;
        // SetEnabled stores the flag before it touches the window, so the resulting message finds
        // the same value and raises nothing. A change made directly on the native window differs
        // and is reported, after dispatch.
        if (enabled != m_enabled.exchange(enabled))
            pending = &m_enabledChanged;
        return true;
    }
    case ws::msg::set_cursor:
    {
        const ICursor* cursor = GetCursor();
        if (!cursor)
            return true;
        SetCursorIfChanged(cursor->GetHandle());
        native.SetResult(1);
        return false;
    }
    case ws::msg::notify:
        if (p2)
            if (const ws::WindowId sender = reinterpret_cast<const ws::NotifyHeader*>(p2)->sender)
                native.SetResult(ws::send(sender, kReflectedNotify, p1, p2).value);
        return true;
    case ws::msg::command:
        if (p2)
            native.SetResult(ws::send(reinterpret_cast<ws::WindowId>(p2), kReflectedCommand, p1, p2).value);
        return true;
    case ws::msg::ctl_color_edit:
    case ws::msg::ctl_color_static:
    {
        const auto control = reinterpret_cast<ws::WindowId>(p2);
        // Just controls that carry a widget are asked through the reflected message. For the
        // others the message goes on to dispatch, as it does when the control is this window
        // itself.
        if (!control || control == m_window || !GetWidgetFromProperty(control))
            return true;
        native.SetResult(ws::send(control, ws::msg::reflect_base + native.GetMessage(), p1, p2).value);
        return false;
    }
    case ws::msg::timer:
        m_timers.OnTimer(p1);
        return true;
    case ws::msg::mouse_move:
        // A child window takes the focus on hovering just while its top-level ancestor is active;
        // a window that is not a child takes it regardless.
        if (m_autoFocus && (!IsChildWindow(m_window) || GetTopLevelAncestor(m_window) == ws::active()))
            SetFocus(true);
        ws::track_mouse(m_window, ws::track::leave | ws::track::hover, m_hoverTime);
        return true;
    case CWin32WindowThreadInvoker::kMessage:
        // A subclass may supply another invoker, as the adapter does. The message number then has
        // no special meaning on this window and goes on to normal dispatch.
        if (&GetThreadInvoker() != &m_invoker || !CWin32WindowThreadInvoker::IsInvokerMessage(p1, p2))
            return true;
        native.SetResult(CWin32WindowThreadInvoker::AnswerFor(m_invoker.ExecuteMessage(p1, p2)));
        return false;
    default:
        return true;
    }
}

void CWidgetBase::PostHandleEvent(IEvent& event, Core::INotify* pending)
{
    // Held back until dispatch is over, so listeners run after the window's own handling of the
    // message.
    if (pending)
        pending->Notify();
    INativeEvent& native = event.GetNativeEvent();
    switch (native.GetMessage())
    {
    case ws::msg::create:
        m_timers.StartAllTimers();
        break;
    case ws::msg::destroy:
        m_destroyed.Notify();
        break;
    case ws::msg::move:
        m_positionChanged.Notify();
        break;
    case ws::msg::size:
        m_sizeChanged.Notify();
        break;
    case ws::msg::set_focus:
    case ws::msg::kill_focus:
        m_focusChanged.Notify();
        break;
    case ws::msg::mouse_hover:
        m_mouseHover.Notify(CWin32PositionEvent(native).GetPosition());
        break;
    default:
        break;
    }
    m_events.Notify(event);
    if (native.GetMessage() == ws::msg::nc_destroy)
    {
        // Comes after the notifications, so listeners of the last message still find the widget
        // attached.
        Detach();
        m_topLevel = nullptr;
    }
}

void CWidgetBase::Print(ws::DcId dc)
{
    if (m_window && dc)
        ws::send(m_window, ws::msg::print, reinterpret_cast<uintptr_t>(dc), 15);
}

Core::C2DSize CWidgetBase::GetSize() const
{
    if (m_window)
        m_size = GetWidgetOuterSize(m_window);
    return StoredSize();
}

Core::C2DSize CWidgetBase::GetClientSize() const
{
    return m_window ? GetClientSizeOf(m_window) : StoredSize();
}

void CWidgetBase::PostToWidgetThread(std::function<void()> work)
{
    m_invoker.Post(new CFunctionCommand(std::move(work)), true);
}

void CWidgetBase::SetVisible(bool visible)
{
    if (visible == m_visible.load())
        return;
    // Stored before the window changes, so a repeated call returns early even while the command is
    // waiting. On the widget's thread the event is raised before the posted ShowNow runs; from
    // another thread it follows ShowNow inside the same command. Without a window, just the flag
    // and the event remain.
    m_visible = visible;
    if (IsOffWidgetThread())
    {
        PostToWidgetThread(
            [this, visible]
            {
                ShowNow(visible);
                m_visibleChanged.Notify();
            });
        return;
    }
    if (m_window)
        PostToWidgetThread([this, visible] { ShowNow(visible); });
    m_visibleChanged.Notify();
}

void CWidgetBase::ShowNow(bool visible)
{
    if (!m_window)
        return;
    // Hiding invalidates before the native call and showing after it, so both requests are made
    // while the native window is up.
    if (!visible)
        InvalidateAll();
    ShowNativeWindow(m_window, visible ? ws::sw::show_normal : ws::sw::hide);
    if (visible)
        InvalidateAll();
}

void CWidgetBase::SetEnabled(bool enabled)
{
    if (enabled == m_enabled.load())
        return;
    m_enabled = enabled;
    if (IsOffWidgetThread())
    {
        PostToWidgetThread(
            [this, enabled]
            {
                EnableNow(enabled);
                m_enabledChanged.Notify();
            });
        return;
    }
    if (m_window)
    {
        PostToWidgetThread([this, enabled] { EnableNow(enabled); });
        EnableNow(enabled);
    }
    m_enabledChanged.Notify();
}

void CWidgetBase::EnableNow(bool enabled)
{
    if (!m_window)
        return;
    EnableNativeWindow(m_window, enabled);
    InvalidateAll();
}

void CWidgetBase::SetOpacity(double opacity)
{
    // NaN would pass through clamp unchanged, because its comparisons are all false. Other values
    // are limited: 1.5 becomes 1.0 and -0.2 becomes 0.0.
    if (std::isnan(opacity))
        return;
    opacity = std::clamp(opacity, 0.0, 1.0);
    // Applied ahead of the equality test, so setting an unchanged opacity again still reaches a
    // top-level window that was attached after the value was stored.
    if (m_window && !IsChildWindow(m_window))
        SetLayeredAlpha(m_window, opacity);
    // Compared as float because the member is one: 0.1 as a double differs from the stored float
    // and would count as a change each time.
    if (float(opacity) == m_opacity)
        return;
    m_opacity = float(opacity);
    InvalidateAll();
    m_opacityChanged.Notify();
}

bool CWidgetBase::IsTabStop() const
{
    return HasWindowStyleBits(m_window, ws::styles::tab_stop);
}

void CWidgetBase::SetTabStop(bool tabStop)
{
    SetWindowStyleBits(m_window, ws::styles::tab_stop, tabStop);
}

Core::IEventProvider& CWidgetBase::GetParentWindowChangedEvent()
{
    // The top-level window is tracked just while there are listeners, so the stored handle may be
    // stale. Refreshing it before the first one subscribes keeps the next message from reporting a
    // change that happened earlier.
    if (!m_parentWindowChanged.HasListeners())
        m_topLevel = GetParentWindowHandle();
    return m_parentWindowChanged;
}

void CWidgetBase::RedrawRect(const Core::C2DRectangle& rectangle, bool allChildren)
{
    const ws::WindowId window = m_window;
    if (!window)
        return;
    const ws::Rect area{rectangle.x, rectangle.y, rectangle.Right(), rectangle.Bottom()};
    // Children are left out here because the second step picks those that need redrawing. This
    // call is made on the caller's thread, whereas the walk over the children has to run on the
    // widget's.
    ws::redraw(window, &area, ws::rd::frame | ws::rd::no_children | ws::rd::erase | ws::rd::invalidate);
    if (IsOffWidgetThread())
        PostToWidgetThread([this, rectangle, allChildren]
                           { QueueUpdateAndRedrawChildren(rectangle, allChildren); });
    else
        QueueUpdateAndRedrawChildren(rectangle, allChildren);
}

void CWidgetBase::QueueUpdateAndRedrawChildren(const Core::C2DRectangle& rectangle, bool allChildren)
{
    if (!m_window)
        return;
    // At most one update is outstanding, however many rectangles arrive before it runs. The flag
    // takes Post's result, so a refused post can be tried again. The command is a member, hence it
    // is not handed over to the invoker.
    if (!m_updatePosted && m_autoUpdate)
        m_updatePosted = GetThreadInvoker().Post(&m_updateCommand, false);
    CWidgetIterator children(this);
    for (children.First(); !children.IsDone(); children.Next())
    {
        IWidget* child = children.GetCurrent();
        if (!child || !(child->IsTransparent() || allChildren) || !child->IsShown())
            continue;
        const Core::C2DPoint at = child->GetPositionInParent();
        const Core::C2DRectangle part =
            Core::Intersection(rectangle, Core::C2DRectangle(at, child->GetSize()));
        // The child expects its own coordinates. For a request of (10, 10) sized 50 by 50 and a
        // child at (40, 40) sized 30 by 30, the overlap is (40, 40) sized 20 by 20, which the
        // child receives as (0, 0) sized 20 by 20.
        if (!part.IsEmpty())
            child->RedrawRect(Moved(part, -at.x, -at.y), allChildren);
    }
}

void CWidgetBase::RunUpdate()
{
    if (m_window)
        ws::update_now(m_window);
    // Cleared after the update, so redraw requests made while painting do not post another one.
    m_updatePosted = false;
}

void CWidgetBase::Invalidate(const Core::C2DRectangle& rectangle)
{
    if (!m_window || !IsShown())
        return;
    RedrawRect(rectangle, false);
    const Core::C2DPoint origin = GetScreenPosition();
    IWidget* current = this;
    // Climbs as long as the window is a child and its parent has a widget. The rectangle is
    // restated for each level: with this widget at (110, 60) on screen and its parent at (100,
    // 50), (0, 0) becomes (10, 10) in the parent.
    while (current && HasWindowStyleBits(current->GetHandle(), ws::styles::child))
    {
        const Core::C2DPoint at = current->GetScreenPosition();
        RedrawOverlappingTransparentSiblings(*current, Moved(rectangle, origin.x - at.x, origin.y - at.y));
        const ws::WindowId parent = ws::parent(current->GetHandle());
        // The property is checked first so that the lookup does not create an adapter for a plain
        // parent window.
        current = GetWidgetFromProperty(parent) ? LookupOrCreateWidget(parent) : nullptr;
    }
}

// Walks the siblings above the widget, since a transparent one shows what lies beneath it and must
// repaint too. Overlaps are computed on screen and then moved into the sibling's coordinates: an
// area at (100, 100) sized 50 by 50 and a sibling spanning (120, 90) to (200, 130) share (120,
// 100) sized 30 by 30, redrawn there as (0, 10).
void CWidgetBase::RedrawOverlappingTransparentSiblings(IWidget& widget, const Core::C2DRectangle& rectangle)
{
    const Core::C2DPoint origin = widget.GetScreenPosition();
    const Core::C2DRectangle onScreen = Moved(rectangle, origin.x, origin.y);
    for (ws::WindowId above = ws::relative(widget.GetHandle(), ws::Rel::prev); above;
         above = ws::relative(above, ws::Rel::prev))
    {
        if (!ws::is_visible(above) || !GetWidgetFromProperty(above))
            continue;
        const ws::Rect r = ws::window_rect(above);
        const Core::C2DRectangle part = Core::Intersection(
            onScreen, Core::C2DRectangle(r.left, r.top, r.right - r.left, r.bottom - r.top));
        if (part.IsEmpty())
            continue;
        IWidget* sibling = LookupOrCreateWidget(above);
        if (!sibling || !sibling->IsTransparent())
            continue;
        const Core::C2DPoint at = sibling->GetScreenPosition();
        sibling->RedrawRect(Moved(part, -at.x, -at.y), false);
    }
}

} // namespace Morvo::GUI
