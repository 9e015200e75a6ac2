#pragma once

#include "ws/types.h"

#include <cstdint>

namespace Morvo::GUI
{

// A message box built at run time: free button texts, more button sets, a
// "Don't ask me again" box, a countdown, a disabled period, auto-close and
// Ctrl+C copying. GUI thread; modal.

// Type bits beyond the system box's.
namespace xmb
{
constexpr uint32_t kDontAskAgain = 0x01000000;
constexpr uint32_t kDontTellAgain = 0x02000000;
constexpr uint32_t kDontShowAgain = 0x04000000;
constexpr uint32_t kYesToAll = 0x08000000;
constexpr uint32_t kNoToAll = 0x10000000;
constexpr uint32_t kNoButtonResources = 0x20000000;
constexpr uint32_t kNoSound = 0x40000000;
// Added to the answer when the countdown pressed the default button.
constexpr uint32_t kTimedOut = 0x80000000;
} // namespace xmb

// Option bits.
namespace xmbo
{
constexpr uint32_t kRightAlignButtons = 0x1;
constexpr uint32_t kTwoTone = 0x2;
constexpr uint32_t kNarrowText = 0x4;
} // namespace xmbo

// Command ids of the extra buttons and the check box.
namespace xmbid
{
constexpr int kFirstCustom = 23;
constexpr int kHelp = 300;
constexpr int kReport = 301;
constexpr int kCheckBox = 5555;
constexpr int kIcon = 1000;
constexpr int kMessage = 1001;
} // namespace xmbid

constexpr int kButtonTextCount = 19;
constexpr int kParamTextSize = 260;

using ReportCallback = void (*)(const char* text, uintptr_t data);

// Every text field holds at most kParamTextSize - 1 bytes; a field that
// fills its array without a zero is read up to that limit.
struct CExtendedMessageBoxParams
{
    uint32_t helpId = 0;
    int timeoutSeconds = 0;
    int autoCloseSeconds = 0;
    int disabledSeconds = 0;
    int x = 0;
    int y = 0;
    uint32_t options = 0;
    const void* stringsModule = nullptr;
    const void* iconModule = nullptr;
    uint32_t iconId = 0;
    char iconName[kParamTextSize] = {};
    uint32_t customButtonsId = 0;
    char customButtons[kParamTextSize] = {}; // "\n" between the texts
    uint32_t reportButtonId = 0;
    char reportButtonText[kParamTextSize] = {};
    char reserved[kParamTextSize] = {};
    uint32_t reserved1 = 0;
    uint32_t reserved2 = 0;
    uintptr_t reportData = 0;
    ReportCallback reportCallback = nullptr; // set: a Report button
    uint32_t textColor = 0xFFFFFFFFu;        // R | G << 8 | B << 16; all ones: the window text colour
    uint32_t backgroundColor = 0xFFFFFFFFu;  // all ones: none
    int useCustomTexts = 0;
    char customTexts[kButtonTextCount][kParamTextSize] = {};
};

// Text and caption are texts, or string resource ids (values up to 0xFFFF);
// null reads as empty, a null caption as "Error". Params may be null.
// Answers the id of the button that ended the box, plus the check box kind
// when it was ticked and xmb::kTimedOut when the countdown ended it; -1 on
// auto-close, on Escape without a Cancel (or lone OK) button, and when the
// box's window went away; 2 when the box could not be built.
int ShowExtendedMessageBox(ws::WindowId owner, const char* text, const char* caption, uint32_t type,
                           const CExtendedMessageBoxParams* params);

struct CMessageBoxButtons
{
    ws::WindowId owner = nullptr;
    const char* text = nullptr;
    const char* caption = nullptr;
    const char* labels[4] = {};
    int labelCount = 0;
    int autoCloseSeconds = 0; // used when above 0
    int iconKind = 0;         // 1 information, 2 error, 3 warning, else none
};

// Up to four buttons with the labels (a line break shows as a space);
// answers the index of the button pressed, or -1.
int ShowMessageBoxWithButtons(const CMessageBoxButtons& record);

} // namespace Morvo::GUI
