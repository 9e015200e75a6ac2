#pragma once

#include "gui/widgets/SystemFunctions.h"
#include "gui/widgets/WindowFunctions.h"
#include "gui/windows/ExtendedMessageBox.h"

#include "core/containers/C2DGeometry.h"
#include "core/strings/CCharString.h"
#include "ws/types.h"

namespace Morvo::GUI
{

class IWidget;
class IWindow;

// Functions on whatever object is behind a native window handle. When the
// handle carries a toolkit object the call goes to it, so its caches,
// events and thread rules hold; otherwise the plain window function does
// it. Object functions look for a widget, window functions for a top-level
// window. The window functions and message boxes used with them come along
// through this header. GUI thread.

// ---- object functions
void MoveObjectBy(ws::WindowId window, const Core::C2DVector& offset);
void SetObjectSize(ws::WindowId window, const Core::C2DSize& size);
void SetObjectVisible(ws::WindowId window, bool visible);
void SetObjectEnabled(ws::WindowId window, bool enabled);
void DestroyObject(ws::WindowId window);
void BringObjectToFront(ws::WindowId window);
void SetObjectFocus(ws::WindowId window);
// Through the widgets only when both handles have one.
void SetObjectParent(ws::WindowId child, ws::WindowId parent);
bool IsObjectShown(ws::WindowId window);
bool IsObjectOpaque(ws::WindowId window);
Core::C2DSize GetObjectSize(ws::WindowId window);
Core::C2DSize GetObjectClientSize(ws::WindowId window);
Core::C2DRectangle GetObjectClientArea(ws::WindowId window);
Core::C2DPoint GetObjectPosition(ws::WindowId window);
Core::C2DPoint GetObjectPositionInParent(ws::WindowId window);
Core::C2DPoint GetObjectScreenPosition(ws::WindowId window);
ws::WindowId GetTopLevelHandle(ws::WindowId window);
bool ObjectHasFocus(ws::WindowId window);
bool ObjectHitTest(ws::WindowId window, const Core::C2DPoint& point);

// ---- window functions
void MoveWindowObjectBy(ws::WindowId window, const Core::C2DVector& offset);
void SetWindowObjectPosition(ws::WindowId window, const Core::C2DPoint& position);
void SetWindowObjectVisible(ws::WindowId window, bool visible);
void SetWindowObjectOpacity(ws::WindowId window, double opacity);
bool IsWindowObjectShown(ws::WindowId window);
bool IsWindowObjectOpaque(ws::WindowId window);
ws::WindowId GetWindowObjectOwner(ws::WindowId window);
void SetWindowObjectOwner(ws::WindowId window, ws::WindowId owner);
void GetWindowObjectTitle(ws::WindowId window, Core::CCharString& title);

// ---- on objects
// Over its owner, else on the screen; never at a negative position. A size
// still at the system default counts as 0.
void CenterWindow(IWindow& window);
// The top-level window holding the widget's window; null without one.
ws::WindowId GetObjectTopLevelAncestor(const IWidget& widget);
ws::WindowId GetObjectTopLevelAncestor(const IWindow& window);

ws::CursorId GetCurrentCursor();
// The owned window active last, of the active window; null without one.
ws::WindowId GetActivePopup();

// ---- under their own names
inline int ShowInfoMessage(ws::WindowId owner, const char* text, const char* caption)
{
    return ShowInformationMessage(owner, text, caption);
}
inline Core::C2DPoint GetMouseScreenPosition()
{
    return GetCursorScreenPosition();
}
inline ws::CursorId GetStandardCursor(int kind)
{
    return LoadSystemCursor(kind);
}

} // namespace Morvo::GUI
