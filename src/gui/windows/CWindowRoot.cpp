/*
 * Keeps a top-level window's title, position, size, opacity and content usable whether or not a
 * native window exists. While m_window is null, the setters for these fill cached members and the
 * getters answer from them. Once it is set, the live window has the say, and reading title,
 * position or size refreshes the cache. Content is tied to the window by a size listener that
 * SetContent registers and RemoveContentListener takes off.
 */
#include "gui/windows/CWindowRoot.h"

#include "gui/widgets/IWidget.h"
#include "gui/widgets/WindowFunctions.h"

#include "ws/codes.h"
#include "ws/input.h"
#include "ws/window.h"

#include <algorithm>
#include <cmath>

namespace Morvo::GUI
{

namespace
{

// No owner order, activation, move or size.
constexpr uint32_t kZOrderOnly =
    ws::pos::no_owner_zorder | ws::pos::no_activate | ws::pos::no_move | ws::pos::no_size;

} // namespace

// Listeners are told while m_window still holds its value. The native window itself is not
// destroyed here.
CWindowRoot::~CWindowRoot()
{
    m_defaultButtons.RemoveAllButtons();
    m_objectReleased.Notify();
    m_window = nullptr;
}

void CWindowRoot::SetTopMost()
{
    if (m_window)
        ws::set_pos(m_window, ws::place_topmost, ws::Rect{}, kZOrderOnly);
}

void CWindowRoot::SetTitle(const char* title)
{
    m_title = title ? title : "";
    if (m_window)
        SetNativeWindowText(m_window, m_title.GetString());
}

Core::CCharString CWindowRoot::GetTitle()
{
    if (m_window)
        m_title = GetNativeWindowText(m_window);
    return m_title;
}

void CWindowRoot::RemoveContentListener()
{
    // The flag is set only after AddListener has run, so repeated calls do nothing.
    if (!m_contentListener)
        return;
    if (IWidget* content = m_content.Get())
        if (Core::IEventProvider* sized = content->GetSizeChangedEvent())
            sized->RemoveListener(&m_resizeToContent);
    m_contentListener = false;
}

void CWindowRoot::SetContent(IWidget* widget, int ownership)
{
    // The listener must leave the old widget first: after Set, m_content no longer leads to it.
    RemoveContentListener();
    // Only an ownership of 1 passes true; other values pass false.
    m_content.Set(widget, ownership == 1);
    if (!widget)
        return;
    if (m_window)
    {
        SetChildWindowParent(widget->GetHandle(), m_window);
        ResizeToContent();
    }
    if (Core::IEventProvider* sized = widget->GetSizeChangedEvent())
    {
        sized->AddListener(m_resizeToContent);
        m_contentListener = true;
    }
}

void CWindowRoot::ResizeToContent()
{
    // Content that shares the window's own handle is skipped, as the window would be sized after
    // itself.
    if (IWidget* content = m_content.Get(); content && m_window && content->GetHandle() != m_window)
        SetWindowClientSize(m_window, content->GetSize());
}

void CWindowRoot::SetOwnerHandle(ws::WindowId owner)
{
    SetOwnerWindow(m_window, owner);
}

ws::WindowId CWindowRoot::GetParentWindowHandle() const
{
    return m_window ? ws::owner(m_window) : nullptr;
}

bool CWindowRoot::IsShown() const
{
    return IsNativeWindowVisible(m_window);
}

void CWindowRoot::SetPosition(const Core::C2DPoint& position)
{
    // GetPosition overwrites m_position with the live value, so the requested one is stored after
    // the comparison.
    if (m_window && GetPosition() != position)
        MoveWindowTo(m_window, position);
    m_position = position;
}

void CWindowRoot::MoveBy(const Core::C2DVector& offset)
{
    if (!m_window)
        m_position += offset;
    else if (offset.x != 0 || offset.y != 0)
        MoveWindowBy(m_window, offset);
}

Core::C2DPoint CWindowRoot::GetPosition() const
{
    if (m_window)
        m_position = GetWindowScreenPosition(m_window);
    return m_position;
}

void CWindowRoot::BringToFront()
{
    if (m_window)
        ws::set_pos(m_window, ws::place_top, ws::Rect{}, kZOrderOnly);
}

bool CWindowRoot::IsTransparent() const
{
    return m_window && (ws::ex_style(m_window) & ws::ex_styles::layered) != 0;
}

void CWindowRoot::SetFocus(bool focus)
{
    if (focus)
        SetNativeFocus(m_window);
    else if (HasFocus())
        ws::set_focus(nullptr);
}

bool CWindowRoot::HasFocus() const
{
    // Without the null check, no window and no focus would compare as equal.
    return m_window && ws::focus() == m_window;
}

void CWindowRoot::SetOpacity(double opacity)
{
    // clamp passes NaN through, and NaN never equals m_opacity, so it has to stop here.
    if (std::isnan(opacity))
        return;
    const float value = float(std::clamp(opacity, 0.0, 1.0));
    // Compared after clamping and rounding to float: 1.7 becomes 1.0, and at the initial 1.0
    // nothing is set or notified.
    if (value == m_opacity)
        return;
    m_opacity = value;
    if (m_window)
        SetLayeredAlpha(m_window, value);
    m_opacityChanged.Notify();
}

Core::C2DSize CWindowRoot::GetSize() const
{
    if (m_window)
        m_size = GetWindowOuterSize(m_window);
    return m_size;
}

void CWindowRoot::SetSize(const Core::C2DSize& size)
{
    m_size = size;
    if (m_window && GetWindowOuterSize(m_window) != size)
        SetWindowOuterSize(m_window, size);
}

void CWindowRoot::Destroy()
{
    DestroyNativeWindow(m_window);
}

Core::C2DSize CWindowRoot::GetClientSize() const
{
    return m_window ? GetClientSizeOf(m_window) : m_size;
}

Core::C2DRectangle CWindowRoot::GetClientArea() const
{
    return m_window ? GetWindowClientArea(m_window) : Core::C2DRectangle();
}

void CWindowRoot::WindowProc(INativeEvent& event)
{
    // Messages for other windows get result 0 and no default processing.
    if (!m_window || event.GetWindowHandle() != m_window)
    {
        event.SetResult(0);
        return;
    }
    const ws::WindowProc previous = PreviousProc();
    event.SetResult(
        previous ? ws::call_proc(previous, m_window, event.GetMessage(), event.GetWParam(), event.GetLParam())
                 : ws::default_proc(m_window, event.GetMessage(), event.GetWParam(), event.GetLParam()));
}

} // namespace Morvo::GUI
