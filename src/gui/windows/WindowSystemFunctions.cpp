/*
 * Routes calls on a native window handle to the toolkit object attached to it, or to a plain
 * window function when there is none. The lookup is made anew on each call and nothing is kept
 * between calls, so the route follows whatever the handle carries at that moment. CenterWindow
 * works the other way round: it starts from an object, computes a position from its owner or the
 * screen and sets it through the object.
 */
#include "gui/windows/WindowSystemFunctions.h"

#include "gui/widgets/CWidgetBase.h"
#include "gui/widgets/IWidget.h"
#include "gui/windows/CWindowBase.h"

#include "ws/codes.h"
#include "ws/cursor.h"
#include "ws/gdi.h"
#include "ws/input.h"
#include "ws/window.h"

#include <cstdint>

namespace Morvo::GUI
{

namespace
{

// A null handle gives null without a lookup, so callers then take the plain window function with
// that same null handle. The cast goes to CWidgetBase first and leaves the step to IWidget to the
// compiler, which can adjust the pointer for the base class.
IWidget* WidgetOf(ws::WindowId window)
{
    return window ? static_cast<CWidgetBase*>(GetWidgetFromProperty(window)) : nullptr;
}

// The counterpart of WidgetOf for top-level windows. It uses a different lookup, so the two are
// not interchangeable for the same handle.
CWindowBase* WindowObjectOf(ws::WindowId window)
{
    return window ? static_cast<CWindowBase*>(GetWindowObjectFromProperty(window)) : nullptr;
}

// A component still at CW_USEDEFAULT counts as 0.
int64_t Extent(int value)
{
    // CW_USEDEFAULT is the most negative int. Left in the sum, it would push a centred window
    // about 2^30 pixels away.
    return value == ws::use_default ? 0 : int64_t(value);
}

int Centred(int64_t start, int64_t span, int64_t extent)
{
    // A 300 wide window over an 800 wide owner at 100 lands at 100 + 250 = 350. A 600 wide one
    // over a 200 wide owner at 100 would land at -100 and is put at 0. The 64-bit sum can't
    // overflow before the clamp to the int range.
    const int64_t at = start + (span - extent) / 2;
    return at < 0 ? 0 : at > INT32_MAX ? INT32_MAX : int(at);
}

} // namespace

void MoveObjectBy(ws::WindowId window, const Core::C2DVector& offset)
{
    if (IWidget* widget = WidgetOf(window))
        widget->MoveBy(offset);
    else
        MoveChildWindowBy(window, offset);
}

void SetObjectSize(ws::WindowId window, const Core::C2DSize& size)
{
    if (IWidget* widget = WidgetOf(window))
        widget->SetSize(size);
    else
        SetWindowClientSize(window, size);
}

void SetObjectVisible(ws::WindowId window, bool visible)
{
    // The widget gets the plain flag, while the native call needs a show command, show_normal or
    // hide.
    if (IWidget* widget = WidgetOf(window))
        widget->SetVisible(visible);
    else
        ShowNativeWindow(window, visible ? ws::sw::show_normal : ws::sw::hide);
}

void SetObjectEnabled(ws::WindowId window, bool enabled)
{
    if (IWidget* widget = WidgetOf(window))
        widget->SetEnabled(enabled);
    else
        EnableNativeWindow(window, enabled);
}

void DestroyObject(ws::WindowId window)
{
    // With a widget present, its own Destroy is the only call made; the native window isn't
    // destroyed from here as well.
    if (IWidget* widget = WidgetOf(window))
        widget->Destroy();
    else
        DestroyNativeWindow(window);
}

void BringObjectToFront(ws::WindowId window)
{
    if (IWidget* widget = WidgetOf(window))
        widget->BringToFront();
    else
        BringWindowToTop(window);
}

void SetObjectFocus(ws::WindowId window)
{
    if (IWidget* widget = WidgetOf(window))
        widget->SetFocus(true);
    else
        SetNativeFocus(window);
}

void SetObjectParent(ws::WindowId child, ws::WindowId parent)
{
    IWidget* childWidget = WidgetOf(child);
    IWidget* parentWidget = WidgetOf(parent);
    // A mixed pair goes through the native call on the raw handles, and the one widget involved
    // isn't told by this function. A null parent has no widget either, so detaching a child also
    // goes that way.
    if (childWidget && parentWidget)
        childWidget->SetParent(parentWidget);
    else
        SetChildWindowParent(child, parent);
}

bool IsObjectShown(ws::WindowId window)
{
    if (IWidget* widget = WidgetOf(window))
        return widget->IsShown();
    return IsNativeWindowVisible(window);
}

bool IsObjectOpaque(ws::WindowId window)
{
    // Widgets answer the opposite question, hence the negation; the native function already
    // answers for opaque.
    if (IWidget* widget = WidgetOf(window))
        return !widget->IsTransparent();
    return IsChildWindowOpaque(window);
}

Core::C2DSize GetObjectSize(ws::WindowId window)
{
    if (IWidget* widget = WidgetOf(window))
        return widget->GetSize();
    return GetWidgetOuterSize(window);
}

Core::C2DSize GetObjectClientSize(ws::WindowId window)
{
    if (IWidget* widget = WidgetOf(window))
        return widget->GetClientSize();
    return GetClientSizeOf(window);
}

Core::C2DRectangle GetObjectClientArea(ws::WindowId window)
{
    if (IWidget* widget = WidgetOf(window))
        return widget->GetClientArea();
    return GetWidgetClientArea(window);
}

Core::C2DPoint GetObjectPosition(ws::WindowId window)
{
    if (IWidget* widget = WidgetOf(window))
        return widget->GetPosition();
    return GetChildWindowPosition(window);
}

Core::C2DPoint GetObjectPositionInParent(ws::WindowId window)
{
    if (IWidget* widget = WidgetOf(window))
        return widget->GetPositionInParent();
    return GetPositionInParentClient(window);
}

Core::C2DPoint GetObjectScreenPosition(ws::WindowId window)
{
    if (IWidget* widget = WidgetOf(window))
        return widget->GetScreenPosition();
    return GetClientScreenPosition(window);
}

ws::WindowId GetTopLevelHandle(ws::WindowId window)
{
    // The widget reports the window handle it knows as its parent window; without a widget the
    // answer comes from the chain of native ancestors.
    if (IWidget* widget = WidgetOf(window))
        return widget->GetParentWindowHandle();
    return GetTopLevelAncestor(window);
}

bool ObjectHasFocus(ws::WindowId window)
{
    if (IWidget* widget = WidgetOf(window))
        return widget->HasFocus();
    return HasNativeFocus(window);
}

bool ObjectHitTest(ws::WindowId window, const Core::C2DPoint& point)
{
    if (IWidget* widget = WidgetOf(window))
        return widget->HitTest(point);
    return HitTestNative(window, point);
}

void MoveWindowObjectBy(ws::WindowId window, const Core::C2DVector& offset)
{
    // From here on the lookup is WindowObjectOf, so a handle that carries just a widget takes the
    // native path.
    if (CWindowBase* object = WindowObjectOf(window))
        object->MoveBy(offset);
    else
        MoveWindowBy(window, offset);
}

void SetWindowObjectPosition(ws::WindowId window, const Core::C2DPoint& position)
{
    if (CWindowBase* object = WindowObjectOf(window))
        object->SetPosition(position);
    else
        MoveWindowTo(window, position);
}

void SetWindowObjectVisible(ws::WindowId window, bool visible)
{
    if (CWindowBase* object = WindowObjectOf(window))
        object->SetVisible(visible);
    else
        ShowNativeWindow(window, visible ? ws::sw::show_normal : ws::sw::hide);
}

void SetWindowObjectOpacity(ws::WindowId window, double opacity)
{
    if (CWindowBase* object = WindowObjectOf(window))
        object->SetOpacity(opacity);
    else
        SetLayeredAlpha(window, opacity);
}

bool IsWindowObjectShown(ws::WindowId window)
{
    if (CWindowBase* object = WindowObjectOf(window))
        return object->IsShown();
    return IsNativeWindowVisible(window);
}

bool IsWindowObjectOpaque(ws::WindowId window)
{
    if (CWindowBase* object = WindowObjectOf(window))
        return !object->IsTransparent();
    return IsWindowOpaque(window);
}

ws::WindowId GetWindowObjectOwner(ws::WindowId window)
{
    // For a top-level window the parent window handle of the object is its owner. CenterWindow
    // relies on the same meaning.
    if (CWindowBase* object = WindowObjectOf(window))
        return object->GetParentWindowHandle();
    return GetOwnerWindow(window);
}

void SetWindowObjectOwner(ws::WindowId window, ws::WindowId owner)
{
    if (CWindowBase* object = WindowObjectOf(window))
        object->SetOwnerHandle(owner);
    else
        SetOwnerWindow(window, owner);
}

void GetWindowObjectTitle(ws::WindowId window, Core::CCharString& title)
{
    // The caller's string is overwritten on both paths, so its old content never survives.
    if (CWindowBase* object = WindowObjectOf(window))
        title = object->GetTitle();
    else
        title = GetNativeWindowText(window);
}

void CenterWindow(IWindow& window)
{
    // IWindow alone offers no size or position here, so the object is asked for its IObject side
    // at run time. A window without one is left where it is.
    auto* object = dynamic_cast<IObject*>(&window);
    if (!object)
        return;
    const Core::C2DSize size = object->GetSize();
    const int64_t width = Extent(size.width);
    const int64_t height = Extent(size.height);
    Core::C2DPoint at;
    if (const ws::WindowId owner = object->GetParentWindowHandle())
    {
        // The owner's origin and outer size are both in screen terms, so the result is too. An
        // owner at -1920, 1000 wide, would put a 400 wide window at -1620, which Centred raises to
        // 0.
        const Core::C2DPoint origin = GetWindowScreenPosition(owner);
        const Core::C2DSize span = GetWindowOuterSize(owner);
        at = Core::C2DPoint(Centred(origin.x, span.width, width), Centred(origin.y, span.height, height));
    }
    else
        at = Core::C2DPoint(Centred(0, ws::metric(ws::Metric::cx_screen), width),
                            Centred(0, ws::metric(ws::Metric::cy_screen), height));
    object->SetPosition(at);
}

ws::WindowId GetObjectTopLevelAncestor(const IWidget& widget)
{
    // Takes the native handle from the object and walks the native ancestors, where
    // GetTopLevelHandle asks the widget itself.
    return GetTopLevelAncestor(widget.GetHandle());
}

ws::WindowId GetObjectTopLevelAncestor(const IWindow& window)
{
    return GetTopLevelAncestor(window.GetHandle());
}

ws::CursorId GetCurrentCursor()
{
    return ws::cursor();
}

ws::WindowId GetActivePopup()
{
    const ws::WindowId active = ws::active();
    // With no active window there is nothing to ask about, so the answer is null.
    // ShowExtendedMessageBox picks a missing owner by the same rule.
    return active ? ws::last_active_popup(active) : nullptr;
}

} // namespace Morvo::GUI
