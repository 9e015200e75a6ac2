/*
 * Keeps a list of page widgets in step with the tabs of a native tab control, a page's place in
 * m_pages being its tab index. Pages can be added before or after Create, which inserts the tabs
 * of those already stored. The control holds the selection once it exists, and ReadCurrent copies
 * it into m_current; until then m_current alone remembers the choice. User clicks arrive as two
 * notifications, one that hides the old page and one that shows the new.
 */
#include "gui/controls/CTabWidget.h"

#include "gui/controls/ControlSupport.h"
#include "gui/widgets/IWindow.h"
#include "gui/widgets/WindowFunctions.h"

#include "graphics/draw/IBitmap.h"

#include "ws/codes.h"
#include "ws/controls.h"
#include "ws/text.h"

namespace Morvo::GUI::Widgets
{

namespace
{

constexpr uint32_t kTabStyle = 0x40010000;
constexpr uint32_t kReflectedNotify = 0xAE00 + ws::msg::notify;

} // namespace

CTabWidget::CTabWidget()
{
    SetSize(Core::C2DSize(200, 200));
}

CTabWidget::~CTabWidget()
{
    // Owned pages are deleted while the CWidget part of this object still exists, as they may be
    // its children.
    Clear();
}

intptr_t CTabWidget::SendToControl(uint32_t message, uintptr_t p1, intptr_t p2) const
{
    return Private::SendTo(GetHandle(), message, p1, p2);
}

bool CTabWidget::Create(IWidget* parent)
{
    const bool created = CreateNativeControl(0, "SysTabControl32", nullptr, kTabStyle, parent);
    if (!created)
        return false;
    SendToControl(ws::msg::set_font, reinterpret_cast<uintptr_t>(ws::stock_gui_font()), 0);
    // Pages stored before the control existed get their tabs now, so that
    // tab and page indices stay the same.
    for (size_t i = 0; i < m_pages.size(); ++i)
        InsertTab(int(i), m_pages[i]);
    // Applies a selection made before the control existed. The message returns the tab selected
    // until now: with index 2 stored and tab 0 active, page 0 is hidden and page 2 shown.
    const intptr_t previous = SendToControl(ws::tcm::set_current, uintptr_t(m_current), 0);
    if (previous >= 0 && previous != m_current)
        HidePage(int(previous));
    ShowCurrentPage();
    return created;
}

void CTabWidget::InsertTab(int index, const Page& page)
{
    ws::TabItem item;
    item.text = page.label.GetString() ? page.label.GetString() : "";
    item.image = page.image;
    SendToControl(ws::tcm::insert_item, uintptr_t(index), reinterpret_cast<intptr_t>(&item));
}

void CTabWidget::AddPage(IWidget* page, const char* label, int ownership, const Graphics::IBitmap* bitmap)
{
    if (!page)
        return;
    Page entry;
    entry.widget = page;
    entry.ownership = ownership;
    entry.label = label;
    if (bitmap && bitmap->GetHandle())
    {
        // The image index is the bitmap's place in m_images; a page without a bitmap keeps -1.
        entry.image = int(m_images.size());
        m_images.push_back(bitmap->GetHandle());
    }
    if (GetHandle())
        InsertTab(m_tabCount, entry);
    m_pages.push_back(entry);
    // Inserting the first tab can make the control select it, so the selection is read again
    // before deciding whether to show the page. The page is already stored, because
    // ShowCurrentPage looks it up by index.
    ReadCurrent();
    // m_tabCount is still the new page's index here and grows only at the end. With tab 0
    // selected, the first page (0) is shown and the second (1) is hidden.
    if (m_tabCount == m_current)
        ShowCurrentPage();
    else
        page->SetVisible(false);
    ++m_tabCount;
}

void CTabWidget::Clear()
{
    SendToControl(ws::tcm::delete_all_items, 0, 0);
    m_tabCount = 0;
    m_images.clear();
    std::vector<Page> pages;
    // The list is emptied before any page is deleted, so a call that comes back during a page's
    // destructor finds no dying pages.
    pages.swap(m_pages);
    for (Page& page : pages)
        if (page.ownership == 1)
            delete page.widget;
}

void CTabWidget::ReadCurrent()
{
    if (GetHandle())
        m_current = int(SendToControl(ws::tcm::get_current, 0, 0));
}

int CTabWidget::GetCurSel()
{
    ReadCurrent();
    return m_current;
}

void CTabWidget::SetCurSel(int index)
{
    m_current = index;
    if (!GetHandle())
        return;
    // Selecting by message sends no change notifications, so hiding and showing are done here by
    // hand.
    const intptr_t previous = SendToControl(ws::tcm::set_current, uintptr_t(index), 0);
    if (previous >= 0 && previous != index)
        HidePage(int(previous));
    ShowCurrentPage();
}

void CTabWidget::HidePage(int index)
{
    if (index >= 0 && size_t(index) < m_pages.size())
        m_pages[size_t(index)].widget->SetVisible(false);
}

void CTabWidget::ShowCurrentPage()
{
    if (!GetHandle())
        return;
    // Read back rather than assumed, since the control may not have taken the requested index.
    ReadCurrent();
    if (m_current < 0 || size_t(m_current) >= m_pages.size())
        return;
    IWidget* page = m_pages[size_t(m_current)].widget;
    if (!page->IsCreated())
        if (auto* creatable = dynamic_cast<IChildCreate*>(page))
            creatable->Create(this);
    page->SetVisible(true);
}

void CTabWidget::SetMultiLine(bool multiLine)
{
    SetWindowStyleBits(GetHandle(), ws::tcs::multi_line, multiLine);
}

bool CTabWidget::IsMultiLine() const
{
    return HasWindowStyleBits(GetHandle(), ws::tcs::multi_line);
}

void CTabWidget::DispatchEvent(IEvent& event)
{
    INativeEvent& native = event.GetNativeEvent();
    if (native.GetMessage() == kReflectedNotify && native.GetLParam())
    {
        const auto* header = reinterpret_cast<const ws::NotifyHeader*>(native.GetLParam());
        if (header->code == ws::tcn::sel_changing)
        {
            ReadCurrent();
            if (m_current != -1)
                HidePage(m_current);
            // The result 0 permits the change; the control then switches and sends sel_change,
            // when ReadCurrent yields the new tab.
            native.SetResult(0);
            return;
        }
        if (header->code == ws::tcn::sel_change)
        {
            ShowCurrentPage();
            native.SetResult(0);
            return;
        }
    }
    CWidget::DispatchEvent(event);
}

} // namespace Morvo::GUI::Widgets
