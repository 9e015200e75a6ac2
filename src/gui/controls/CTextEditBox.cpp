/*
 * Keeps the text of a native edit control in step with a value that may be null. Typed text is
 * held back as modified until Enter or loss of focus commits it, or is written on every update
 * when m_changeOnType is set. In the other direction InvalidateAll compares both texts and
 * rewrites the control if they differ. A capture on the value spans the time with focus, and Enter
 * closes it and opens the next. Colours are supplied when the control asks for them while
 * painting, with a brush made on demand.
 */
#include "gui/controls/CTextEditBox.h"

#include "gui/controls/ControlSupport.h"
#include "gui/widgets/CCursor.h"
#include "gui/widgets/WindowFunctions.h"

#include "graphics/resources/CFont.h"

#include "ws/codes.h"
#include "ws/controls.h"
#include "ws/gdi.h"
#include "ws/text.h"

#include <cstring>
#include <optional>
#include <string>

namespace Morvo::GUI::Widgets
{

namespace
{

constexpr uint32_t kEditStyle = 0x50010080;
constexpr uint32_t kClientEdge = 0x200;
constexpr int kIBeamCursor = 12;
constexpr uintptr_t kEnter = 13;
constexpr uintptr_t kTab = 9;
constexpr uintptr_t kCopy = 3;

} // namespace

CTextEditBoxBase::CTextEditBoxBase(DataModel::TICaptureValue<const char*>* value)
    : m_value(value), m_valueListener(std::make_unique<Core::TCommand<CTextEditBoxBase>>(
                          this, &CTextEditBoxBase::OnValueChanged)),
      m_textColor(Private::SystemColor(ws::color_index::window_text)),
      m_backgroundColor(Private::SystemColor(ws::color_index::window)),
      m_editBackgroundColor(Private::SystemColor(ws::color_index::window))
{
    std::unique_ptr<CCursor> cursor(CreateSystemCursor(kIBeamCursor));
    SetCursor(cursor.get());
    SetSize(Core::C2DSize(75, 23));
    if (m_value)
        m_value->GetValueChangedEvent()->AddListener(m_valueListener.get());
}

CTextEditBoxBase::~CTextEditBoxBase()
{
    if (m_value)
    {
        // The unique_ptr gives the listener up here, so it is not deleted a second time after
        // RemoveListener has received it.
        Core::ICommand* listener = m_valueListener.release();
        m_value->GetValueChangedEvent()->RemoveListener(listener, true);
    }
    DeleteBrush();
}

bool CTextEditBoxBase::Create(IWidget* parent)
{
    if (!CreateNativeControl(m_showEdges ? kClientEdge : 0, "Edit", nullptr, kEditStyle, parent))
        return false;
    // A font set before the control existed waits in m_font and is applied now; otherwise the
    // stock font is used.
    const ws::GdiId font = m_font ? m_font->GetHandle() : ws::stock_gui_font();
    Private::SendTo(m_window, ws::msg::set_font, reinterpret_cast<uintptr_t>(font), 0);
    SetTabStop(true);
    if (m_value)
        SetEditText(m_value->GetValue());
    return m_window != nullptr;
}

void CTextEditBoxBase::DispatchEvent(IEvent& event)
{
    INativeEvent& native = event.GetNativeEvent();
    switch (native.GetMessage())
    {
    case ws::msg::set_focus:
        // The capture opens before the base handles the focus, so whatever reacts to the focus
        // already finds it open.
        if (m_value)
            m_value->BeginCapture();
        CWidget::DispatchEvent(event);
        native.SetResult(0);
        return;
    case ws::msg::kill_focus:
        // Commits before EndCapture, so that the last edit still belongs to the capture it was
        // typed in.
        CommitIfModified();
        if (m_value)
            m_value->EndCapture();
        CWidget::DispatchEvent(event);
        return;
    case ws::msg::paint:
        CWidget::DispatchEvent(event);
        // The brush must last through the paint that asked for it. Dropping it afterwards makes
        // the next request build one from the current background colour.
        DeleteBrush();
        return;
    case ws::msg::character:
        OnCharacter(native, event);
        return;
    case Private::kReflectedCommand:
        if ((native.GetWParam() >> 16 & 0xFFFF) == ws::en::update && m_changeOnType && m_value)
            m_value->SetValue(GetEditText());
        CWidget::DispatchEvent(event);
        return;
    case Private::kReflectedColorEdit:
    // A read-only or disabled edit control asks for its colours with the static message, so both
    // requests get the same answer.
    case Private::kReflectedColorStatic:
        OnColorRequest(native);
        return;
    default:
        CWidget::DispatchEvent(event);
        return;
    }
}

void CTextEditBoxBase::OnCharacter(INativeEvent& native, IEvent& event)
{
    const uintptr_t character = native.GetWParam();
    if (character == kEnter)
    {
        CommitIfModified();
        if (m_value)
        {
            // Ending and reopening the capture closes the entered text as one edit, while the box
            // keeps the focus and is ready for the next.
            m_value->EndCapture();
            m_value->BeginCapture();
        }
        // Enter is not passed on to the control, since a single-line edit would only beep at it.
        native.SetResult(0);
        // Before the event: a listener may close what holds the box.
        CWidget::InvalidateAll();
        if (m_selectAllOnEnter)
            Private::SendTo(m_window, ws::em::set_sel, 0, -1);
        EnterEvent.Notify();
        return;
    }
    if (character == kTab)
    {
        native.SetResult(0);
        CWidget::InvalidateAll();
        return;
    }
    m_modified = character != kCopy;
    CWidget::DispatchEvent(event);
    // The base version is called on purpose: this class's InvalidateAll would restore the value's
    // text. With "ab" in the value and "abc" typed but not committed, the new letter would vanish.
    CWidget::InvalidateAll();
}

void CTextEditBoxBase::OnColorRequest(INativeEvent& native)
{
    // LParam names the window that asks; a request for another window gets 0 and no colours.
    if (!m_window || native.GetLParam() != reinterpret_cast<intptr_t>(m_window))
    {
        native.SetResult(0);
        return;
    }
    if (const auto dc = reinterpret_cast<ws::DcId>(native.GetWParam()))
    {
        ws::set_text_color(dc, Private::ToColorRef(m_textColor));
        ws::set_back_color(dc, Private::ToColorRef(m_editBackgroundColor));
    }
    // The brush fills the area around the text with m_backgroundColor, while m_editBackgroundColor
    // lies directly behind the letters. The control does not take the brush over, so it stays in
    // m_brush for DeleteBrush.
    if (!m_brush)
        m_brush = ws::solid_brush(Private::ToColorRef(m_backgroundColor));
    native.SetResult(reinterpret_cast<intptr_t>(m_brush));
}

void CTextEditBoxBase::CommitIfModified()
{
    if (!m_modified)
        return;
    // Cleared before SetValue, so that a listener leading back here does not commit the same text
    // again.
    m_modified = false;
    if (m_value)
        m_value->SetValue(GetEditText());
}

void CTextEditBoxBase::InvalidateAll()
{
    CWidget::InvalidateAll();
    if (m_refreshing || !m_value)
        return;
    // Setting the text can raise an update notification, which may write the value and lead back
    // here; the flag ends that circle.
    m_refreshing = true;
    const char* shown = GetEditText();
    // A copy: setting the control's text may replace the value's text.
    const char* valueText = m_value->GetValue();
    std::optional<std::string> wanted;
    if (valueText)
        wanted.emplace(valueText);
    // Equal text is left alone, because setting it would reset caret and selection. A value
    // without text always empties the control.
    if (!wanted || std::strcmp(shown, wanted->c_str()) != 0)
        SetEditText(wanted ? wanted->c_str() : nullptr);
    m_refreshing = false;
}

// Reads the control's text into m_buffer; the pointer is good only until the next call, which may
// resize or overwrite the buffer.
const char* CTextEditBoxBase::GetEditText()
{
    const intptr_t length = Private::SendTo(m_window, ws::msg::get_text_length, 0, 0);
    // One more byte for the terminator: "abc" needs 4. A negative length counts as 0, so the
    // buffer has at least one byte and back() is valid.
    const size_t size = size_t(length > 0 ? length : 0) + 1;
    if (size != m_buffer.size())
        m_buffer.assign(size, '\0');
    if (m_window)
        Private::SendTo(m_window, ws::msg::get_text, size, reinterpret_cast<intptr_t>(m_buffer.data()));
    m_buffer.back() = '\0';
    return m_buffer.data();
}

void CTextEditBoxBase::SetEditText(const char* text)
{
    Private::SendTo(m_window, ws::msg::set_text, 0, reinterpret_cast<intptr_t>(text));
}

void CTextEditBoxBase::SelectAll()
{
    // The end of the selection comes from the value's text, not from the control: "abc" selects 0
    // to 3. Without a value or text nothing is selected.
    if (m_value && m_value->GetValue())
        Private::SendTo(m_window, ws::em::set_sel, 0, intptr_t(std::strlen(m_value->GetValue())));
}

void CTextEditBoxBase::SetPasswordChar(char character)
{
    // Going through uint8_t keeps characters above 127 positive: 0xB7 is sent as 183 instead of a
    // sign-extended number. Zero makes the text readable again.
    Private::SendTo(m_window, ws::em::set_password_char, uintptr_t(uint8_t(character)), 0);
}

void CTextEditBoxBase::SetEditable(bool editable)
{
    Private::SendTo(m_window, ws::em::set_read_only, editable ? 0 : 1, 0);
}

void CTextEditBoxBase::SetLowercase(bool lowercase)
{
    SetWindowStyleBits(m_window, ws::es::lowercase, lowercase);
}

void CTextEditBoxBase::SetUppercase(bool uppercase)
{
    SetWindowStyleBits(m_window, ws::es::uppercase, uppercase);
}

void CTextEditBoxBase::SetTextColor(const Graphics::CRGBColor& color)
{
    if (color == m_textColor)
        return;
    m_textColor = color;
    static_cast<IWidgetBase*>(this)->InvalidateAll();
}

void CTextEditBoxBase::SetBackgroundColor(const Graphics::CRGBColor& color)
{
    if (color == m_backgroundColor)
        return;
    m_backgroundColor = color;
    // The cached brush still has the old colour. The text and edit background colours need no such
    // step, since they are set anew at each colour request.
    DeleteBrush();
    static_cast<IWidgetBase*>(this)->InvalidateAll();
}

void CTextEditBoxBase::SetEditBackgroundColor(const Graphics::CRGBColor& color)
{
    if (color == m_editBackgroundColor)
        return;
    m_editBackgroundColor = color;
    static_cast<IWidgetBase*>(this)->InvalidateAll();
}

void CTextEditBoxBase::SetFont(const Graphics::IFont& font)
{
    m_font.reset(font.Clone());
    Private::SendTo(m_window, ws::msg::set_font, reinterpret_cast<uintptr_t>(m_font->GetHandle()), 0);
}

Graphics::IFont* CTextEditBoxBase::GetFont()
{
    const auto handle = reinterpret_cast<ws::GdiId>(Private::SendTo(m_window, ws::msg::get_font, 0, 0));
    // A handle that m_font does not hold, such as the stock font, is wrapped and replaces m_font;
    // the box keeps ownership of the result.
    if (handle && (!m_font || m_font->GetHandle() != handle))
        m_font = std::make_unique<Graphics::CFont>(handle);
    return m_font.get();
}

void CTextEditBoxBase::DeleteBrush()
{
    if (m_brush)
        ws::delete_object(m_brush);
    // Null tells OnColorRequest to build a new brush and makes a repeated call harmless.
    m_brush = nullptr;
}

CTextEditBox::CTextEditBox() : CTextEditBoxBase(&held) {}

} // namespace Morvo::GUI::Widgets
