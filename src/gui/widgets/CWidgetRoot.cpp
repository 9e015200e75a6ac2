/*
 * Answers questions about place, focus and parent from the window while there is one. Without it,
 * position and client area come from the stored values, which SetSize and SetPosition fill even
 * before creation. Parent and children are looked up through window handles rather than kept as
 * pointers, so they follow the window tree as it is.
 */
#include "gui/widgets/CWidgetRoot.h"

#include "gui/widgets/CWidgetAdapter.h"
#include "gui/widgets/CWidgetIterator.h"
#include "gui/widgets/ICursor.h"
#include "gui/widgets/WindowFunctions.h"

#include "ws/input.h"

namespace Morvo::GUI
{

namespace
{

// The most negative int, which no real width or height can be.
constexpr int kUseDefault = int(0x80000000u);

} // namespace

CWidgetRoot::~CWidgetRoot()
{
    // Listeners are told while the handle and cursor are still there. The handle is then only
    // forgotten; the window is not destroyed here.
    m_objectReleased.Notify();
    m_window = nullptr;
    m_cursor.reset();
}

Core::C2DSize CWidgetRoot::StoredSize() const
{
    // Each side is judged alone: (kUseDefault, 40) gives (0, 40).
    return Core::C2DSize(m_size.width == kUseDefault ? 0 : m_size.width,
                         m_size.height == kUseDefault ? 0 : m_size.height);
}

void CWidgetRoot::SetSize(const Core::C2DSize& size)
{
    m_size = size;
    if (m_window && GetWidgetOuterSize(m_window) != size)
        SetWindowClientSize(m_window, size);
}

ws::WindowId CWidgetRoot::GetParentWindowHandle() const
{
    return GetTopLevelAncestor(m_window);
}

bool CWidgetRoot::IsShown() const
{
    return IsNativeWindowVisible(m_window);
}

void CWidgetRoot::SetPosition(const Core::C2DPoint& position)
{
    m_position = position;
    if (m_window && GetPosition() != position)
        MoveChildWindowTo(m_window, position);
    // GetPosition above writes the window's former place into m_position, so the new one is stored
    // again.
    m_position = position;
}

void CWidgetRoot::MoveBy(const Core::C2DVector& offset)
{
    if (m_window)
        MoveChildWindowBy(m_window, offset);
    else
        m_position += offset;
}

Core::C2DPoint CWidgetRoot::GetPosition() const
{
    // The window's answer also refreshes the stored value, which stays behind once the window is
    // gone.
    if (m_window)
        m_position = GetChildWindowPosition(m_window);
    return m_position;
}

void CWidgetRoot::BringToFront()
{
    BringWindowToTop(m_window);
}

void CWidgetRoot::SetFocus(bool focus)
{
    // Focus is cleared only if this window has it; otherwise it would be taken from another.
    if (focus)
        SetNativeFocus(m_window);
    else if (m_window && HasNativeFocus(m_window))
        ws::set_focus(nullptr);
}

bool CWidgetRoot::HasFocus() const
{
    return HasNativeFocus(m_window);
}

bool CWidgetRoot::HitTest(const Core::C2DPoint& point) const
{
    return HitTestNative(m_window, point);
}

void CWidgetRoot::InvalidateAll()
{
    if (m_window && IsShown())
        Invalidate(GetClientArea());
}

void CWidgetRoot::SetCursor(const ICursor* cursor)
{
    m_cursor.reset(cursor ? cursor->Clone() : nullptr);
}

void CWidgetRoot::Destroy()
{
    DestroyNativeWindow(m_window);
    m_window = nullptr;
}

Core::C2DRectangle CWidgetRoot::GetClientArea() const
{
    if (m_window)
        return GetWidgetClientArea(m_window);
    const Core::C2DSize size = StoredSize();
    return Core::C2DRectangle(0, 0, size.width, size.height);
}

IWidget* CWidgetRoot::GetParent() const
{
    return LookupOrCreateWidget(GetParentIfChild(m_window));
}

void CWidgetRoot::SetParent(IWidget* parent)
{
    // Without a window the call has no effect, and the parent is not remembered.
    if (m_window)
        SetChildWindowParent(m_window, parent ? parent->GetHandle() : nullptr);
}

Containers::IConstIterator<IWidget>* CWidgetRoot::CreateChildIterator()
{
    return new CWidgetIterator(this);
}

void CWidgetRoot::MoveBefore(IWidget* other)
{
    if (other)
        PlaceWindowBefore(m_window, other->GetHandle());
}

Core::C2DPoint CWidgetRoot::GetPositionInParent() const
{
    // Without a window both position calls end at m_position.
    return m_window ? GetPositionInParentClient(m_window) : GetScreenPosition();
}

Core::C2DPoint CWidgetRoot::GetScreenPosition() const
{
    return m_window ? GetClientScreenPosition(m_window) : m_position;
}

} // namespace Morvo::GUI
