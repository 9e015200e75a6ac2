#pragma once

#include <cstdint>

// Message, style and flag codes. Codes that the framework's own protocols
// fix keep their values; the others are this layer's choice and stay below
// user_base, so the reflected codes (reflect_base + code) never collide.

// Exported from libvandrel-ws.so, which host and plug-in share.
#pragma GCC visibility push(default)

namespace ws
{

namespace msg
{
constexpr uint32_t null = 0x0000; // does nothing; wakes a waiting thread
constexpr uint32_t create = 0x0001;
constexpr uint32_t destroy = 0x0002;
constexpr uint32_t nc_destroy = 0x0003;
constexpr uint32_t close = 0x0004;
constexpr uint32_t quit = 0x0005;
constexpr uint32_t move = 0x0006;       // p2: client origin in the parent (x low, y high word)
constexpr uint32_t size = 0x0007;       // p2: client size (w low, h high word)
constexpr uint32_t enable = 0x0008;     // p1: 1 enabled, 0 disabled
constexpr uint32_t set_focus = 0x0009;  // p1: the window that lost it
constexpr uint32_t kill_focus = 0x000A; // p1: the window that gets it
constexpr uint32_t set_text = 0x000B;   // p2: const char*, zero-terminated
constexpr uint32_t get_text = 0x000C;   // p1: buffer size, p2: char*; answers the length copied
constexpr uint32_t get_text_length = 0x000D;
constexpr uint32_t paint = 0x000E;
constexpr uint32_t erase_background = 0x000F; // p1: the paint DC; non-zero answer = erased
constexpr uint32_t set_cursor = 0x0010;       // p1: window under the cursor, p2: hit | message << 16
constexpr uint32_t nc_hit_test = 0x0011;      // p2: screen point; answers an ht:: code
constexpr uint32_t sys_command = 0x0012;      // p1: sc::*
constexpr uint32_t timer = 0x0013;            // p1: timer id
constexpr uint32_t get_dlg_code = 0x0014;     // p1: virtual key; answers dlgc::* bits
constexpr uint32_t set_font = 0x0015;
constexpr uint32_t get_font = 0x0016;
constexpr uint32_t print = 0x0017; // p1: DC, p2: prf::* flags
constexpr uint32_t print_client = 0x0018;
constexpr uint32_t hot_key = 0x0019; // p2: modifiers low, virtual key high word
constexpr uint32_t init_dialog = 0x001A;
constexpr uint32_t h_scroll = 0x001B;
constexpr uint32_t v_scroll = 0x001C;
constexpr uint32_t sys_timer = 0x001D;        // p1: timer id; the layer's own timers, for default_proc
constexpr uint32_t notify = 0x004E;
constexpr uint32_t nc_l_button_down = 0x00A1; // p1: hit code, p2: screen point
constexpr uint32_t key_down = 0x0100;         // p1: virtual key, p2: repeat count in the low word
constexpr uint32_t key_up = 0x0101;
constexpr uint32_t character = 0x0102; // p1: the character
constexpr uint32_t command = 0x0111;
constexpr uint32_t menu_command = 0x0126;
constexpr uint32_t ctl_color_edit = 0x0133;
constexpr uint32_t ctl_color_listbox = 0x0134;
constexpr uint32_t ctl_color_static = 0x0138;
// Mouse messages: p1 mk::* flags, p2 client point (signed 16-bit x low,
// y high word).
constexpr uint32_t mouse_first = 0x0200;
constexpr uint32_t mouse_move = 0x0200;
constexpr uint32_t l_button_down = 0x0201;
constexpr uint32_t l_button_up = 0x0202;
constexpr uint32_t l_button_double = 0x0203;
constexpr uint32_t r_button_down = 0x0204;
constexpr uint32_t r_button_up = 0x0205;
constexpr uint32_t r_button_double = 0x0206;
constexpr uint32_t m_button_down = 0x0207;
constexpr uint32_t m_button_up = 0x0208;
constexpr uint32_t m_button_double = 0x0209;
constexpr uint32_t mouse_wheel = 0x020A;   // p1: mk flags low, signed delta high word; p2: screen point
constexpr uint32_t x_button_down = 0x020B; // p1 high word: 1 or 2
constexpr uint32_t x_button_up = 0x020C;
constexpr uint32_t x_button_double = 0x020D;
constexpr uint32_t mouse_last = 0x020D;
constexpr uint32_t mouse_hover = 0x02A1;
constexpr uint32_t mouse_leave = 0x02A3;
// Combo box requests.
constexpr uint32_t cb_get_current = 0x0147;
constexpr uint32_t cb_add_string = 0x0143;
constexpr uint32_t cb_delete_string = 0x0144;
constexpr uint32_t cb_get_count = 0x0146;
constexpr uint32_t cb_insert_string = 0x014A;
constexpr uint32_t cb_reset_content = 0x014B;
constexpr uint32_t cb_set_current = 0x014E;
constexpr uint32_t cb_init_storage = 0x0161;
constexpr uint32_t user_base = 0x0400;
constexpr uint32_t reflect_base = 0xAE00;
constexpr uint32_t app_base = 0x8000;
} // namespace msg

namespace styles
{
constexpr uint32_t popup = 0x80000000;
constexpr uint32_t child = 0x40000000;
constexpr uint32_t minimize = 0x20000000;
constexpr uint32_t visible = 0x10000000;
constexpr uint32_t disabled = 0x08000000;
constexpr uint32_t clip_siblings = 0x04000000;
constexpr uint32_t clip_children = 0x02000000;
constexpr uint32_t maximize = 0x01000000;
constexpr uint32_t caption = 0x00C00000; // border | dialog frame
constexpr uint32_t border = 0x00800000;
constexpr uint32_t dialog_frame = 0x00400000;
constexpr uint32_t v_scroll = 0x00200000;
constexpr uint32_t h_scroll = 0x00100000;
constexpr uint32_t sys_menu = 0x00080000;
constexpr uint32_t thick_frame = 0x00040000;
constexpr uint32_t minimize_box = 0x00020000;
constexpr uint32_t maximize_box = 0x00010000;
constexpr uint32_t group = 0x00020000;
constexpr uint32_t tab_stop = 0x00010000;
constexpr uint32_t overlapped_window = 0x00CF0000;
} // namespace styles

namespace ex_styles
{
constexpr uint32_t topmost = 0x00000008;
constexpr uint32_t tool_window = 0x00000080;
constexpr uint32_t client_edge = 0x00000200;
constexpr uint32_t layered = 0x00080000;
} // namespace ex_styles

// Class styles.
namespace cs
{
constexpr uint32_t v_redraw = 0x0001;
constexpr uint32_t h_redraw = 0x0002;
constexpr uint32_t double_clicks = 0x0008;
constexpr uint32_t own_dc = 0x0020;
constexpr uint32_t no_close = 0x0200;
} // namespace cs

// Position flags of set_pos.
namespace pos
{
constexpr uint32_t no_size = 0x0001;
constexpr uint32_t no_move = 0x0002;
constexpr uint32_t no_zorder = 0x0004;
constexpr uint32_t no_redraw = 0x0008;
constexpr uint32_t no_activate = 0x0010;
constexpr uint32_t frame_changed = 0x0020;
constexpr uint32_t show = 0x0040;
constexpr uint32_t hide = 0x0080;
constexpr uint32_t no_copy_bits = 0x0100;
constexpr uint32_t no_owner_zorder = 0x0200;
constexpr uint32_t defer_erase = 0x2000;
constexpr uint32_t async = 0x4000;
} // namespace pos

// Show commands: 0 hides, any other value shows.
namespace sw
{
constexpr int hide = 0;
constexpr int show_normal = 1;
constexpr int show_no_activate = 4; // shows without activating
constexpr int show = 5;
} // namespace sw

// System commands.
namespace sc
{
constexpr uintptr_t close = 0xF060;
} // namespace sc

// Flags of print and print_client.
namespace prf
{
constexpr uint32_t check_visible = 0x01;
constexpr uint32_t non_client = 0x02;
constexpr uint32_t client = 0x04;
constexpr uint32_t erase_background = 0x08;
constexpr uint32_t children = 0x10;
constexpr uint32_t owned = 0x20;
} // namespace prf

// Answers to nc_hit_test.
namespace ht
{
constexpr intptr_t error = -2;
constexpr intptr_t transparent = -1;
constexpr intptr_t nowhere = 0;
constexpr intptr_t client = 1;
constexpr intptr_t caption = 2;
constexpr intptr_t border = 18;
} // namespace ht

// Button and modifier flags of mouse messages.
namespace mk
{
constexpr uintptr_t l_button = 0x0001;
constexpr uintptr_t r_button = 0x0002;
constexpr uintptr_t shift = 0x0004;
constexpr uintptr_t control = 0x0008;
constexpr uintptr_t m_button = 0x0010;
constexpr uintptr_t x_button1 = 0x0020;
constexpr uintptr_t x_button2 = 0x0040;
} // namespace mk

// Answers to get_dlg_code.
namespace dlgc
{
constexpr intptr_t want_arrows = 0x0001;
constexpr intptr_t want_tab = 0x0002;
constexpr intptr_t want_all_keys = 0x0004;
constexpr intptr_t has_set_sel = 0x0008;
constexpr intptr_t default_push_button = 0x0010;
constexpr intptr_t undefault_push_button = 0x0020;
constexpr intptr_t radio_button = 0x0040;
constexpr intptr_t want_chars = 0x0080;
constexpr intptr_t button = 0x2000;
} // namespace dlgc

// Virtual keys. Letters are their upper-case ASCII, digits their ASCII.
namespace key
{
constexpr uint8_t l_button = 0x01;
constexpr uint8_t r_button = 0x02;
constexpr uint8_t m_button = 0x04;
constexpr uint8_t x_button1 = 0x05;
constexpr uint8_t x_button2 = 0x06;
constexpr uint8_t back = 0x08;
constexpr uint8_t tab = 0x09;
constexpr uint8_t enter = 0x0D;
constexpr uint8_t shift = 0x10;
constexpr uint8_t control = 0x11;
constexpr uint8_t menu = 0x12; // Alt
constexpr uint8_t escape = 0x1B;
constexpr uint8_t space = 0x20;
constexpr uint8_t page_up = 0x21;
constexpr uint8_t page_down = 0x22;
constexpr uint8_t end = 0x23;
constexpr uint8_t home = 0x24;
constexpr uint8_t left = 0x25;
constexpr uint8_t up = 0x26;
constexpr uint8_t right = 0x27;
constexpr uint8_t down = 0x28;
constexpr uint8_t insert = 0x2D;
constexpr uint8_t del = 0x2E;
constexpr uint8_t f1 = 0x70; // f1 + n - 1 up to F12
constexpr uint8_t l_shift = 0xA0;
constexpr uint8_t r_shift = 0xA1;
constexpr uint8_t l_control = 0xA2;
constexpr uint8_t r_control = 0xA3;
// US punctuation keys.
constexpr uint8_t semicolon = 0xBA;     // ; :
constexpr uint8_t equals = 0xBB;        // = +
constexpr uint8_t comma = 0xBC;         // , <
constexpr uint8_t minus = 0xBD;         // - _
constexpr uint8_t period = 0xBE;        // . >
constexpr uint8_t slash = 0xBF;         // / ?
constexpr uint8_t grave = 0xC0;         // ` ~
constexpr uint8_t open_bracket = 0xDB;  // [ {
constexpr uint8_t backslash = 0xDC;     // \ |
constexpr uint8_t close_bracket = 0xDD; // ] }
constexpr uint8_t quote = 0xDE;         // ' "
} // namespace key

// Standard cursor ids.
namespace cursor_id
{
constexpr int arrow = 32512;
constexpr int ibeam = 32513;
constexpr int wait = 32514;
constexpr int cross = 32515;
constexpr int up_arrow = 32516;
constexpr int size_nwse = 32642;
constexpr int size_nesw = 32643;
constexpr int size_we = 32644;
constexpr int size_ns = 32645;
constexpr int size_all = 32646;
constexpr int no = 32648;
constexpr int hand = 32649;
constexpr int app_starting = 32650;
} // namespace cursor_id

// Mouse tracking.
namespace track
{
constexpr uint32_t hover = 0x00000001;
constexpr uint32_t leave = 0x00000002;
constexpr uint32_t cancel = 0x80000000;
constexpr uint32_t hover_default = 0xFFFFFFFF;
} // namespace track

// Edit control styles and notifications.
namespace es
{
constexpr uint32_t uppercase = 0x0008;
constexpr uint32_t lowercase = 0x0010;
constexpr uint32_t password = 0x0020;
constexpr uint32_t auto_h_scroll = 0x0080;
constexpr uint32_t read_only = 0x0800;
} // namespace es
namespace en
{
constexpr uint32_t change = 0x0300;
constexpr uint32_t update = 0x0400;
} // namespace en

// Button styles, notifications and check states.
namespace bs
{
constexpr uint32_t push_button = 0x0000;
constexpr uint32_t default_push_button = 0x0001;
constexpr uint32_t check_box = 0x0002;
constexpr uint32_t auto_check_box = 0x0003;
constexpr uint32_t push_like = 0x1000;
} // namespace bs
namespace bn
{
constexpr uint32_t clicked = 0;
constexpr uint32_t double_clicked = 5;
} // namespace bn
namespace bst
{
constexpr uintptr_t unchecked = 0;
constexpr uintptr_t checked = 1;
constexpr uintptr_t indeterminate = 2;
} // namespace bst

// Combo box style, notifications and answers.
namespace cbs
{
constexpr uint32_t drop_down_list = 0x0003;
} // namespace cbs
namespace cbn
{
constexpr uint32_t sel_change = 1;
constexpr uint32_t sel_end_ok = 9;
constexpr uint32_t sel_end_cancel = 10;
} // namespace cbn
namespace cb
{
constexpr intptr_t err = -1;
constexpr intptr_t err_space = -2;
} // namespace cb

// Tooltip and tab control styles, tab notifications.
namespace tts
{
constexpr uint32_t always_tip = 0x01;
constexpr uint32_t no_prefix = 0x02;
constexpr uint32_t balloon = 0x40;
} // namespace tts
namespace tcs
{
constexpr uint32_t multi_line = 0x0200;
} // namespace tcs
namespace tcn
{
constexpr int32_t sel_change = -551;
constexpr int32_t sel_changing = -552;
} // namespace tcn

// Message box type bits and answers.
namespace mb
{
constexpr uint32_t ok = 0x0;
constexpr uint32_t ok_cancel = 0x1;
constexpr uint32_t abort_retry_ignore = 0x2;
constexpr uint32_t yes_no_cancel = 0x3;
constexpr uint32_t yes_no = 0x4;
constexpr uint32_t retry_cancel = 0x5;
constexpr uint32_t cancel_try_continue = 0x6;
constexpr uint32_t buttons_mask = 0xF;
constexpr uint32_t icon_error = 0x10;
constexpr uint32_t icon_question = 0x20;
constexpr uint32_t icon_warning = 0x30;
constexpr uint32_t icon_information = 0x40;
constexpr uint32_t default_button_mask = 0xF00; // 0x100 second ... 0x500 sixth
constexpr uint32_t system_modal = 0x1000;
constexpr uint32_t help = 0x4000;
constexpr uint32_t set_foreground = 0x10000;
constexpr uint32_t topmost = 0x40000;
} // namespace mb
namespace answer
{
constexpr int ok = 1;
constexpr int cancel = 2;
constexpr int abort = 3;
constexpr int retry = 4;
constexpr int ignore = 5;
constexpr int yes = 6;
constexpr int no = 7;
constexpr int try_again = 10;
constexpr int continue_ = 11;
} // namespace answer

// Dialog styles.
namespace ds
{
constexpr uint32_t sys_modal = 0x0002;
constexpr uint32_t modal_frame = 0x0080;
constexpr uint32_t center = 0x0800;
} // namespace ds

// Answer to the create message that aborts the creation.
constexpr intptr_t create_abort = -1;

// Width, height or position that leaves the choice to the window system.
constexpr int use_default = int(0x80000000u);

} // namespace ws

#pragma GCC visibility pop
