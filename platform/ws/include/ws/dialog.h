#pragma once

#include "ws/text.h"
#include "ws/types.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Dialogs built from a template filled in memory (the layout of a binary
// resource template is not kept), the dialog keys, and the "Static" and
// "Button" controls.

// Exported from libvandrel-ws.so, which host and plug-in share.
#pragma GCC visibility push(default)

namespace ws
{

// Button requests.
namespace bm
{
constexpr uint32_t get_check = 0x00F0;
constexpr uint32_t set_check = 0x00F1; // p1: bst::*
constexpr uint32_t click = 0x00F5;
} // namespace bm

// Dialog answers to the dialog keys.
namespace dialog_id
{
constexpr uint32_t ok = 1;
constexpr uint32_t cancel = 2;
} // namespace dialog_id

struct DialogItem
{
    std::string class_name; // empty: the atom names it
    uint16_t atom = 0;      // 0x80 "Button", 0x81 "Edit", 0x82 "Static", 0x85 "ComboBox"
    std::string text;
    uint32_t id = 0;
    uint32_t style = 0;
    uint32_t ex_style = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0; // dialog units
};

struct DialogTemplate
{
    uint32_t style = 0;
    uint32_t ex_style = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0; // dialog units; the size is the client size
    std::string title;
    std::optional<FontSpec> font;
    std::vector<DialogItem> items;
};

// Answers non-zero when it handled the message; 0 gets default processing
// (erase with btn_face, close becomes command 2).
using DialogProc = intptr_t (*)(WindowId, uint32_t, uintptr_t, intptr_t);

// Makes the items in template order, then sends init_dialog (p1 the first
// tab stop, p2 init_param); shows and activates a visible dialog. Null when
// an item cannot be made (what was built is destroyed).
WindowId create_dialog(const DialogTemplate& dialog, WindowId owner, DialogProc proc, intptr_t init_param);
// Takes messages for the dialog and its descendants (true): Tab and
// Shift+Tab walk the tab stops in creation order, Enter sends the default
// push button's id (else 1), Escape 2, unless the focus claims the key
// through get_dlg_code; everything else is translated and dispatched.
bool dialog_message(WindowId dialog, const Message& message);
WindowId dialog_item(WindowId dialog, int id);
// Pixels of a template's dialog units.
Rect dialog_units_to_pixels(const DialogTemplate& dialog, Rect units);

// A child's creation menu value (its control id); 0 for top-level windows.
uintptr_t window_id(WindowId window);
std::string class_name(WindowId window);

void beep(uint32_t kind);
// Logged only: there is no help viewer.
bool help_request(WindowId window, std::string_view file, uint32_t command, uintptr_t data);
// Always 0: callers keep their built-in texts.
int load_string(const void* module, uint32_t id, char* buffer, int size);

} // namespace ws

#pragma GCC visibility pop
