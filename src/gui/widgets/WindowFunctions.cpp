/*
 * Acts on window handles for native widgets and top-level windows: moves and sizes them, changes
 * style bits, z-order, focus and text, and stores an object's address on a handle. Geometry calls
 * read the window's rectangle, turn it into a point and a size, and end in MoveTo or SetOuter.
 * IsChildWindow decides wherever children and top-level windows are measured differently. The only
 * state kept here is the module handle and two property names, each built on first use; everything
 * else is read from the window on every call.
 */
#include "gui/widgets/WindowFunctions.h"

#include "core/system/CModuleFile.h"
#include "ws/codes.h"
#include "ws/gdi.h"
#include "ws/input.h"
#include "ws/queue.h"
#include "ws/ui.h"
#include "ws/window.h"

#include <algorithm>
#include <climits>
#include <string>

namespace Morvo::GUI
{

using Core::C2DPoint;
using Core::C2DRectangle;
using Core::C2DSize;
using Core::C2DVector;

namespace
{

constexpr uint32_t kResizeFlags = ws::pos::no_owner_zorder | ws::pos::no_activate | ws::pos::no_zorder;
// With no_move and no_size set, the empty Rect passed along with these flags is ignored. Without
// them a z-order change would also move the window to (0, 0) and give it no size.
constexpr uint32_t kZOrderFlags =
    ws::pos::no_owner_zorder | ws::pos::no_activate | ws::pos::no_move | ws::pos::no_size;

C2DPoint Origin(const ws::Rect& rect)
{
    return C2DPoint(rect.left, rect.top);
}

C2DSize SizeOf(const ws::Rect& rect)
{
    return C2DSize(rect.right - rect.left, rect.bottom - rect.top);
}

// Takes a whole rectangle, so a caller that only wants a new position must read the current outer
// size first and pass it in. Passing a client size would shrink a framed window on each move.
void MoveTo(ws::WindowId window, const C2DPoint& point, const C2DSize& size)
{
    ws::move(window, ws::Rect{point.x, point.y, point.x + size.width, point.y + size.height}, true);
}

void SetOuter(ws::WindowId window, const C2DSize& size)
{
    ws::set_pos(window, nullptr, ws::Rect{0, 0, size.width, size.height}, kResizeFlags | ws::pos::no_move);
}

// Looked up once and then reused. The handle is only printed into property names, so a stable
// value is what lets a later lookup find a property set earlier.
const void* ModuleInstance()
{
    static const void* const module = System::CModuleFile(static_cast<const void*>(nullptr)).GetHandle();
    return module;
}

// x or y of KeepRectOnVirtualScreen: half of the span (at most the screen)
// stays inside [start, start + length). Worked in 64 bits: a caller may pass
// any rectangle, and both sums can pass the int range.
int KeepOnAxis(int position, int span, int start, int length)
{
    // On a screen from 0 to 1920 a span of 400 gives half 200 and the range -200 to 1720. Position
    // 1900 becomes 1720 and keeps 200 pixels in view; position -500 becomes -200 and does the same
    // on the left. A span of 3000 counts as 1920, so half is 960.
    const long long half = std::min<long long>(length, span) / 2;
    const long long first = static_cast<long long>(start) - half;
    const long long last = static_cast<long long>(start) + length - half;
    // The range is exactly length wide, so last falls below first only for a negative length;
    // std::max then keeps the bounds in the order std::clamp requires.
    const long long kept = std::clamp<long long>(position, first, std::max(first, last));
    return static_cast<int>(std::clamp<long long>(kept, INT_MIN, INT_MAX));
}

} // namespace

void MoveChildWindowBy(ws::WindowId window, const C2DVector& offset)
{
    if (!IsChildWindow(window) || (offset.x == 0 && offset.y == 0))
        return;
    // A child is placed in its parent's client coordinates, so the offset has to be added to that
    // position and not to the screen position that window_rect gives.
    C2DPoint position = GetPositionInParentClient(window);
    position += offset;
    MoveTo(window, position, GetWindowOuterSize(window));
}

void MoveChildWindowTo(ws::WindowId window, const C2DPoint& point)
{
    if (!IsChildWindow(window))
        return;
    MoveTo(window, point, GetWindowOuterSize(window));
}

void MoveWindowBy(ws::WindowId window, const C2DVector& offset)
{
    if (!ws::is_window(window) || (offset.x == 0 && offset.y == 0))
        return;
    const ws::Rect rect = ws::window_rect(window);
    C2DPoint position = Origin(rect);
    position += offset;
    MoveTo(window, position, SizeOf(rect));
}

void MoveWindowTo(ws::WindowId window, const C2DPoint& point)
{
    if (!ws::is_window(window))
        return;
    MoveTo(window, point, SizeOf(ws::window_rect(window)));
}

void SetWindowClientSize(ws::WindowId window, const C2DSize& size)
{
    if (!ws::is_window(window))
        return;
    if (IsChildWindow(window))
    {
        SetOuter(window, size);
        return;
    }
    // The frame depends on the styles and on whether there is a menu bar, so set both before
    // calling this. The frame rectangle may start at negative coordinates, and SizeOf takes the
    // difference: (-8, -31, 808, 608) for an 800 by 600 client gives an outer size of 816 by 639.
    const bool menuBar = ws::window_menu(window) != nullptr;
    const ws::Rect outer = ws::frame_for_client(ws::Rect{0, 0, size.width, size.height}, ws::style(window),
                                                ws::ex_style(window), menuBar);
    SetOuter(window, SizeOf(outer));
}

void SetWindowOuterSize(ws::WindowId window, const C2DSize& size)
{
    if (ws::is_window(window))
        SetOuter(window, size);
}

// Chooses the size that SetWindowClientSize would set for the same window, so a size read here can
// be passed back there unchanged.
C2DSize GetWidgetOuterSize(ws::WindowId window)
{
    return IsChildWindow(window) ? GetWindowOuterSize(window) : GetClientSizeOf(window);
}

C2DSize GetWindowOuterSize(ws::WindowId window)
{
    return ws::is_window(window) ? SizeOf(ws::window_rect(window)) : C2DSize();
}

C2DSize GetClientSizeOf(ws::WindowId window)
{
    return ws::is_window(window) ? SizeOf(ws::client_rect(window)) : C2DSize();
}

C2DRectangle GetWidgetClientArea(ws::WindowId window)
{
    if (!ws::is_window(window))
        return {};
    const C2DSize size = GetClientSizeOf(window);
    if (!IsChildWindow(window))
        return C2DRectangle(C2DPoint(0, 0), size);
    // The client corner is measured from the window's outer corner, so a child at screen (100,
    // 100) with a 2 pixel border answers (2, 2). Top-level windows have already returned with (0,
    // 0).
    const ws::Point client = ws::to_screen(window, ws::Point{0, 0});
    const C2DPoint origin = GetClientScreenPosition(window);
    return C2DRectangle(C2DPoint(client.x - origin.x, client.y - origin.y), size);
}

C2DRectangle GetWindowClientArea(ws::WindowId window)
{
    if (!ws::is_window(window))
        return {};
    const ws::Point client = ws::to_screen(window, ws::Point{0, 0});
    const ws::Rect rect = ws::window_rect(window);
    return C2DRectangle(C2DPoint(client.x - rect.left, client.y - rect.top), GetClientSizeOf(window));
}

// Measured from the parent's outer corner, unlike GetPositionInParentClient. If the parent's frame
// takes 8 pixels on the left and 31 on top, a child at client (0, 0) answers (8, 31) here.
C2DPoint GetChildWindowPosition(ws::WindowId window)
{
    const ws::WindowId parent = GetParentIfChild(window);
    if (!parent)
        return {};
    const ws::Rect own = ws::window_rect(window);
    const ws::Rect outer = ws::window_rect(parent);
    return C2DPoint(own.left - outer.left, own.top - outer.top);
}

C2DPoint GetPositionInParentClient(ws::WindowId window)
{
    if (!ws::is_window(window))
        return {};
    const ws::Rect rect = ws::window_rect(window);
    ws::Point point{rect.left, rect.top};
    // Without a parent the point stays in screen coordinates.
    if (const ws::WindowId parent = ws::parent(window))
        point = ws::to_client(parent, point);
    return C2DPoint(point.x, point.y);
}

C2DPoint GetClientScreenPosition(ws::WindowId window)
{
    // A client rectangle starts at (0, 0), so this is the window's origin.
    return GetWindowScreenPosition(window);
}

C2DPoint GetWindowScreenPosition(ws::WindowId window)
{
    return ws::is_window(window) ? Origin(ws::window_rect(window)) : C2DPoint();
}

ws::WindowId GetParentIfChild(ws::WindowId window)
{
    return IsChildWindow(window) ? ws::parent(window) : nullptr;
}

// Climbs as long as the child style is set, so it stops at the first window that is not a child
// and does not go on to that window's owner. A handle that is not a child, even a destroyed one,
// comes back as it was given.
ws::WindowId GetTopLevelAncestor(ws::WindowId window)
{
    while (window && IsChildWindow(window))
        window = ws::parent(window);
    return window;
}

ws::WindowId GetOwnerWindow(ws::WindowId window)
{
    return ws::owner(window);
}

void SetOwnerWindow(ws::WindowId window, ws::WindowId owner)
{
    ws::set_owner(window, owner);
}

C2DPoint KeepRectOnVirtualScreen(const C2DRectangle& rect)
{
    const int vx = ws::metric(ws::Metric::x_virtual_screen);
    const int vy = ws::metric(ws::Metric::y_virtual_screen);
    const int vw = ws::metric(ws::Metric::cx_virtual_screen);
    const int vh = ws::metric(ws::Metric::cy_virtual_screen);
    return C2DPoint(KeepOnAxis(rect.x, rect.width, vx, vw), KeepOnAxis(rect.y, rect.height, vy, vh));
}

C2DPoint ScreenToClientPoint(ws::WindowId window, const C2DPoint& point)
{
    const ws::Point result = ws::to_client(window, ws::Point{point.x, point.y});
    return C2DPoint(result.x, result.y);
}

C2DPoint ClientToScreenPoint(ws::WindowId window, const C2DPoint& point)
{
    const ws::Point result = ws::to_screen(window, ws::Point{point.x, point.y});
    return C2DPoint(result.x, result.y);
}

bool IsChildWindow(ws::WindowId window)
{
    return ws::is_window(window) && (ws::style(window) & ws::styles::child) != 0;
}

void SetWindowStyleBits(ws::WindowId window, uint32_t bits, bool on)
{
    if (!ws::is_window(window))
        return;
    // Read, change and write back, so style bits outside the mask keep their values.
    const uint32_t style = ws::style(window);
    ws::set_style(window, on ? style | bits : style & ~bits);
}

// One matching bit is enough; with a mask of several bits this does not mean that all of them are
// set.
bool HasWindowStyleBits(ws::WindowId window, uint32_t bits)
{
    return ws::is_window(window) && (ws::style(window) & bits) != 0;
}

void SetWindowExStyleBits(ws::WindowId window, uint32_t bits, bool on)
{
    if (!ws::is_window(window))
        return;
    const uint32_t style = ws::ex_style(window);
    ws::set_ex_style(window, on ? style | bits : style & ~bits);
}

bool IsTabStopWindow(ws::WindowId window)
{
    return HasWindowStyleBits(window, ws::styles::tab_stop);
}

// Goes by the layered bit alone and does not read the alpha. This agrees with SetLayeredAlpha,
// which clears the bit at full opacity.
bool IsWindowOpaque(ws::WindowId window)
{
    return (ws::ex_style(window) & ws::ex_styles::layered) == 0;
}

void SetLayeredAlpha(ws::WindowId window, double opacity)
{
    if (!ws::is_window(window))
        return;
    // Truncated; below 0 (or not a number) counts as fully transparent.
    const double scaled = opacity * 255.0;
    if (scaled >= 255.0)
    {
        SetWindowExStyleBits(window, ws::ex_styles::layered, false);
        return;
    }
    // Opacity 0.5 scales to 127.5 and gives alpha 127. The layered bit goes on first so that the
    // window is already layered when set_alpha runs.
    const uint8_t alpha = scaled > 0.0 ? uint8_t(scaled) : 0;
    SetWindowExStyleBits(window, ws::ex_styles::layered, true);
    ws::set_alpha(window, alpha);
}

void ShowNativeWindow(ws::WindowId window, int command)
{
    // Higher bits are dropped before the call: 0x105 acts as 5, and 0x100 acts as 0 and hides.
    ws::show(window, command & 0xFF);
}

void EnableNativeWindow(ws::WindowId window, bool enabled)
{
    ws::enable(window, enabled);
}

void DestroyNativeWindow(ws::WindowId window)
{
    if (window)
        ws::destroy_window(window);
}

void BringWindowToTop(ws::WindowId window)
{
    ws::set_pos(window, ws::place_top, ws::Rect{}, kZOrderFlags);
}

void MakeWindowTopmost(ws::WindowId window)
{
    ws::set_pos(window, ws::place_topmost, ws::Rect{}, kZOrderFlags);
}

void PlaceWindowBefore(ws::WindowId window, ws::WindowId other)
{
    // Null (other is first) places the window on top.
    ws::set_pos(window, ws::relative(other, ws::Rel::prev), ws::Rect{}, kZOrderFlags);
}

// A top-level window is left as it is; the child style must be set before this has any effect.
void SetChildWindowParent(ws::WindowId window, ws::WindowId parent)
{
    if (IsChildWindow(window))
        ws::set_parent(window, parent);
}

bool IsNativeWindowVisible(ws::WindowId window)
{
    return ws::is_visible(window);
}

void SetNativeFocus(ws::WindowId window)
{
    ws::set_focus(window);
}

// The null test matters when nothing has the focus: a null window would otherwise equal a null
// focus and answer true.
bool HasNativeFocus(ws::WindowId window)
{
    return window && window == ws::focus();
}

bool HitTestNative(ws::WindowId window, const C2DPoint& point)
{
    // The window's own procedure decides, and this call waits for its answer. Any code other than
    // transparent counts as a hit.
    const ws::SendResult answer =
        ws::send(window, ws::msg::nc_hit_test, 0, ws::pack_point(ws::Point{point.x, point.y}));
    return answer.value != ws::ht::transparent;
}

void SetNativeWindowText(ws::WindowId window, const char* text)
{
    if (window)
        ws::set_text(window, text ? text : "");
}

Core::CCharString GetNativeWindowText(ws::WindowId window)
{
    if (!ws::is_window(window))
        return Core::CCharString();
    return Core::CCharString(ws::text(window).c_str());
}

// The handle in front keeps names from modules with different handles apart, so each finds only
// its own properties on a shared window. A null suffix leaves a name that ends in "::".
Core::CCharString MakeModuleScopedName(const char* suffix)
{
    Core::CCharString name;
    name.Format("%p::%s", ModuleInstance(), suffix ? suffix : "");
    return name;
}

const Core::CCharString& GetWidgetPropertyName()
{
    static const Core::CCharString name = MakeModuleScopedName("_CWidgetBase::Ptr_");
    return name;
}

const Core::CCharString& GetWindowPropertyName()
{
    static const Core::CCharString name = MakeModuleScopedName("_CWindowBase::Ptr_");
    return name;
}

// The window does not own the object. Whoever stores an address must pass null here before the
// object dies, or later lookups return a dangling pointer.
void SetObjectProperty(ws::WindowId window, const char* name, void* object)
{
    if (!ws::is_window(window) || !name)
        return;
    // The property holds the address itself: nothing to allocate or free.
    if (object)
        ws::set_prop(window, name, object);
    else
        ws::remove_prop(window, name);
}

void* GetObjectProperty(ws::WindowId window, const char* name)
{
    if (!window || !name || !ws::is_window(window))
        return nullptr;
    return ws::prop(window, name);
}

void SetWidgetProperty(ws::WindowId window, void* widget)
{
    SetObjectProperty(window, GetWidgetPropertyName().GetString(), widget);
}

// The pointer comes back without its type, so cast it to exactly the type it had when it was
// stored. The widget and window names differ, so one handle can carry both entries.
void* GetWidgetFromProperty(ws::WindowId window)
{
    return GetObjectProperty(window, GetWidgetPropertyName().GetString());
}

void SetWindowObjectProperty(ws::WindowId window, void* object)
{
    SetObjectProperty(window, GetWindowPropertyName().GetString(), object);
}

void* GetWindowObjectFromProperty(ws::WindowId window)
{
    return GetObjectProperty(window, GetWindowPropertyName().GetString());
}

} // namespace Morvo::GUI
