/*
 * Wraps a native combo box: each item call becomes one message sent through Send, and the
 * control's own notifications come back to DispatchEvent, which passes them to the handler the
 * derived class supplies. Items and selection live in the control alone and nothing is kept here
 * to replay, so the list is filled after Create has succeeded.
 */
#include "gui/controls/CDropDownList.h"

#include "gui/controls/ControlSupport.h"

#include "graphics/resources/CFont.h"

#include "ws/codes.h"
#include "ws/text.h"

namespace Morvo::GUI::Widgets
{

namespace
{

constexpr uint32_t kListStyle = 0x40210003;
constexpr uint32_t kClientEdge = 0x200;

} // namespace

CDropDownListWidgetBase::CDropDownListWidgetBase()
{
    SetSize(Core::C2DSize(75, 23));
}

CDropDownListWidgetBase::~CDropDownListWidgetBase() = default;

int CDropDownListWidgetBase::Send(uint32_t message, uintptr_t p1, intptr_t p2) const
{
    return int(Private::SendTo(GetHandle(), message, p1, p2));
}

bool CDropDownListWidgetBase::Create(IWidget* parent)
{
    if (!CreateNativeControl(kClientEdge, "ComboBox", "", kListStyle, parent))
        return false;
    Send(ws::msg::set_font, reinterpret_cast<uintptr_t>(ws::stock_gui_font()), 0);
    return true;
}

void CDropDownListWidgetBase::DispatchEvent(IEvent& event)
{
    INativeEvent& native = event.GetNativeEvent();
    // The high word of WParam carries the notification code, so 0x00010005 yields code 1.
    if (native.GetMessage() == Private::kReflectedCommand)
        if (IDropDownListEventsHandler* handler = GetEventsHandler())
            switch (uint32_t(native.GetWParam() >> 16 & 0xFFFF))
            {
            case ws::cbn::sel_change:
                handler->OnSelectionChanged(GetCurSel());
                break;
            case ws::cbn::sel_end_ok:
                handler->OnSelectionConfirmed();
                break;
            case ws::cbn::sel_end_cancel:
                handler->OnSelectionCancelled();
                break;
            default:
                break;
            }
    // The base runs after the handler even for handled notifications, so the widget must still
    // exist when the handler returns.
    CWidget::DispatchEvent(event);
}

int CDropDownListWidgetBase::InitStorage(int items, int bytes)
{
    return Send(ws::msg::cb_init_storage, uintptr_t(items), bytes);
}

int CDropDownListWidgetBase::AddString(const char* text)
{
    return Send(ws::msg::cb_add_string, 0, reinterpret_cast<intptr_t>(text));
}

int CDropDownListWidgetBase::InsertString(int index, const char* text)
{
    // The index is widened as a signed number, so -1 reaches the control as -1 at full pointer
    // width.
    return Send(ws::msg::cb_insert_string, uintptr_t(intptr_t(index)), reinterpret_cast<intptr_t>(text));
}

int CDropDownListWidgetBase::DeleteString(int index)
{
    return Send(ws::msg::cb_delete_string, uintptr_t(intptr_t(index)), 0);
}

void CDropDownListWidgetBase::ResetContent()
{
    Send(ws::msg::cb_reset_content, 0, 0);
}

int CDropDownListWidgetBase::SetCurSel(int index)
{
    return Send(ws::msg::cb_set_current, uintptr_t(intptr_t(index)), 0);
}

int CDropDownListWidgetBase::GetCurSel() const
{
    // Without a window the answer is the same error value the control gives when nothing is
    // selected.
    return GetHandle() ? Send(ws::msg::cb_get_current, 0, 0) : int(ws::cb::err);
}

int CDropDownListWidgetBase::GetCount() const
{
    return Send(ws::msg::cb_get_count, 0, 0);
}

void CDropDownListWidgetBase::SetFont(const Graphics::IFont& font)
{
    m_font.reset(font.Clone());
    Send(ws::msg::set_font, reinterpret_cast<uintptr_t>(m_font->GetHandle()), 0);
}

Graphics::IFont* CDropDownListWidgetBase::GetFont()
{
    const auto handle = reinterpret_cast<ws::GdiId>(Private::SendTo(GetHandle(), ws::msg::get_font, 0, 0));
    // The control's answer wins: a handle m_font does not hold, such as the stock font from
    // Create, gets a new wrapper. The pointer returned stays owned by the widget.
    if (handle && (!m_font || m_font->GetHandle() != handle))
        m_font = std::make_unique<Graphics::CFont>(handle);
    return m_font.get();
}

} // namespace Morvo::GUI::Widgets
