/*
 * Builds a message box as a list of dialog items and runs it modally until a result is known. The
 * constructor resolves the texts and calls Build, which measures in pixels and stores the items in
 * dialog units; Display turns them into a native dialog and pumps messages. DialogProc finds the
 * object through the window's user data and passes commands, timers and painting to its handlers.
 * A handler that wants the box gone calls End, which only records the result and sets m_ended; the
 * loop in Display sees the flag and does the teardown.
 */
#include "gui/windows/CXDialogTemplate.h"

#include "ws/clipboard.h"
#include "ws/codes.h"
#include "ws/dialog.h"
#include "ws/gdi.h"
#include "ws/input.h"
#include "ws/paint.h"
#include "ws/queue.h"
#include "ws/text.h"
#include "ws/timer.h"
#include "ws/ui.h"
#include "ws/window.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <strings.h>
#include <unistd.h>

namespace Morvo::GUI
{

namespace
{

// The resource id and built-in text of one entry; the text stays in use when no replacement is
// found.
struct DefaultText
{
    uint32_t resource;
    const char* text;
};

// In table order; the button sets below name entries by index.
constexpr DefaultText kDefaultTexts[kButtonTextCount] = {{9005, "&Abort"},
                                                         {9002, "Cancel"},
                                                         {9009, "&Continue"},
                                                         {9010, "Don't ask me again"},
                                                         {9011, "Don't tell me again"},
                                                         {9012, "Don't show again"},
                                                         {9006, "&Help"},
                                                         {9003, "&Ignore"},
                                                         {9017, "I&gnore All"},
                                                         {9008, "&No"},
                                                         {9014, "N&o to All"},
                                                         {9001, "OK"},
                                                         {9016, "Re&port"},
                                                         {9004, "&Retry"},
                                                         {9018, "&Skip"},
                                                         {9019, "S&kip All"},
                                                         {9015, "&Try Again"},
                                                         {9007, "&Yes"},
                                                         {9013, "Y&es to All"}};

// Indexes kDefaultTexts, m_buttonTexts and m_buttonWidths alike, so these values must change
// together with the table's order.
enum Entry
{
    kAbort = 0,
    kCancel = 1,
    kContinue = 2,
    kDontAsk = 3,
    kDontTell = 4,
    kDontShow = 5,
    kHelpText = 6,
    kIgnore = 7,
    kIgnoreAll = 8,
    kNo = 9,
    kNoToAll = 10,
    kOK = 11,
    kReportText = 12,
    kRetry = 13,
    kSkip = 14,
    kSkipAll = 15,
    kTryAgain = 16,
    kYes = 17,
    kYesToAll = 18,
};

// Limits in bytes, not counting the terminator.
constexpr size_t kMaxMessage = 65535;
constexpr size_t kMaxCustomButtons = 259;
constexpr size_t kMaxButtonText = 99;
constexpr size_t kMaxTitle = 1023;

// Timer ids on the dialog window; OnTimer tells the timers apart by them, so they must differ.
constexpr uintptr_t kCountdownTimer = 1;
constexpr uintptr_t kDisabledTimer = 2;
constexpr uintptr_t kAutoCloseTimer = 3;

constexpr uint32_t kHelpContext = 0x0001;
constexpr uint32_t kHelpPartialKey = 0x0105;

// Cut to at most `limit` bytes without splitting a UTF-8 sequence; reads no
// further than the limit.
std::string CutText(const char* text, size_t length, size_t limit)
{
    if (length <= limit)
        return std::string(text, length);
    // text[end] is the first byte dropped. While it is a continuation byte, the cut would split a
    // character, so it moves back: "aé" is 61 C3 A9, and a limit of 2 steps back from A9 to C3 and
    // keeps just "a".
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return std::string(text, end);
}

std::string CutText(const std::string& text, size_t limit)
{
    return CutText(text.data(), text.size(), limit);
}

std::string FieldText(const char (&field)[kParamTextSize], size_t limit)
{
    // The scan stops one short of the array size, so a field filled without a terminator yields at
    // most kParamTextSize - 1 bytes.
    return CutText(field, strnlen(field, kParamTextSize - 1), limit);
}

std::string LoadResourceText(const void* module, uint32_t id, size_t limit)
{
    // The extra byte leaves room for the terminator. The length is then taken again with strnlen,
    // which drops whatever follows an embedded NUL.
    std::vector<char> buffer(limit + 1, '\0');
    const int n = ws::load_string(module, id, buffer.data(), static_cast<int>(buffer.size()));
    return n > 0 ? CutText(buffer.data(), strnlen(buffer.data(), size_t(n)), limit) : std::string();
}

// A text, or a string resource when the pointer's value fits 16 bits.
std::string TextOrResource(const char* text, const void* module, size_t limit)
{
    if (!text)
        return {};
    const uintptr_t value = reinterpret_cast<uintptr_t>(text);
    if (value <= 0xFFFF)
        return LoadResourceText(module, uint32_t(value), limit);
    // Scanning limit + 1 bytes is enough to learn that a text is too long, and it lets CutText
    // look at the first dropped byte.
    return CutText(text, strnlen(text, limit + 1), limit);
}

// Multiplies in 64 bits and rounds to the nearest value, halves away from zero. The divisor must
// be positive. With a base unit of 7, MulDiv(38, 7, 4) is (266 + 2) / 4 = 67.
int MulDiv(int a, int b, int c)
{
    const long long n = static_cast<long long>(a) * b;
    return static_cast<int>(n >= 0 ? (n + c / 2) / c : -((-n + c / 2) / c));
}

// Converts pixels to dialog units and truncates; per is 4 across and 8 down. With a base of 7, 67
// pixels across give 268 / 7 = 38 units.
int16_t ToUnits(int pixels, int base, int per)
{
    return static_cast<int16_t>(pixels * per / base);
}

// The comparison ignores case. The check box is of this class too, as Build adds it as a kButton
// item.
bool IsButtonClass(ws::WindowId window)
{
    return strcasecmp(ws::class_name(window).c_str(), "Button") == 0;
}

// Drops each ampersand, so a doubled one that stands for a literal & vanishes as well.
std::string WithoutAmpersands(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (c != '&')
            out += c;
    return out;
}

// Every icon static of the process has the same class procedure.
ws::WindowProc g_staticProc = nullptr;

} // namespace

// Both text and caption may be string resource ids. A null caption becomes "Error", while an empty
// one stays empty. The texts must be resolved before Build, which measures the message.
CXDialogTemplate::CXDialogTemplate(ws::WindowId owner, const char* text, const char* caption, uint32_t type,
                                   const CExtendedMessageBoxParams& params)
    : m_owner(owner), m_params(params), m_type(type)
{
    m_text = TextOrResource(text, m_params.stringsModule, kMaxMessage);
    m_caption = caption ? TextOrResource(caption, m_params.stringsModule, kMaxMessage) : std::string("Error");
    Build();
}

// The font and brush live until here because the controls and the paint handlers use them as long
// as the box exists.
CXDialogTemplate::~CXDialogTemplate()
{
    // System icons are shared and never destroyed; custom ones are not
    // available.
    if (m_font)
        ws::delete_object(m_font);
    if (m_backgroundBrush)
        ws::delete_object(m_backgroundBrush);
}

// Fills m_buttonTexts in two passes: the built-in texts first, then the replacements that are not
// empty. The report text is settled beforehand, and neither pass touches it when the caller gave
// one.
void CXDialogTemplate::FillTextTable()
{
    const void* strings = m_params.stringsModule;
    std::string& report = m_buttonTexts[kReportText];
    // The resource wins; the text field serves when no id is given or when the id loads nothing.
    if (m_params.reportButtonId)
        report = LoadResourceText(strings, m_params.reportButtonId, kMaxButtonText);
    if (report.empty())
        report = FieldText(m_params.reportButtonText, kMaxButtonText);
    const bool reportGiven = !report.empty();

    for (int i = 0; i < kButtonTextCount; ++i)
        if (i != kReportText || !reportGiven)
            m_buttonTexts[size_t(i)] = kDefaultTexts[i].text;

    for (int i = 0; i < kButtonTextCount; ++i)
    {
        if (i == kReportText && reportGiven)
            continue;
        std::string replacement;
        // Custom texts switch the resource lookup off altogether: an empty custom entry keeps the
        // built-in text.
        if (m_params.useCustomTexts)
            replacement = FieldText(m_params.customTexts[i], kMaxButtonText);
        else if (!(m_type & xmb::kNoButtonResources))
            replacement = LoadResourceText(strings, kDefaultTexts[i].resource, kMaxButtonText);
        if (!replacement.empty())
            m_buttonTexts[size_t(i)] = replacement;
    }
}

// Returns the buttons from left to right. A standard set is collected as pairs of table entry and
// id, and the last loop adds text and width. Help and Report go through the same loop, so they
// also follow custom buttons.
std::vector<CXDialogTemplate::Button> CXDialogTemplate::ChooseButtons() const
{
    std::vector<std::pair<int, int>> set; // (entry, id)
    std::vector<Button> buttons;
    if (m_customSet)
    {
        // Splits at newlines into at most four buttons with consecutive ids and ignores the rest.
        // "Save\nDrop" gives "Save" with kFirstCustom and "Drop" with kFirstCustom + 1. The width
        // stays 0 until Build measures it, because m_buttonWidths covers only the table's texts.
        size_t start = 0;
        for (int id = xmbid::kFirstCustom; id < xmbid::kFirstCustom + 4; ++id)
        {
            const size_t end = m_customButtons.find('\n', start);
            buttons.push_back(
                {m_customButtons.substr(start, end == std::string::npos ? end : end - start), id, 0});
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
    }
    else
    {
        const bool yesToAll = m_type & xmb::kYesToAll;
        const bool noToAll = m_type & xmb::kNoToAll;
        switch (m_type & 0xF)
        {
        case 1:
            set = {{kOK, 1}, {kCancel, 2}};
            break;
        case 2:
            set = {{kAbort, 3}, {kRetry, 4}, {kIgnore, 5}};
            break;
        case 3:
        case 4:
            // Sets 3 and 4 differ only in Cancel. Each to-all button follows its plain partner, so
            // set 3 with both flags gives Yes, Yes to All, No, No to All, Cancel.
            set.push_back({kYes, 6});
            if (yesToAll)
                set.push_back({kYesToAll, 19});
            set.push_back({kNo, 7});
            if (noToAll)
                set.push_back({kNoToAll, 20});
            if ((m_type & 0xF) == 3)
                set.push_back({kCancel, 2});
            break;
        case 5:
            set = {{kRetry, 4}, {kCancel, 2}};
            break;
        case 6:
            set = {{kCancel, 2}, {kTryAgain, 10}, {kContinue, 11}};
            break;
        case 7:
            set = {{kContinue, 11}, {kAbort, 3}};
            break;
        case 8:
            set = {{kSkip, 14}, {kSkipAll, 15}, {kCancel, 2}};
            break;
        case 9:
            set = {{kIgnore, 7}, {kIgnoreAll, 16}, {kCancel, 2}};
            break;
        default:
            set = {{kOK, 1}};
            break;
        }
    }
    if (m_type & ws::mb::help)
        set.push_back({kHelpText, xmbid::kHelp});
    if (m_params.reportCallback)
        set.push_back({kReportText, xmbid::kReport});
    for (const auto& [entry, id] : set)
        buttons.push_back({m_buttonTexts[size_t(entry)], id, m_buttonWidths[size_t(entry)]});
    return buttons;
}

// Takes a rectangle in pixels and stores position and size in dialog units, the size being
// converted from the difference of the edges. Once kMaxItems is reached an item is dropped
// silently, so the order of the calls decides which ones are kept.
void CXDialogTemplate::AddItem(uint16_t kind, int id, uint32_t style, const ws::Rect& r, std::string text)
{
    if (int(m_items.size()) >= kMaxItems)
        return;
    const auto [bx, by] = ws::dialog_base_units();
    m_items.push_back(std::make_unique<CXDialogItem>(kind, id, style, ToUnits(r.left, bx, 4),
                                                     ToUnits(r.top, by, 8), ToUnits(r.right - r.left, bx, 4),
                                                     ToUnits(r.bottom - r.top, by, 8), std::move(text)));
}

// Lays out the box from top to bottom. The order matters: texts are needed before widths, message
// and icon before the button row, and the row before the check box beneath it.
void CXDialogTemplate::Build()
{
    const auto [bx, by] = ws::dialog_base_units();
    int minButtonWidth = MulDiv(38, bx, 4);
    int buttonHeight = MulDiv(12, by, 8);
    const int countdownWidth = MulDiv(13, bx, 4);
    const int checkHeight = MulDiv(10, by, 8);
    const bool twoTone = m_params.options & xmbo::kTwoTone;
    // The two-tone style overrides the caller's options: buttons are right aligned, and a missing
    // background colour becomes the window colour. This edits m_params, the object's own copy.
    if (twoTone)
    {
        minButtonWidth += MulDiv(6, bx, 4);
        buttonHeight += MulDiv(1, by, 8);
        m_params.options |= xmbo::kRightAlignButtons;
        if (m_params.backgroundColor == ws::invalid_color)
            m_params.backgroundColor = ws::sys_color(ws::color_index::window);
    }
    // The brush doubles as the switch for the coloured background: without it OnEraseBackground
    // and OnControlColor return 0.
    if (m_params.backgroundColor != ws::invalid_color)
        m_backgroundBrush = ws::solid_brush(m_params.backgroundColor);

    // The resource wins over the text field here too. m_customSet must be settled before
    // ChooseButtons reads it.
    if (m_params.customButtonsId)
        m_customButtons =
            LoadResourceText(m_params.stringsModule, m_params.customButtonsId, kMaxCustomButtons);
    if (m_customButtons.empty())
        m_customButtons = FieldText(m_params.customButtons, kMaxCustomButtons);
    m_customSet = !m_customButtons.empty();
    FillTextTable();

    // Texts are measured in the font that OnInitDialog later sends to the controls, so the widths
    // fit what they draw.
    m_font = ws::create_font(ws::message_font_spec());
    ws::DcId dc = ws::display_dc();
    if (dc && m_font)
        ws::select(dc, m_font);
    // Empty text, or a missing device context, gives a zero rectangle.
    auto extent = [dc](const std::string& text, uint32_t flags)
    {
        ws::Rect r{0, 0, 0, 0};
        if (dc && !text.empty())
            ws::draw_text(dc, text, r, flags | ws::dt::calc_rect);
        return r;
    };
    auto buttonWidth = [&](const std::string& text)
    {
        const ws::Rect r = extent(text, ws::dt::single_line | ws::dt::no_prefix);
        // Adds 20 pixels of padding to the text and, when a timeout runs, room for the " = 10"
        // that OnTimer appends to the default button.
        return std::max(r.right + 20, minButtonWidth) + (m_params.timeoutSeconds > 0 ? countdownWidth : 0);
    };
    for (int i = 0; i < kButtonTextCount; ++i)
        m_buttonWidths[size_t(i)] = buttonWidth(m_buttonTexts[size_t(i)]);

    const int screenWidth = ws::metric(ws::Metric::cx_screen);
    const int iconWidth = ws::metric(ws::Metric::cx_icon);
    const int iconHeight = ws::metric(ws::Metric::cy_icon);
    // The width at which the message wraps. On a screen 1920 pixels wide it is 1040, or 950 in
    // two-tone style, or 640 with narrow text; an icon 32 pixels wide takes another 48 off.
    int textArea = twoTone ? screenWidth / 2 - 10 : screenWidth / 2 + 80;
    if (m_params.options & xmbo::kNarrowText)
        textArea = screenWidth / 3;
    if (m_type & 0xF0)
        textArea -= iconWidth + 16;
    // The draw call only measures: it replaces this rectangle with the space the wrapped text
    // takes.
    ws::Rect measured{0, 0, textArea, textArea};
    if (dc)
        ws::draw_text(dc, m_text, measured,
                      ws::dt::no_prefix | ws::dt::calc_rect | ws::dt::expand_tabs | ws::dt::word_break);
    const int tw = measured.right;
    const int th = measured.bottom;
    const int lineHeight = extent("My", ws::dt::single_line | ws::dt::no_prefix).bottom;

    // Leaves slack around the text: the rectangle is 12 pixels wider than measured and 13 higher,
    // or 29 higher in two-tone style.
    m_messageRect = {16, twoTone ? 32 : 16, tw + 28, th + (twoTone ? 61 : 29)};
    ws::Rect box{0, 0, tw + 28 + (twoTone ? 16 : 0),
                 std::max(m_messageRect.bottom - m_messageRect.top + 16, 70)};

    // Custom icons come from module resources, which this platform has not.
    if (!m_params.iconId && !m_params.iconName[0])
    {
        switch (m_type & 0xF0)
        {
        case 0:
            break;
        case ws::mb::icon_error:
            m_icon = ws::system_icon(ws::icon_id::error);
            break;
        case ws::mb::icon_question:
            m_icon = ws::system_icon(ws::icon_id::question);
            break;
        case ws::mb::icon_information:
            m_icon = ws::system_icon(ws::icon_id::information);
            break;
        default:
            m_icon = ws::system_icon(ws::icon_id::warning);
            break;
        }
    }
    ws::Rect iconRect{};
    if (m_icon)
    {
        // The text makes way by margin and icon width: with m = 8 and an icon 32 pixels wide, its
        // left edge moves from 16 to 56.
        const int m = twoTone ? 24 : 8;
        iconRect = {m, m, iconWidth + m + 2, iconHeight + m + 2};
        m_messageRect.left += m + iconWidth;
        m_messageRect.right += m + iconWidth;
        box.right = m_messageRect.right + 8 + (twoTone ? 24 : 0);
        // Text of more than one line starts level with the icon, while a single line keeps its
        // lower start.
        if (twoTone && th > lineHeight)
            m_messageRect.top = iconRect.top;
        AddItem(CXDialogItem::kStatic, xmbid::kIcon, 0x50000000, iconRect, std::string());
    }
    AddItem(CXDialogItem::kStatic, xmbid::kMessage, 0x50000000, m_messageRect, m_text);

    std::vector<Button> buttons = ChooseButtons();
    // Only the caller's texts are measured here; Help and Report already brought their widths from
    // the table.
    for (Button& b : buttons)
        if (m_customSet && b.id >= xmbid::kFirstCustom && b.id < xmbid::kFirstCustom + 4)
            b.width = buttonWidth(b.text);
    const int n = int(buttons.size());
    // Counts a gap of 6 pixels between neighbours: three buttons of 70 make 12 + 210 = 222.
    int rowWidth = 6 * (n - 1);
    for (const Button& b : buttons)
        rowWidth += b.width;

    // There is at most one check box. With several flags set, ask beats tell and tell beats show.
    // The chosen flag is kept because OnCommand adds it to the result when the box is ticked.
    if (m_type & xmb::kDontAskAgain)
        m_checkKind = xmb::kDontAskAgain;
    else if (m_type & xmb::kDontTellAgain)
        m_checkKind = xmb::kDontTellAgain;
    else if (m_type & xmb::kDontShowAgain)
        m_checkKind = xmb::kDontShowAgain;
    const int checkEntry = m_checkKind == xmb::kDontAskAgain    ? kDontAsk
                           : m_checkKind == xmb::kDontTellAgain ? kDontTell
                                                                : kDontShow;
    // The added height leaves room for the check mark beside the label.
    const int checkWidth = m_buttonWidths[size_t(checkEntry)] + checkHeight;

    // The row starts below whichever reaches lower, the message or the icon.
    const int rowTop =
        std::max(m_messageRect.bottom, m_icon ? iconRect.bottom : 0) + (m_icon || m_backgroundBrush ? 14 : 5);
    box.bottom = rowTop + buttonHeight + 12;
    box.right = std::max(box.right, rowWidth + 32);
    if (m_checkKind)
        box.right = std::max(box.right, checkWidth + 16);
    // In a box 400 pixels wide, a row of 222 starts at 400 - 222 - 16 = 162 when right aligned and
    // at 89 when centred.
    int x = (m_params.options & xmbo::kRightAlignButtons) ? box.right - rowWidth - 16
                                                          : (box.right - rowWidth) / 2;

    const uint32_t defaultBits = m_type & ws::mb::default_button_mask;
    // The bits count from zero: 0x100 means the second button and 0x200 the third. Values above
    // 0x500, and numbers beyond the end of the row, fall back to the first button, so one is
    // always marked.
    m_defaultButton = defaultBits >= 0x100 && defaultBits <= 0x500 ? int(defaultBits >> 8) + 1 : 1;
    if (m_defaultButton > n)
        m_defaultButton = 1;
    m_defaultId = 1;
    for (int i = 0; i < n; ++i)
    {
        const Button& b = buttons[size_t(i)];
        const bool isDefault = i + 1 == m_defaultButton;
        // This id later receives the focus, shows the countdown and is sent as the command when
        // the time is up.
        if (isDefault)
            m_defaultId = b.id;
        AddItem(CXDialogItem::kButton, b.id, isDefault ? 0x50010001 : 0x50010000,
                {x, rowTop, x + b.width, rowTop + buttonHeight}, b.text);
        x += b.width + 6;
    }

    if (m_checkKind)
    {
        const int top = rowTop + buttonHeight + 12;
        AddItem(CXDialogItem::kButton, xmbid::kCheckBox, 0x50010003,
                {17, top, 17 + checkWidth, top + checkHeight}, m_buttonTexts[size_t(checkEntry)]);
        // Replaces the height computed for the button row, as the check box sits on its own line
        // below it.
        box.bottom = top + checkHeight + 8;
    }

    m_style = 0x90C80880 | ((m_type & ws::mb::system_modal) ? ws::ds::sys_modal : 0);
    // Converted last, because the check box may have raised box.bottom.
    m_cx = ToUnits(box.right, bx, 4);
    m_cy = ToUnits(box.bottom, by, 8);
    if (dc)
        ws::delete_dc(dc);
}

// Shows the box and blocks until it ends, with the owner disabled meanwhile. It returns the chosen
// id plus flags, or -1 after an auto-close or when the window vanished without a result. m_ended
// is not cleared here, so each box needs its own object.
int CXDialogTemplate::Display()
{
    ws::DialogTemplate dialog;
    try
    {
        dialog.style = m_style;
        dialog.cx = m_cx;
        dialog.cy = m_cy;
        dialog.title = CutText(m_caption, kMaxTitle);
        for (const auto& item : m_items)
        {
            ws::DialogItem native;
            native.atom = item->m_kind;
            native.text = item->m_text;
            native.id = uint32_t(item->m_id);
            native.style = item->m_style;
            native.ex_style = item->m_exStyle;
            native.x = item->m_x;
            native.y = item->m_y;
            native.cx = item->m_cx;
            native.cy = item->m_cy;
            dialog.items.push_back(std::move(native));
        }
    }
    catch (const std::bad_alloc&)
    {
        // No window exists yet and the owner is still enabled, so nothing has to be undone; the
        // caller gets the id of Cancel.
        return 2;
    }
    // OnTimer rebuilds the title from m_caption, so it has to hold the shortened text that the
    // dialog shows.
    m_caption = dialog.title;

    // The object travels as the creation parameter and reaches DialogProc with init_dialog.
    m_dialog =
        ws::create_dialog(dialog, m_owner, &CXDialogTemplate::DialogProc, reinterpret_cast<intptr_t>(this));
    if (!m_dialog)
        return m_result;
    if (m_owner)
        ws::enable(m_owner, false);
    for (;;)
    {
        // Destroying the owner takes the box with it.
        if (!ws::is_window(m_dialog))
        {
            // A result that End has already recorded survives the loss of the window.
            if (!m_ended)
                m_result = -1;
            break;
        }
        ws::Message message;
        // End may have run outside the dispatch below, for example while the dialog was being
        // created. Waiting without this check could block with the box already ended.
        if (!ws::peek(message))
        {
            if (m_ended)
                break;
            ws::wait();
            continue;
        }
        // The quit message concerns the whole thread, so it is posted again for the outer loop,
        // and this loop stops with m_result as it stands.
        if (message.code == ws::msg::quit)
        {
            ws::post_quit(int(message.p1));
            break;
        }
        // Ctrl+C is looked at before the dialog's own keyboard handling, and a key handled here
        // goes no further.
        const bool handled = message.code == ws::msg::key_down && OnKeyDown(message);
        if (!handled && !ws::dialog_message(m_dialog, message))
        {
            ws::translate(message);
            ws::dispatch(message);
        }
        if (m_ended)
            break;
    }
    // The owner is enabled before the box is destroyed, so that it can take input by the time the
    // box is gone. It may itself have been destroyed in the loop, hence the window check.
    if (m_owner && ws::is_window(m_owner))
        ws::enable(m_owner, true);
    if (ws::is_window(m_dialog))
    {
        // With the user data cleared, DialogProc returns 0 for messages sent during destruction,
        // and they no longer reach this object.
        ws::set_user_data(m_dialog, nullptr);
        ws::destroy_window(m_dialog);
    }
    m_dialog = nullptr;
    return m_result;
}

// Connects the window to its object: init_dialog stores the pointer in the user data, and later
// messages fetch it from there. Messages that arrive before that, or after Display has cleared it,
// return 0.
intptr_t CXDialogTemplate::DialogProc(ws::WindowId dialog, uint32_t code, uintptr_t p1, intptr_t p2)
{
    if (code == ws::msg::init_dialog)
    {
        auto* self = reinterpret_cast<CXDialogTemplate*>(p2);
        ws::set_user_data(dialog, self);
        // Stored here as well as in Display, because handlers already need it before create_dialog
        // returns.
        self->m_dialog = dialog;
        return self->OnInitDialog(dialog);
    }
    auto* self = static_cast<CXDialogTemplate*>(ws::user_data(dialog));
    if (!self)
        return 0;
    switch (code)
    {
    // A press on the dialog's own surface or frame counts as a sign of life and halts the
    // countdown.
    case ws::msg::l_button_down:
    case ws::msg::nc_l_button_down:
        self->StopCountdown();
        return 0;
    case ws::msg::command:
        return self->OnCommand(p1);
    case ws::msg::timer:
        self->OnTimer(p1);
        return 1;
    case ws::msg::erase_background:
        return self->OnEraseBackground(reinterpret_cast<ws::DcId>(p1));
    case ws::msg::ctl_color_static:
        return self->OnControlColor(reinterpret_cast<ws::DcId>(p1), reinterpret_cast<ws::WindowId>(p2));
    default:
        return 0;
    }
}

// Stands in for the icon control's own procedure and draws the icon kept in the control's user
// data. nc_destroy still goes to the former procedure, so that it can clean up after itself; other
// messages get default processing.
intptr_t CXDialogTemplate::IconStaticProc(ws::WindowId window, uint32_t code, uintptr_t p1, intptr_t p2)
{
    if (code == ws::msg::paint)
    {
        ws::PaintInfo info = ws::begin_paint(window);
        if (info.dc)
            ws::draw_icon(info.dc, {0, 0}, static_cast<ws::IconId>(ws::user_data(window)));
        ws::end_paint(window, info);
        return 0;
    }
    if (code == ws::msg::nc_destroy && g_staticProc)
        return ws::call_proc(g_staticProc, window, code, p1, p2);
    return ws::default_proc(window, code, p1, p2);
}

// Completes what the dialog description cannot carry: font, start states, focus, position and
// timers. It runs while Display is still inside create_dialog.
intptr_t CXDialogTemplate::OnInitDialog(ws::WindowId dialog)
{
    const auto font = reinterpret_cast<uintptr_t>(m_font);
    for (int id = xmbid::kMessage; id <= m_messageId; ++id)
        if (ws::WindowId item = ws::dialog_item(dialog, id))
            ws::send(item, ws::msg::set_font, font, 0);
    auto giveFont = [&](int id)
    {
        if (ws::WindowId item = ws::dialog_item(dialog, id))
            ws::send(item, ws::msg::set_font, font, 0);
    };
    // Ids without a control are skipped, so the range may be wider than the buttons present.
    for (int id = 1; id <= 26; ++id)
        giveFont(id);
    giveFont(xmbid::kHelp);
    giveFont(xmbid::kReport);
    giveFont(xmbid::kCheckBox);
    if (ws::WindowId check = ws::dialog_item(dialog, xmbid::kCheckBox))
        ws::send(check, ws::bm::set_check, ws::bst::unchecked, 0);

    m_timeoutLeft = m_params.timeoutSeconds;
    m_disabledLeft = m_params.disabledSeconds;
    if (m_disabledLeft > 0)
    {
        // The buttons and the close entry of the system menu are blocked together, and OnTimer
        // releases both when m_disabledLeft has run out.
        EnableButtons(false);
        ws::enable_menu_item(ws::system_menu(dialog), uint32_t(ws::sc::close),
                             ws::mf::by_command | ws::mfs::grayed);
    }
    if (ws::WindowId button = ws::dialog_item(dialog, m_defaultId))
        ws::set_focus(button);
    if (ws::WindowId icon = ws::dialog_item(dialog, xmbid::kIcon))
    {
        // The icon has to be in place before the procedure is exchanged, because IconStaticProc
        // reads it when painting.
        ws::set_user_data(icon, m_icon);
        g_staticProc = ws::set_window_proc(icon, &CXDialogTemplate::IconStaticProc);
    }
    if (m_type & ws::mb::topmost)
        ws::set_pos(dialog, ws::place_topmost, {},
                    ws::pos::no_move | ws::pos::no_size | ws::pos::no_activate);

    const ws::Rect outer = ws::window_rect(dialog);
    const int w = outer.right - outer.left;
    const int h = outer.bottom - outer.top;
    // A position of 0, 0 counts as not given, and the box is then centred on its owner: an owner
    // from 100 to 900 and a box 300 wide give x = 100 + (800 - 300) / 2 = 350. Without an owner it
    // stays where it was created.
    if (m_params.x || m_params.y)
        ws::set_pos(dialog, nullptr, {m_params.x, m_params.y, m_params.x + w, m_params.y + h},
                    ws::pos::no_size | ws::pos::no_zorder | ws::pos::no_activate);
    else if (m_owner && ws::is_window(m_owner))
    {
        const ws::Rect o = ws::window_rect(m_owner);
        const int x = o.left + ((o.right - o.left) - w) / 2;
        const int y = o.top + ((o.bottom - o.top) - h) / 2;
        ws::set_pos(dialog, nullptr, {x, y, x + w, y + h},
                    ws::pos::no_size | ws::pos::no_zorder | ws::pos::no_activate);
    }

    if (m_params.timeoutSeconds > 0)
        ws::set_timer(dialog, kCountdownTimer, 1000);
    if (m_params.disabledSeconds > 0)
        ws::set_timer(dialog, kDisabledTimer, 1000);
    // The cap is 2147483 seconds, so the product of 2147483000 milliseconds still fits a signed
    // 32-bit value.
    if (m_params.autoCloseSeconds > 0)
        ws::set_timer(dialog, kAutoCloseTimer,
                      uint32_t(std::min(m_params.autoCloseSeconds, 0x7FFFFFFF / 1000)) * 1000);
    // The window system brings the dialog to the front once it is shown.
    return 0;
}

// Ends the countdown for good and puts the button's own label back. OnTimer saves the label on its
// first tick, so before that there is nothing to restore.
void CXDialogTemplate::StopCountdown()
{
    if (!m_dialog)
        return;
    ws::kill_timer(m_dialog, kCountdownTimer);
    if (m_savedDefaultText)
        if (ws::WindowId button = ws::dialog_item(m_dialog, m_defaultId))
            ws::set_text(button, m_defaultText);
}

// Only records the outcome; the window stays until Display notices m_ended. A later call replaces
// an earlier result.
void CXDialogTemplate::End(int result)
{
    m_result = result;
    m_ended = true;
}

// Handles button presses and the command that OnTimer sends at the timeout. Each command stops the
// countdown, even Help or the check box, which leave the box open. The low 16 bits of p1 select
// the case.
intptr_t CXDialogTemplate::OnCommand(uintptr_t p1)
{
    StopCountdown();
    const int id = int(p1 & 0xFFFF);
    switch (id)
    {
    case 2:
    {
        // Custom buttons have neither Cancel nor the lone OK: a cancelled
        // box must not read as its first button.
        const uint32_t set = m_type & 0xF;
        const bool hasCancel = set == 1 || set == 3 || set == 5 || set == 6 || set == 8 || set == 9;
        // Set 3 has a Cancel button and gives 2; set 0 gives 1, because OK is its only answer; set
        // 4 gives -1. The check box is not read on this path.
        End(m_customSet ? -1 : hasCancel ? 2 : set == 0 ? 1 : -1);
        break;
    }
    case 8:
    case xmbid::kCheckBox:
        break;
    case xmbid::kHelp:
        ShowHelp();
        break;
    case xmbid::kReport:
        if (m_params.reportCallback)
            m_params.reportCallback(m_text.c_str(), m_params.reportData);
        break;
    default:
    {
        // Takes all of p1 and not just the id, because OnTimer sends the default id with kTimedOut
        // added. A ticked check box adds its own flag on top, which the caller has to separate
        // from the id again.
        uint32_t result = uint32_t(p1);
        if (m_checkKind)
            if (ws::WindowId check = ws::dialog_item(m_dialog, xmbid::kCheckBox))
                if (ws::send(check, ws::bm::get_check, 0, 0).value == intptr_t(ws::bst::checked))
                    result += m_checkKind;
        End(int(result));
        break;
    }
    }
    return 1;
}

void CXDialogTemplate::OnTimer(uintptr_t id)
{
    if (id == kCountdownTimer)
    {
        ws::WindowId button = ws::dialog_item(m_dialog, m_defaultId);
        // The number is shown first and lowered afterwards. With a timeout of 3 the ticks show "OK
        // = 3", "OK = 2" and "OK = 1", and the fourth tick sends the command.
        if (m_timeoutLeft > 0)
        {
            if (!m_savedDefaultText && button)
            {
                // Saved once only: on later ticks the button's text already carries a number, so
                // each new label is built from this copy.
                m_defaultText = CutText(ws::text(button), kMaxButtonText);
                m_savedDefaultText = true;
            }
            if (button)
                ws::set_text(button, m_defaultText + " = " + std::to_string(m_timeoutLeft));
            --m_timeoutLeft;
        }
        else
        {
            ws::kill_timer(m_dialog, kCountdownTimer);
            // Sent as a command rather than ended directly, so that OnCommand applies the same
            // rules as for a pressed button.
            ws::send(m_dialog, ws::msg::command, uintptr_t(uint32_t(m_defaultId) + xmb::kTimedOut), 0);
        }
    }
    else if (id == kDisabledTimer)
    {
        // Counts in the title in the same way: with 2 seconds it shows 2, then 1, and the third
        // tick enables the buttons and restores the caption.
        if (m_disabledLeft > 0)
        {
            ws::set_text(m_dialog, m_caption + " " + std::to_string(m_disabledLeft));
            --m_disabledLeft;
        }
        else
        {
            ws::kill_timer(m_dialog, kDisabledTimer);
            EnableButtons(true);
            ws::enable_menu_item(ws::system_menu(m_dialog), uint32_t(ws::sc::close),
                                 ws::mf::by_command | ws::mfs::enabled);
            ws::set_text(m_dialog, m_caption);
            ws::redraw(m_dialog, nullptr, ws::rd::invalidate | ws::rd::update_now);
        }
    }
    else if (id == kAutoCloseTimer)
    {
        ws::kill_timer(m_dialog, kAutoCloseTimer);
        End(-1);
    }
}

// Covers ids 1 to 26, and the class test leaves controls that are not buttons alone.
void CXDialogTemplate::EnableButtons(bool enabled)
{
    for (int id = 1; id <= 26; ++id)
        if (ws::WindowId item = ws::dialog_item(m_dialog, id))
            if (IsButtonClass(item))
                ws::enable(item, enabled);
}

// Paints the whole client area in the button face colour and then the part down to the message's
// lower edge in the background colour, which leaves the button row on a plain strip. Without a
// brush it returns 0 and paints nothing.
intptr_t CXDialogTemplate::OnEraseBackground(ws::DcId dc)
{
    if (!m_backgroundBrush)
        return 0;
    const ws::Rect client = ws::client_rect(m_dialog);
    ws::fill_rect(dc, client, ws::sys_brush(ws::color_index::btn_face));
    ws::fill_rect(dc, {client.left, client.top, client.right, m_messageRect.bottom}, m_backgroundBrush);
    return 1;
}

// Sets the text and background colours for whichever static asks, but hands the brush only to the
// message; other controls get 0.
intptr_t CXDialogTemplate::OnControlColor(ws::DcId dc, ws::WindowId control)
{
    if (!m_backgroundBrush)
        return 0;
    ws::set_back_color(dc, m_params.backgroundColor);
    ws::set_text_color(dc, m_params.textColor == ws::invalid_color
                               ? ws::sys_color(ws::color_index::window_text)
                               : m_params.textColor);
    return int(ws::window_id(control)) == xmbid::kMessage ? reinterpret_cast<intptr_t>(m_backgroundBrush) : 0;
}

// Looks for a help file named after the running program, next to it. It gives up quietly when the
// path cannot be read or the file name has no extension.
void CXDialogTemplate::ShowHelp()
{
    char path[4096] = {};
    // readlink does not write a terminator, so the string is built from the returned length.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (n <= 0)
        return;
    std::string file(path, size_t(n));
    // Only the file name's extension: a dot in a folder name is no extension.
    const size_t slash = file.rfind('/');
    // In "/opt/my.app/tool" the last dot comes before the last slash, so there is no extension to
    // replace and no help is requested.
    const size_t dot = file.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return;
    // Turns "/opt/app/tool.bin" into "/opt/app/tool.hlp".
    file.replace(dot, std::string::npos, ".hlp");
    if (m_params.helpId)
        ws::help_request(m_dialog, file, kHelpContext, m_params.helpId);
    else
        ws::help_request(m_dialog, file, kHelpPartialKey, 0);
}

// Copies the box as plain text on Ctrl+C: title, message and button labels, set apart by rules.
// Returns true when the key was used, which keeps Display from passing it on.
bool CXDialogTemplate::OnKeyDown(const ws::Message& message)
{
    // Injected chords arrive whole, so the state as of this key counts too.
    const bool control = (ws::async_key_state(ws::key::control) | ws::key_state(ws::key::control)) & 0x8000;
    if (!control || message.p1 != 'C' || !ws::is_window(m_dialog))
        return false;
    static const char kRule[] = "---------------------------\r\n";
    std::string copy = kRule;
    copy += CutText(ws::text(m_dialog), 1000) + "\r\n" + kRule;
    if (ws::WindowId text = ws::dialog_item(m_dialog, m_messageId))
        copy += CutText(ws::text(text), 4000) + "\r\n" + kRule;
    // Walks the child windows in their order and puts the labels on one line, such as "Yes   No
    // ". The check box's label is among them, being of the button class.
    for (ws::WindowId c = ws::relative(m_dialog, ws::Rel::first_child); c; c = ws::relative(c, ws::Rel::next))
        if (IsButtonClass(c))
            copy += WithoutAmpersands(CutText(ws::text(c), 199)) + "   ";
    copy += "\r\n";
    copy += kRule;
    // Caps the whole text after the title, message and labels have each been cut on their own.
    copy = CutText(copy, 8191);
    if (ws::clipboard::open(nullptr))
    {
        ws::clipboard::empty();
        ws::clipboard::Block block(copy.begin(), copy.end());
        // The clipboard block is raw bytes, so the terminator has to be added by hand.
        block.push_back(0);
        ws::clipboard::set(ws::clipboard::text, std::move(block));
        ws::clipboard::close();
    }
    // The key counts as handled even when the clipboard could not be opened.
    return true;
}

} // namespace Morvo::GUI
