#pragma once

#include "core/containers/C2DGeometry.h"
#include "core/strings/CCharString.h"
#include "ws/types.h"

#include <cstdint>

namespace Morvo::GUI
{

// Small functions over window handles shared by native widgets and
// top-level windows. For a child window "size" is its outer rectangle and
// positions are in the parent's client area; for a top-level window size is
// its client area and positions are on the screen. All run on the window's
// thread; a null or destroyed window gets nothing done and empty answers.

// ---- geometry
void MoveChildWindowBy(ws::WindowId window, const Core::C2DVector& offset);
void MoveChildWindowTo(ws::WindowId window, const Core::C2DPoint& point);
void MoveWindowBy(ws::WindowId window, const Core::C2DVector& offset);
void MoveWindowTo(ws::WindowId window, const Core::C2DPoint& point);
// A child gets the size as its outer size; a top-level window's frame is
// added around the client size.
void SetWindowClientSize(ws::WindowId window, const Core::C2DSize& size);
void SetWindowOuterSize(ws::WindowId window, const Core::C2DSize& size);
Core::C2DSize GetWidgetOuterSize(ws::WindowId window);
Core::C2DSize GetWindowOuterSize(ws::WindowId window);
Core::C2DSize GetClientSizeOf(ws::WindowId window);
Core::C2DRectangle GetWidgetClientArea(ws::WindowId window);
Core::C2DRectangle GetWindowClientArea(ws::WindowId window);
Core::C2DPoint GetChildWindowPosition(ws::WindowId window);
Core::C2DPoint GetPositionInParentClient(ws::WindowId window);
Core::C2DPoint GetClientScreenPosition(ws::WindowId window);
Core::C2DPoint GetWindowScreenPosition(ws::WindowId window);
ws::WindowId GetParentIfChild(ws::WindowId window);
ws::WindowId GetTopLevelAncestor(ws::WindowId window);
ws::WindowId GetOwnerWindow(ws::WindowId window);
void SetOwnerWindow(ws::WindowId window, ws::WindowId owner);
// A position for the rectangle that keeps at least half of it on the
// virtual screen; the size is not changed.
Core::C2DPoint KeepRectOnVirtualScreen(const Core::C2DRectangle& rect);
Core::C2DPoint ScreenToClientPoint(ws::WindowId window, const Core::C2DPoint& point);
Core::C2DPoint ClientToScreenPoint(ws::WindowId window, const Core::C2DPoint& point);

// ---- styles, z-order, visibility, focus
bool IsChildWindow(ws::WindowId window);
void SetWindowStyleBits(ws::WindowId window, uint32_t bits, bool on);
bool HasWindowStyleBits(ws::WindowId window, uint32_t bits);
void SetWindowExStyleBits(ws::WindowId window, uint32_t bits, bool on);
bool IsTabStopWindow(ws::WindowId window);
// Native child windows are never transparent by themselves.
inline bool IsChildWindowOpaque(ws::WindowId)
{
    return true;
}
bool IsWindowOpaque(ws::WindowId window);
// Opacity 1.0 and above makes the window plain again.
void SetLayeredAlpha(ws::WindowId window, double opacity);
// The low byte of the command: 0 hides, anything else shows.
void ShowNativeWindow(ws::WindowId window, int command);
void EnableNativeWindow(ws::WindowId window, bool enabled);
void DestroyNativeWindow(ws::WindowId window);
void BringWindowToTop(ws::WindowId window);
void MakeWindowTopmost(ws::WindowId window);
// Directly above `other`.
void PlaceWindowBefore(ws::WindowId window, ws::WindowId other);
void SetChildWindowParent(ws::WindowId window, ws::WindowId parent);
bool IsNativeWindowVisible(ws::WindowId window);
void SetNativeFocus(ws::WindowId window);
bool HasNativeFocus(ws::WindowId window);
// False when the window lets the point through.
bool HitTestNative(ws::WindowId window, const Core::C2DPoint& point);
void SetNativeWindowText(ws::WindowId window, const char* text);
Core::CCharString GetNativeWindowText(ws::WindowId window);

// ---- properties: a native window's framework object
// The module's handle printed with "%p", "::" and the suffix; made fresh.
Core::CCharString MakeModuleScopedName(const char* suffix);
// Built once per process.
const Core::CCharString& GetWidgetPropertyName();
const Core::CCharString& GetWindowPropertyName();
// A null object removes the property.
void SetObjectProperty(ws::WindowId window, const char* name, void* object);
void* GetObjectProperty(ws::WindowId window, const char* name);
void SetWidgetProperty(ws::WindowId window, void* widget);
void* GetWidgetFromProperty(ws::WindowId window);
void SetWindowObjectProperty(ws::WindowId window, void* object);
void* GetWindowObjectFromProperty(ws::WindowId window);

} // namespace Morvo::GUI
