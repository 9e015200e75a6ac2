/*
 * Routes native messages to the widget's event, keyboard and mouse targets. DispatchEvent runs
 * between the base class's pre- and post-handling, wraps a message in the matching event type and
 * hands it to a target, or falls back to the window's previous procedure. Keys and mouse input
 * have their own dispatchers; the mouse one shares the button and hover flags that decide about
 * capture, clicks, drags and enter events. Painting goes to the native procedure unless a drawer
 * or transparency calls for the widget's own.
 */
#include "gui/widgets/CWidget.h"

#include "gui/events/CWin32Events.h"
#include "gui/events/CWin32NativeEvent.h"
#include "gui/widgets/WindowFunctions.h"

#include "graphics/2d/C2DGraphicsBase.h"
#include "graphics/draw/CSimple2DRegion.h"

#include "ws/codes.h"
#include "ws/gdi.h"
#include "ws/input.h"
#include "ws/queue.h"
#include "ws/window.h"

namespace Morvo::GUI
{

namespace
{

// The DC's clip region in logical coordinates; null without one.
ws::GdiId LogicalClipOf(ws::DcId dc)
{
    // The region is created empty because clip_region fills an existing one. A returned region is
    // the caller's to dispose of.
    const ws::GdiId region = ws::rect_region(ws::Rect{0, 0, 0, 0});
    if (ws::clip_region(dc, region) != 1)
    {
        ws::delete_object(region);
        return nullptr;
    }
    const ws::Point origin = ws::viewport_origin(dc);
    ws::offset(region, ws::Point{-origin.x, -origin.y});
    return region;
}

} // namespace

void CWidget::DispatchEvent(IEvent& event)
{
    INativeEvent& native = event.GetNativeEvent();
    auto byDefault = [this, &native]
    {
        // A target may have detached the widget by the time this runs.
        if (m_window)
            static_cast<IWindowProc*>(this)->WindowProc(native);
    };
    switch (native.GetMessage())
    {
    case ws::msg::create:
    {
        CWin32OpenEvent open(native);
        // A target that refuses creation makes the window's creation fail through the abort
        // result; pending deletions run just on success.
        if (GetEventsTarget().OnCreate(open))
        {
            DeletePending();
            native.SetResult(0);
        }
        else
            native.SetResult(ws::create_abort);
        return;
    }
    case ws::msg::destroy:
    {
        Private::CEvent plain(native);
        GetEventsTarget().OnDestroy(plain);
        DeletePending();
        return;
    }
    case ws::msg::move:
    {
        OnMoveOrSize(native);
        CWin32PositionEvent moved(native);
        GetEventsTarget().OnMove(moved);
        return;
    }
    case ws::msg::size:
    {
        OnMoveOrSize(native);
        CWin32SizeEvent sized(native);
        GetEventsTarget().OnSize(sized);
        return;
    }
    case ws::msg::set_focus:
    case ws::msg::kill_focus:
    {
        Private::CEvent plain(native);
        if (native.GetMessage() == ws::msg::set_focus)
            GetKeyboardTarget().OnSetFocus(plain);
        else
            GetKeyboardTarget().OnKillFocus(plain);
        return;
    }
    case ws::msg::enable:
    {
        CWin32EnableEvent enabled(native);
        GetEventsTarget().OnEnable(enabled);
        return;
    }
    case ws::msg::paint:
        // A transparent child without a drawer also paints here, because the native procedure
        // knows nothing of what should show through.
        if (GetDrawer() || (IsTransparent() && IsChildWindow(m_window)))
            OnPaint(native);
        else
            byDefault();
        return;
    case ws::msg::erase_background:
        if (!GetDrawer())
        {
            byDefault();
            return;
        }
        if (m_paintOnErase)
        {
            // Lowered while drawing, so an erase message arriving from inside the drawing is
            // answered without drawing again. The message is reported as handled even when the DC
            // has no clip region and nothing was drawn.
            m_paintOnErase = false;
            const auto dc = reinterpret_cast<ws::DcId>(native.GetWParam());
            if (const ws::GdiId clip = LogicalClipOf(dc))
            {
                ws::save(dc);
                DrawWithBackground(*this, dc, Graphics::CSimple2DRegion(clip, true));
                ws::restore(dc, -1);
            }
            m_paintOnErase = true;
        }
        native.SetResult(1);
        return;
    case ws::msg::nc_hit_test:
    {
        const ws::Point screen = ws::unpack_point(native.GetLParam());
        const ws::Point client = ws::to_client(m_window, screen);
        // A miss answers transparent, which lets the window underneath receive the mouse; a hit
        // leaves the exact answer to the native procedure.
        if (HitTestPoint(Core::C2DPoint(client.x, client.y)))
            byDefault();
        else
            native.SetResult(ws::ht::transparent);
        return;
    }
    case ws::msg::get_dlg_code:
        // While the widget still has its built-in keyboard target, the native control decides
        // which keys it wants. A replaced target asks for all of them, so that dialog navigation
        // does not take them first.
        if (&GetKeyboardTarget() == &m_keyboardTarget)
            byDefault();
        else
            native.SetResult(ws::dlgc::want_all_keys);
        return;
    case ws::msg::key_down:
    case ws::msg::character:
    case ws::msg::key_up:
    case ws::msg::hot_key:
        DispatchKey(native);
        return;
    case ws::msg::mouse_move:
    case ws::msg::l_button_down:
    case ws::msg::l_button_up:
    case ws::msg::l_button_double:
    case ws::msg::r_button_down:
    case ws::msg::r_button_up:
    case ws::msg::r_button_double:
    case ws::msg::m_button_down:
    case ws::msg::m_button_up:
    case ws::msg::mouse_wheel:
    case ws::msg::mouse_hover:
    case ws::msg::mouse_leave:
        DispatchMouse(native);
        return;
    case ws::msg::print_client:
        if (!GetDrawer())
        {
            byDefault();
            return;
        }
        {
            const auto dc = reinterpret_cast<ws::DcId>(native.GetWParam());
            const ws::GdiId region = ws::rect_region(ws::Rect{0, 0, 0, 0});
            // A DC with no clip region, or with an empty one, gets nothing printed.
            if (ws::clip_region(dc, region) == 1 && !ws::rects(region).empty())
                Print(dc);
            ws::delete_object(region);
        }
        return;
    default:
        byDefault();
        return;
    }
}

void CWidget::DispatchKey(INativeEvent& native)
{
    IKeyboardTarget& target = GetKeyboardTarget();
    if (native.GetMessage() == ws::msg::hot_key)
    {
        CWin32HotKeyEvent hotKey(native);
        target.OnHotKey(hotKey);
        return;
    }
    CWin32KeyEvent key(native);
    if (!target.WantsKey(key))
    {
        // A key the target declines is posted to the parent with its parameters unchanged, and the
        // native procedure does not see it. Without a parent it is dropped.
        if (const ws::WindowId parent = ws::parent(m_window))
            ws::post(parent, native.GetMessage(), native.GetWParam(), native.GetLParam());
        return;
    }
    // Character messages share the key-down path, so OnKeyDown receives both kinds.
    if (native.GetMessage() == ws::msg::key_up)
        target.OnKeyUp(key);
    else
        target.OnKeyDown(key);
}

void CWidget::SetButtonCapture()
{
    // The mouse is captured just for a replaced target; with the built-in one, capture is left to
    // the native control.
    if (&GetMouseTarget() != &m_mouseTarget)
        ws::set_capture(m_window);
}

void CWidget::ReleaseButtonCapture()
{
    // The caller has to clear its button's flag first. With left and right both held, releasing
    // the left keeps the capture, and releasing the right then gives it up.
    if (&GetMouseTarget() != &m_mouseTarget && !m_leftDown && !m_rightDown && !m_middleDown)
        ws::release_capture();
}

void CWidget::DispatchMouse(INativeEvent& native)
{
    IMouseTarget& target = GetMouseTarget();
    CWin32MouseEvent mouse(native);
    switch (native.GetMessage())
    {
    case ws::msg::mouse_move:
        if (!m_mouseOver)
        {
            // Set before the callbacks, so a move message arriving during them does not report a
            // second enter. The target hears enter, then move, then drag if a button is held.
            m_mouseOver = true;
            target.OnMouseEnter(mouse);
            m_mouseOverChanged.Notify();
        }
        target.OnMouseMove(mouse);
        if (m_leftDown || m_rightDown || m_middleDown)
            target.OnMouseDrag(mouse);
        return;
    case ws::msg::l_button_down:
        m_leftDown = true;
        if (IsMouseSensitive())
            SetFocus(true);
        SetButtonCapture();
        target.OnLeftButtonDown(mouse);
        return;
    case ws::msg::l_button_up:
    {
        // Read before it is cleared, so a release counts as a click just when the press was seen
        // here. A double click does not set the flag: the sequence down, up, double, up yields one
        // click, one double click and two releases.
        const bool wasDown = m_leftDown;
        m_leftDown = false;
        ReleaseButtonCapture();
        target.OnLeftButtonUp(mouse);
        if (wasDown)
            target.OnLeftClick(mouse);
        return;
    }
    case ws::msg::l_button_double:
        target.OnLeftDoubleClick(mouse);
        return;
    case ws::msg::r_button_down:
        m_rightDown = true;
        // Here the target is told before focus and capture change, the reverse of the left
        // button's order.
        target.OnRightButtonDown(mouse);
        if (IsMouseSensitive())
            SetFocus(true);
        SetButtonCapture();
        return;
    case ws::msg::r_button_up:
    {
        const bool wasDown = m_rightDown;
        m_rightDown = false;
        ReleaseButtonCapture();
        target.OnRightButtonUp(mouse);
        if (wasDown)
            target.OnRightClick(mouse);
        return;
    }
    case ws::msg::r_button_double:
        target.OnRightDoubleClick(mouse);
        return;
    case ws::msg::m_button_down:
        // The target gets no press or release call for this button; the flag serves drags and
        // capture.
        m_middleDown = true;
        if (IsMouseSensitive())
            SetFocus(true);
        SetButtonCapture();
        return;
    case ws::msg::m_button_up:
        m_middleDown = false;
        ReleaseButtonCapture();
        return;
    case ws::msg::mouse_wheel:
    {
        CWin32MouseWheelEvent wheel(native);
        target.OnMouseWheel(wheel);
        return;
    }
    case ws::msg::mouse_hover:
        target.OnMouseHover(mouse);
        return;
    case ws::msg::mouse_leave:
        // Cleared so that the next move counts as an enter again.
        m_mouseOver = false;
        target.OnMouseLeave(mouse);
        m_mouseOverChanged.Notify();
        return;
    default:
        return;
    }
}

} // namespace Morvo::GUI
