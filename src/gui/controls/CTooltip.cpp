/*
 * Drives a native tooltip control from the events of the widget it explains. Both ways of creating
 * it drop the previous tool's listeners, build the control around one tool window and then listen
 * to the tool, whose mouse events are relayed to the control or switch it off and on. Font,
 * colours and times are kept in members, so a control made later receives them. When the tool
 * reports its release, the pointers to it are cleared; otherwise listeners come off before their
 * commands are deleted.
 */
#include "gui/controls/CTooltip.h"

#include "gui/controls/ControlSupport.h"
#include "gui/lightwidgets/CLightWidget.h"
#include "gui/widgets/CWidgetAdapter.h"

#include "graphics/resources/CFont.h"

#include "ws/codes.h"
#include "ws/controls.h"
#include "ws/text.h"

namespace Morvo::GUI::Widgets
{

namespace
{

constexpr uint32_t kBalloonStyle = 0x43;
constexpr uint32_t kPlainStyle = 0x03;
constexpr uint32_t kToolFlags = 0x101;
constexpr intptr_t kMaxTipWidth = 4096;

// Keeps the low 16 bits as a non-negative number: -1 becomes 65535 and 70000 becomes 4464.
intptr_t LowWord(int value)
{
    return intptr_t(uint32_t(value) & 0xFFFF);
}

} // namespace

// The cloned stock font gives GetFont an answer before a control exists; it is not sent to a
// control, because m_fontSet stays false.
CTooltipBase::CTooltipBase(Core::TIConstValue<const char*>* text, int style)
    : CWidgetEventsTarget(CWidget::GetEventsTarget()), m_text(text), m_style(style)
{
    Graphics::CFont stock(ws::stock_gui_font());
    m_font.reset(stock.Clone());
    if (m_text)
        m_text->GetValueChangedEvent()->AddListener(m_textListener);
}

// Detaching comes before deleting, or the tool's provider would be left with pointers to deleted
// commands.
CTooltipBase::~CTooltipBase()
{
    RemoveToolListeners();
    DeleteToolCommands();
    m_font.reset();
    if (m_text)
        m_text->GetValueChangedEvent()->RemoveListener(&m_textListener);
}

// Replaces the current control and registers the tool window as its one tool. Stored settings are
// sent again here because their setters may have run while there was no window.
bool CTooltipBase::CreateControl(IWidget& tool)
{
    Destroy();
    SetVisible(false);
    if (!CreateNativeControl(0, "tooltips_class32", nullptr, m_style == 1 ? kBalloonStyle : kPlainStyle,
                             &tool))
        return false;
    if (m_fontSet)
        Private::SendTo(m_window, ws::msg::set_font, reinterpret_cast<uintptr_t>(m_font->GetHandle()), 0);
    if (m_backgroundColor)
        SetBackgroundColor(*m_backgroundColor);
    if (m_textColor)
        SetTextColor(*m_textColor);
    if (m_delay)
        SetDelay(*m_delay);
    if (m_showTime)
        SetShowTime(*m_showTime);
    // Must be set before UpdateText, which names the tool by this window and the same id.
    m_toolWindow = tool.GetHandle();
    ws::ToolInfo info;
    info.flags = kToolFlags;
    info.window = m_toolWindow;
    info.id = reinterpret_cast<uintptr_t>(m_toolWindow);
    // Only a placeholder: UpdateText replaces it at once with the bound text.
    info.text = "No text";
    Private::SendTo(m_window, ws::ttm::add_tool, 0, reinterpret_cast<intptr_t>(&info));
    UpdateText();
    // A width limit also makes the control honour line breaks in the text.
    Private::SendTo(m_window, ws::ttm::set_max_width, 0, kMaxTipWidth);
    return m_window != nullptr;
}

bool CTooltipBase::Create(IWidget* tool)
{
    RemoveToolListeners();
    DeleteToolCommands();
    if (!tool || !CreateControl(*tool))
        return false;
    // Another kind of tool passes null, and ListenToTool then adds no release listener.
    auto* root = dynamic_cast<CWidgetRoot*>(tool);
    ListenToTool(*tool, root ? &root->GetObjectReleasedEvent() : nullptr);
    return true;
}

// The control is made on the light widget's host window. Without a tool or a host the result is
// false, and the earlier control is already destroyed by then.
bool CTooltipBase::CreateInWidget(ILightWidget* tool)
{
    RemoveToolListeners();
    DeleteToolCommands();
    Destroy();
    IWidget* host = tool ? tool->GetHost() : nullptr;
    if (!host || !CreateControl(*host))
        return false;
    // The mouse can leave the light widget and still be over the host window, so the widget's own
    // mouse-over change is heard too.
    m_mouseOverCommand = new Core::TCommand<CTooltipBase>(this, &CTooltipBase::OnMouseOverChanged);
    tool->GetMouseOverChangedEvent().AddListener(m_mouseOverCommand);
    m_toolLightWidget = tool;
    auto* light = dynamic_cast<CLightWidget*>(tool);
    ListenToTool(*tool, light ? &light->GetObjectReleasedEvent() : nullptr);
    return true;
}

// Remembers the tool and its release event along with the listeners, so that RemoveToolListeners
// can undo the same registrations.
void CTooltipBase::ListenToTool(IWidgetBase& tool, Core::IEventProvider* released)
{
    m_relayCommand = new RelayCommand(this, &CTooltipBase::RelayEvent);
    tool.GetEventProvider().AddListener(m_relayCommand);
    m_toolWidget = &tool;
    m_toolReleasedEvent = released;
    if (released)
        released->AddListener(m_toolReleasedListener);
    tool.SetMouseSensitive(true);
}

// Clearing the pointers at the end makes a second call return at once. The commands stay allocated
// until DeleteToolCommands.
void CTooltipBase::RemoveToolListeners()
{
    if (!m_toolWidget)
        return;
    if (m_relayCommand)
        m_toolWidget->GetEventProvider().RemoveListener(m_relayCommand, true);
    if (m_mouseOverCommand && m_toolLightWidget)
        m_toolLightWidget->GetMouseOverChangedEvent().RemoveListener(m_mouseOverCommand, true);
    if (m_toolReleasedEvent)
        m_toolReleasedEvent->RemoveListener(&m_toolReleasedListener);
    m_toolWidget = nullptr;
    m_toolLightWidget = nullptr;
    m_toolReleasedEvent = nullptr;
}

void CTooltipBase::DeleteToolCommands()
{
    delete m_relayCommand;
    m_relayCommand = nullptr;
    delete m_mouseOverCommand;
    m_mouseOverCommand = nullptr;
}

void CTooltipBase::OnToolReleased()
{
    // The tool is going: its providers are not touched any more.
    m_toolWidget = nullptr;
    m_toolLightWidget = nullptr;
    m_toolReleasedEvent = nullptr;
    DeleteToolCommands();
}

// Stops the relay when the control goes. The tool pointers and the release listener stay, so a
// later release of the tool still reaches OnToolReleased.
void CTooltipBase::OnDestroy(IEvent& event)
{
    if (m_toolWidget)
    {
        if (m_relayCommand)
            m_toolWidget->GetEventProvider().RemoveListener(m_relayCommand, true);
        if (m_mouseOverCommand && m_toolLightWidget)
            m_toolLightWidget->GetMouseOverChangedEvent().RemoveListener(m_mouseOverCommand, true);
    }
    CWidgetEventsTarget::OnDestroy(event);
}

// Hands the control a synthetic mouse move that names the tool window, which is how it learns that
// a tip may be due.
void CTooltipBase::RelayMouseMove()
{
    ws::Message message;
    message.window = m_toolWindow;
    message.code = ws::msg::mouse_move;
    Private::SendTo(m_window, ws::ttm::relay_event, 0, reinterpret_cast<intptr_t>(&message));
}

void CTooltipBase::Activate(bool active)
{
    Private::SendTo(m_window, ws::ttm::activate, active ? 1 : 0, 0);
}

void CTooltipBase::RelayEvent(IEvent& event)
{
    switch (event.GetNativeEvent().GetMessage())
    {
    case ws::msg::mouse_move:
        RelayMouseMove();
        break;
    case ws::msg::l_button_down:
    case ws::msg::r_button_down:
    case ws::msg::m_button_down:
        // A press deactivates the control and so hides the tip, unless tips on click are wanted;
        // the button's release activates it again.
        Activate(m_showOnClick);
        if (m_showOnClick)
            RelayMouseMove();
        break;
    case ws::msg::l_button_up:
    case ws::msg::r_button_up:
    case ws::msg::m_button_up:
        Activate(true);
        break;
    case ws::msg::mouse_leave:
        // Switching off hides a visible tip; switching straight back on leaves the control ready
        // for the next mouse move.
        Activate(false);
        Activate(true);
        break;
    default:
        break;
    }
}

// Acts on leaving only; entering needs nothing, since the relayed moves bring up the tip.
void CTooltipBase::OnMouseOverChanged()
{
    if (m_toolLightWidget && !m_toolLightWidget->IsMouseOver())
    {
        Activate(false);
        Activate(true);
    }
}

void CTooltipBase::SetFont(const Graphics::IFont& font)
{
    m_fontSet = true;
    m_font.reset(font.Clone());
    // Has no effect without a control; CreateControl then sends the font because m_fontSet is
    // true.
    Private::SendTo(m_window, ws::msg::set_font, reinterpret_cast<uintptr_t>(m_font->GetHandle()), 0);
}

// The control's font wins over the stored one when their handles differ. Without a control the
// request answers 0 and the stored font is returned. The tooltip owns the result, and a later font
// change ends its life.
Graphics::IFont* CTooltipBase::GetFont()
{
    const auto handle = reinterpret_cast<ws::GdiId>(Private::SendTo(m_window, ws::msg::get_font, 0, 0));
    if (handle && (!m_font || m_font->GetHandle() != handle))
    {
        // The control keeps its handle: only its description is copied.
        auto font = std::make_unique<Graphics::CFont>(handle);
        font->DetachHandle();
        m_font = std::move(font);
    }
    return m_font.get();
}

void CTooltipBase::SetBackgroundColor(const Graphics::CRGBColor& color)
{
    m_backgroundColor = color;
    if (m_window)
        Private::SendTo(m_window, ws::ttm::set_back_color, Private::ToColorRef(color), 0);
}

void CTooltipBase::SetTextColor(const Graphics::CRGBColor& color)
{
    m_textColor = color;
    if (m_window)
        Private::SendTo(m_window, ws::ttm::set_text_color, Private::ToColorRef(color), 0);
}

// One value sets both the wait before a first tip and the wait when moving on to another tool.
void CTooltipBase::SetDelay(int ms)
{
    m_delay = ms;
    if (!m_window)
        return;
    Private::SendTo(m_window, ws::ttm::set_delay_time, ws::ttdt::initial, LowWord(ms));
    Private::SendTo(m_window, ws::ttm::set_delay_time, ws::ttdt::reshow, LowWord(ms));
}

void CTooltipBase::SetShowTime(int ms)
{
    m_showTime = ms;
    if (m_window)
        Private::SendTo(m_window, ws::ttm::set_delay_time, ws::ttdt::auto_pop, LowWord(ms));
}

// Also runs as the listener of the text value, so a change reaches the control by itself. A null
// value or null text is sent as an empty string.
void CTooltipBase::UpdateText()
{
    ws::ToolInfo info;
    info.window = m_toolWindow;
    info.id = reinterpret_cast<uintptr_t>(m_toolWindow);
    const char* text = m_text ? m_text->GetValue() : nullptr;
    info.text = text ? text : "";
    Private::SendTo(m_window, ws::ttm::update_text, 0, reinterpret_cast<intptr_t>(&info));
}

IWidget* CTooltipBase::GetToolWidget()
{
    // The count is checked because m_toolWindow alone does not prove that the control holds a
    // tool.
    if (!m_window || Private::SendTo(m_window, ws::ttm::get_tool_count, 0, 0) == 0)
        return nullptr;
    return LookupOrCreateWidget(m_toolWindow);
}

// The holder is the first base, so the text exists before CTooltipBase listens to it and outlives
// that base's destructor.
CTooltip::CTooltip(int style) : CTooltipBase(&held, style) {}

} // namespace Morvo::GUI::Widgets
