/*
 * Holds one message box from its texts and parameters through to its answer.
 * ShowExtendedMessageBox completes the parameters, constructs the object on its stack and returns
 * what Display answers, so the call blocks while the box is up. The members after the handles and
 * the layout carry the state of the showing itself, such as the countdowns and the dialog's
 * window.
 */
#pragma once

#include "gui/windows/CXDialogItem.h"
#include "gui/windows/ExtendedMessageBox.h"
#include "ws/types.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Morvo::GUI
{

// The extended message box: laid out in pixels from the texts and the
// parameters, then shown as a ws dialog run by its own procedure and loop.
class CXDialogTemplate
{
public:
    static constexpr int kMaxItems = 20;

    // The parameters as already completed by the caller (clamped, options).
    CXDialogTemplate(ws::WindowId owner, const char* text, const char* caption, uint32_t type,
                     const CExtendedMessageBoxParams& params);
    virtual ~CXDialogTemplate();
    // A copy would hold the same icon, font and brush ids as the original, and m_items owns its
    // entries through unique_ptr, which can't be copied.
    CXDialogTemplate(const CXDialogTemplate&) = delete;
    CXDialogTemplate& operator=(const CXDialogTemplate&) = delete;

    // Runs the box modally and answers its result.
    int Display();

private:
    struct Button
    {
        std::string text;
        int id = 0;
        int width = 0;
    };

    void Build();
    void FillTextTable();
    int TextWidth(const std::string& text) const;
    std::vector<Button> ChooseButtons() const;
    void AddItem(uint16_t kind, int id, uint32_t style, const ws::Rect& pixels, std::string text);

    // Static, because a window procedure is called with a window id and no object.
    static intptr_t DialogProc(ws::WindowId dialog, uint32_t code, uintptr_t p1, intptr_t p2);
    static intptr_t IconStaticProc(ws::WindowId window, uint32_t code, uintptr_t p1, intptr_t p2);
    intptr_t OnInitDialog(ws::WindowId dialog);
    intptr_t OnCommand(uintptr_t p1);
    void OnTimer(uintptr_t id);
    intptr_t OnEraseBackground(ws::DcId dc);
    intptr_t OnControlColor(ws::DcId dc, ws::WindowId control);
    bool OnKeyDown(const ws::Message& message);
    void StopCountdown();
    void EnableButtons(bool enabled);
    void ShowHelp();
    void End(int result);

    ws::WindowId m_owner;
    std::string m_text;
    std::string m_caption;
    std::string m_customButtons;
    std::array<std::string, kButtonTextCount> m_buttonTexts;
    std::array<int, kButtonTextCount> m_buttonWidths{};
    // Held by value, so the caller's record may go once the constructor returns. The module
    // pointers and the report callback inside still refer to the caller's things.
    CExtendedMessageBoxParams m_params;
    uint32_t m_type;
    ws::IconId m_icon = nullptr;
    ws::GdiId m_font = nullptr;
    ws::GdiId m_backgroundBrush = nullptr;
    ws::Rect m_messageRect;
    int m_defaultButton = 1;
    int m_defaultId = 1;
    int m_messageId = xmbid::kMessage;
    // Starts at -1, the answer promised for a box that ends without a button.
    int m_result = -1;
    bool m_ended = false;
    uint32_t m_style = 0;
    int16_t m_cx = 0;
    int16_t m_cy = 0;
    // Owned through pointers, so an item keeps its address when the vector grows.
    std::vector<std::unique_ptr<CXDialogItem>> m_items;

    // While shown.
    ws::WindowId m_dialog = nullptr;
    bool m_customSet = false;
    uint32_t m_checkKind = 0;
    int m_timeoutLeft = 0;
    int m_disabledLeft = 0;
    bool m_savedDefaultText = false;
    std::string m_defaultText;
};

} // namespace Morvo::GUI
