/*
 * Scrolls a content widget inside a window whose native scroll bars hold the position; no copy of
 * it is kept here. Bar messages, wheel steps and keys end in MoveTo, which sets the wanted
 * position, reads back what the bar accepted and shifts the window by the difference. SetContent
 * listens for size changes of the content, and UpdateScrollRanges turns them into new ranges. The
 * cached m_contentSize also serves the pane's own size message, which only has to refresh the page
 * lengths.
 */
#include "gui/controls/CScrollablePane.h"

#include "gui/controls/ControlSupport.h"
#include "gui/events/IKeyEvent.h"
#include "gui/events/IWindowEvents.h"
#include "gui/widgets/WindowFunctions.h"

#include "ws/codes.h"
#include "ws/controls.h"
#include "ws/gdi.h"
#include "ws/paint.h"

#include <algorithm>
#include <climits>

namespace Morvo::GUI::Widgets
{

namespace
{

// Requests of the vertical bar's context menu edges.
constexpr uint32_t kToTop = 6;
constexpr uint32_t kToBottom = 7;

// Narrows 64-bit position sums without wrapping: 2147483647 + 10 becomes 2147483647, not a
// negative position.
int ClampToInt(int64_t value)
{
    return int(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

} // namespace

CScrollablePane::CScrollablePane() : m_background(Private::SystemColor(ws::color_index::window), false) {}

CScrollablePane::~CScrollablePane()
{
    // Takes m_contentListener off the content's event while the listener still exists, because
    // content the pane does not own may outlive it.
    SetContent(nullptr, 0);
}

bool CScrollablePane::Create(IWidget* parent)
{
    return CreateChild(parent, true, false, 0);
}

Graphics::I2DGraphics* CScrollablePane::GetDrawer() const
{
    return const_cast<Graphics::CColorDrawer*>(&m_background);
}

void CScrollablePane::SetVScroll(bool on)
{
    SetWindowStyleBits(GetHandle(), ws::styles::v_scroll, on);
}

void CScrollablePane::SetHScroll(bool on)
{
    SetWindowStyleBits(GetHandle(), ws::styles::h_scroll, on);
}

bool CScrollablePane::HasVScroll() const
{
    return HasWindowStyleBits(GetHandle(), ws::styles::v_scroll);
}

bool CScrollablePane::HasHScroll() const
{
    return HasWindowStyleBits(GetHandle(), ws::styles::h_scroll);
}

void CScrollablePane::SetContent(IWidget* content, int ownership)
{
    // The listener comes off before Set, since Set may delete the old content and its event with
    // it.
    if (IWidget* old = m_content.Get())
        if (Core::IEventProvider* sizeChanged = old->GetSizeChangedEvent())
            sizeChanged->RemoveListener(&m_contentListener);
    // Only the value 1 hands the content over; with any other number the caller keeps it.
    m_content.Set(content, ownership == 1);
    if (content)
    {
        if (Core::IEventProvider* sizeChanged = content->GetSizeChangedEvent())
            sizeChanged->AddListener(m_contentListener);
        content->SetParent(this);
        content->SetPosition(Core::C2DPoint(0, 0));
    }
    // Null content counts as size (0, 0), so removing the content also empties the ranges.
    UpdateScrollRanges();
}

void CScrollablePane::SetRange(int bar, int contentExtent, int page)
{
    ws::ScrollInfo info;
    info.mask = ws::sif::range | ws::sif::page;
    info.min = 0;
    info.max = contentExtent;
    // A negative page would turn into a huge unsigned number, so it is raised to 0.
    info.page = uint32_t(std::max(page, 0));
    ws::set_scroll_info(GetHandle(), bar, info, true);
}

void CScrollablePane::UpdateScrollRanges()
{
    const Core::C2DSize size = m_content ? m_content->GetSize() : Core::C2DSize(0, 0);
    // A notification without a real size change ends here. A resized pane does not depend on this
    // path, as DispatchEvent sets the new page lengths itself.
    if (size == m_contentSize)
        return;
    m_contentSize = size;
    const Core::C2DSize client = GetClientSize();
    SetRange(ws::sb::vert, size.height, client.height);
    SetRange(ws::sb::horz, size.width, client.width);
}

void CScrollablePane::MoveTo(int bar, int oldPosition, int64_t wanted)
{
    ws::ScrollInfo info;
    // Only the position is masked in, which leaves range and page as SetRange put them.
    info.mask = ws::sif::pos;
    info.pos = ClampToInt(wanted);
    ws::set_scroll_info(GetHandle(), bar, info, true);
    // The bar limits the position to its range, so the result is read back. From 20 with -30
    // wanted it stops at 0, and the window scrolls by 20 - 0 = 20 instead of 50.
    ws::ScrollInfo now;
    ws::scroll_info(GetHandle(), bar, now);
    if (now.pos == oldPosition)
        return;
    if (bar == ws::sb::vert)
        ws::scroll_window(GetHandle(), 0, oldPosition - now.pos);
    else
        ws::scroll_window(GetHandle(), oldPosition - now.pos, 0);
    // Paints the uncovered strip at once, so that the contents keep up while the thumb is dragged.
    ws::update_now(GetHandle());
}

void CScrollablePane::ScrollVertically(int lines)
{
    if (lines == 0)
        return;
    ws::ScrollInfo info;
    ws::scroll_info(GetHandle(), ws::sb::vert, info);
    // Computed in 64 bits so that a large line count cannot overflow before MoveTo clamps it.
    // Position 40, 3 lines and a step of 10 give 70; negative counts go up.
    MoveTo(ws::sb::vert, info.pos, int64_t(info.pos) + int64_t(lines) * m_vLineStep);
}

void CScrollablePane::ScrollHorizontally(int lines)
{
    if (lines == 0)
        return;
    ws::ScrollInfo info;
    ws::scroll_info(GetHandle(), ws::sb::horz, info);
    MoveTo(ws::sb::horz, info.pos, int64_t(info.pos) + int64_t(lines) * m_hLineStep);
}

void CScrollablePane::ScrollPage(bool down)
{
    ws::ScrollInfo info;
    ws::scroll_info(GetHandle(), ws::sb::vert, info);
    const int64_t page = info.page;
    MoveTo(ws::sb::vert, info.pos, int64_t(info.pos) + (down ? page : -page));
}

void CScrollablePane::DispatchEvent(IEvent& event)
{
    INativeEvent& native = event.GetNativeEvent();
    const uint32_t message = native.GetMessage();
    if (message == ws::msg::size)
    {
        CWidget::DispatchEvent(event);
        // The new client size is packed into LParam, height in the high word and width in the low
        // one: 0x00C80140 means 200 high and 320 wide.
        const auto size = uintptr_t(native.GetLParam());
        SetRange(ws::sb::vert, m_contentSize.height, int(size >> 16 & 0xFFFF));
        SetRange(ws::sb::horz, m_contentSize.width, int(size & 0xFFFF));
        native.SetResult(0);
        return;
    }
    if (message != ws::msg::h_scroll && message != ws::msg::v_scroll)
    {
        CWidget::DispatchEvent(event);
        return;
    }
    const bool vertical = message == ws::msg::v_scroll;
    const int bar = vertical ? ws::sb::vert : ws::sb::horz;
    const int64_t step = vertical ? m_vLineStep : m_hLineStep;
    ws::ScrollInfo info;
    ws::scroll_info(GetHandle(), bar, info);
    int64_t position = info.pos;
    switch (uint32_t(native.GetWParam() & 0xFFFF))
    {
    case ws::sb::line_up:
        position -= step;
        break;
    case ws::sb::line_down:
        position += step;
        break;
    case ws::sb::page_up:
        // The page is unsigned, but position has 64 bits, so the difference may go below zero and
        // the bar then stops it at its minimum.
        position -= info.page;
        break;
    case ws::sb::page_down:
        position += info.page;
        break;
    case ws::sb::thumb_track:
        // The message itself has only 16 bits for the thumb position, so it is taken from the
        // bar's info, which also works beyond 65535.
        position = info.track_pos;
        break;
    case kToTop:
        if (vertical)
            position = info.min;
        break;
    case kToBottom:
        if (vertical)
            position = info.max;
        break;
    // Other requests leave the position as it was, and MoveTo then returns without scrolling.
    default:
        break;
    }
    MoveTo(bar, info.pos, position);
    native.SetResult(0);
}

void CScrollablePane::CPaneMouseTarget::OnMouseWheel(IMouseWheelEvent& event)
{
    if (m_pane.HasVScroll())
        m_pane.ScrollVertically(-event.GetWheelSteps());
    else
        CMouseTarget::OnMouseWheel(event);
}

// Claims a key only while the bar it would move exists; otherwise the base target decides.
// OnKeyDown does not repeat this check.
bool CScrollablePane::CPaneKeyboardTarget::WantsKey(IKeyEvent& event)
{
    switch (event.GetKey())
    {
    case EKeyKind::Left:
    case EKeyKind::Right:
        if (m_pane.HasHScroll())
            return true;
        break;
    case EKeyKind::Up:
    case EKeyKind::Down:
    case EKeyKind::PageUp:
    case EKeyKind::PageDown:
        if (m_pane.HasVScroll())
            return true;
        break;
    default:
        break;
    }
    return CKeyboardTarget::WantsKey(event);
}

void CScrollablePane::CPaneKeyboardTarget::OnKeyDown(IKeyEvent& event)
{
    // A held key can arrive as one message with a count: Down with 5 scrolls five line steps at
    // once. The page keys ignore the count and move one page per message.
    const int repeat = event.GetRepeatCount();
    switch (event.GetKey())
    {
    case EKeyKind::Up:
        m_pane.ScrollVertically(-repeat);
        break;
    case EKeyKind::Down:
        m_pane.ScrollVertically(repeat);
        break;
    case EKeyKind::Left:
        m_pane.ScrollHorizontally(-repeat);
        break;
    case EKeyKind::Right:
        m_pane.ScrollHorizontally(repeat);
        break;
    case EKeyKind::PageUp:
        m_pane.ScrollPage(false);
        break;
    case EKeyKind::PageDown:
        m_pane.ScrollPage(true);
        break;
    default:
        CKeyboardTarget::OnKeyDown(event);
        break;
    }
}

} // namespace Morvo::GUI::Widgets
