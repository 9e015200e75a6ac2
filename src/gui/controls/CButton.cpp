/*
 * Wraps the native Button control twice, as a push button and as a check box. Text and style may
 * be set before the window exists: they are kept in members and applied in Create. Click() sends a
 * message to the native control, and the click handlers run when a clicked notification comes back
 * to DispatchEvent as a reflected command.
 */
#include "gui/controls/CButton.h"

#include "gui/controls/ControlSupport.h"
#include "gui/widgets/WindowFunctions.h"

#include "ws/codes.h"
#include "ws/dialog.h"
#include "ws/text.h"

namespace Morvo::GUI::Widgets
{

namespace
{

constexpr uint32_t kPushButtonStyle = 0x40010000;
constexpr uint32_t kCheckBoxStyle = 0x40010003;
constexpr uintptr_t kEnterKey = 13;

uint32_t NotificationOf(INativeEvent& native)
{
    // The notification code is the high word: 0x00050001 yields 5.
    return uint32_t(native.GetWParam() >> 16 & 0xFFFF);
}

// Lets a parent that draws its own content paint it behind the control.
void PaintWithParentContent(CWidget& widget, IEvent& event)
{
    IWidget* parent = widget.GetParent();
    if (parent)
        parent->SetPaintOnErase(true);
    // The qualified call goes straight to the base handler; a virtual call would land in the
    // override that called this function and recurse.
    widget.CWidget::DispatchEvent(event);
    // The flag is lent for this one paint; it ends up false whatever it was before.
    if (parent)
        parent->SetPaintOnErase(false);
}

void ApplyText(ws::WindowId window, const Core::CCharString& text)
{
    if (window)
        SetNativeWindowText(window, text.GetString() ? text.GetString() : "");
}

const char* StoredText(const Core::CCharString& text)
{
    return text.GetString() ? text.GetString() : "";
}

} // namespace

CButton::CButton()
{
    SetSize(Core::C2DSize(75, 23));
}

bool CButton::Create(IWidget* parent)
{
    if (!CreateNativeControl(0, "Button", nullptr, kPushButtonStyle, parent))
        return false;
    Private::SendTo(m_window, ws::msg::set_font, reinterpret_cast<uintptr_t>(ws::stock_gui_font()), 0);
    ApplyText(m_window, m_text);
    // Repeats a default look asked for before the window existed.
    if (m_default)
        SetDefault(true);
    return m_window != nullptr;
}

// Focus and key messages get their extra work first and still go on to the base, while a paint, a
// click or a double click ends here.
void CButton::DispatchEvent(IEvent& event)
{
    INativeEvent& native = event.GetNativeEvent();
    switch (native.GetMessage())
    {
    case ws::msg::set_focus:
        SetDefault(true);
        break;
    case ws::msg::kill_focus:
        SetDefault(false);
        break;
    case ws::msg::paint:
        PaintWithParentContent(*this, event);
        return;
    case ws::msg::key_down:
        if (native.GetWParam() == kEnterKey)
            Click();
        break;
    case Private::kReflectedCommand:
        if (NotificationOf(native) == ws::bn::clicked)
        {
            OnClicked();
            m_clickEvent.Notify();
            return;
        }
        if (NotificationOf(native) == ws::bn::double_clicked)
            return;
        break;
    default:
        break;
    }
    CWidget::DispatchEvent(event);
}

void CButton::SetDefault(bool isDefault)
{
    SetWindowStyleBits(m_window, ws::bs::default_push_button, isDefault);
    static_cast<IWidgetBase*>(this)->InvalidateAll();
    m_default = isDefault;
}

void CButton::Click()
{
    Private::SendTo(m_window, ws::bm::click, 0, 0);
}

void CButton::SetText(const char* text)
{
    m_text = text;
    ApplyText(m_window, m_text);
}

const char* CButton::GetText()
{
    // The pointer returned refers to the text held in m_text, so a later SetText or GetText may
    // invalidate it.
    Private::ReadWindowText(m_window, m_text);
    return StoredText(m_text);
}

CCheckBoxBase::CCheckBoxBase()
{
    SetSize(Core::C2DSize(13, 13));
}

bool CCheckBoxBase::Create(IWidget* parent)
{
    const bool created = CreateNativeControl(0, "Button", nullptr, kCheckBoxStyle, parent);
    if (!created)
        return false;
    Private::SendTo(m_window, ws::msg::set_font, reinterpret_cast<uintptr_t>(ws::stock_gui_font()), 0);
    SetWindowStyleBits(m_window, ws::bs::push_like, m_pushLike);
    // A label set before creation shows at once.
    ApplyText(m_window, m_text);
    static_cast<IWidgetBase*>(this)->InvalidateAll();
    return created;
}

void CCheckBoxBase::DispatchEvent(IEvent& event)
{
    INativeEvent& native = event.GetNativeEvent();
    if (native.GetMessage() == ws::msg::paint)
    {
        PaintWithParentContent(*this, event);
        return;
    }
    // Unlike in CButton, the base sees the click first, and the handler and listeners run after
    // it.
    CWidget::DispatchEvent(event);
    if (native.GetMessage() == Private::kReflectedCommand && NotificationOf(native) == ws::bn::clicked)
    {
        // A subclass may return no handler; the click event fires all the same.
        if (IButtonEventsHandler* handler = GetEventsHandler())
            handler->OnClicked();
        m_clickEvent.Notify();
    }
}

void CCheckBoxBase::SetText(const char* text)
{
    m_text = text;
    ApplyText(m_window, m_text);
}

const char* CCheckBoxBase::GetText()
{
    Private::ReadWindowText(m_window, m_text);
    return StoredText(m_text);
}

void CCheckBoxBase::SetButtonStyle(bool pushLike)
{
    m_pushLike = pushLike;
    SetWindowStyleBits(m_window, ws::bs::push_like, pushLike);
}

bool CCheckBoxBase::IsChecked() const
{
    return uintptr_t(Private::SendTo(m_window, ws::bm::get_check, 0, 0)) == ws::bst::checked;
}

void CCheckBoxBase::SetChecked(bool checked)
{
    Private::SendTo(m_window, ws::bm::set_check, checked ? ws::bst::checked : ws::bst::unchecked, 0);
}

void CCheckBoxBase::Click()
{
    Private::SendTo(m_window, ws::bm::click, 0, 0);
}

} // namespace Morvo::GUI::Widgets
