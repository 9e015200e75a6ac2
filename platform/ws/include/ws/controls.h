#pragma once

#include "ws/types.h"

#include <cstdint>
#include <string>

// Requests of the built-in controls beyond codes.h. The controls are window
// classes that exist without registration: "Static", "Button" and "Edit".

// Exported from libvandrel-ws.so, which host and plug-in share.
#pragma GCC visibility push(default)

namespace ws
{

namespace em
{
constexpr uint32_t get_sel = 0x00B0;     // p1, p2: optional uint32_t* start and end; answers start | end << 16
constexpr uint32_t set_sel = 0x00B1;     // p1 start, p2 end (-1: the end of the text)
constexpr uint32_t replace_sel = 0x00C2; // p2: const char*
constexpr uint32_t set_password_char = 0x00CC;
constexpr uint32_t set_read_only = 0x00CF; // p1: non-zero for read-only
} // namespace em

// Tooltip ("tooltips_class32") requests; our own values.
namespace ttm
{
constexpr uint32_t add_tool = 0x0340;    // p2: const ToolInfo*
constexpr uint32_t update_text = 0x0341; // p2: const ToolInfo* (window and id name the tool)
constexpr uint32_t activate = 0x0342;    // p1: non-zero activates
constexpr uint32_t relay_event = 0x0343; // p2: const Message*
constexpr uint32_t set_delay_time = 0x0344; // p1: ttdt::*, p2: ms (0xFFFF restores the default)
constexpr uint32_t set_max_width = 0x0345;
constexpr uint32_t set_back_color = 0x0346;
constexpr uint32_t set_text_color = 0x0347;
constexpr uint32_t get_tool_count = 0x0348;
} // namespace ttm
namespace ttdt
{
constexpr uintptr_t automatic = 0; // sets all three from the initial delay
constexpr uintptr_t reshow = 1;
constexpr uintptr_t auto_pop = 2;
constexpr uintptr_t initial = 3;
} // namespace ttdt
namespace ttf
{
constexpr uint32_t id_is_window = 0x0001; // the tool is the whole window `id`
} // namespace ttf

struct ToolInfo
{
    uint32_t flags = 0;
    WindowId window = nullptr;
    uintptr_t id = 0;
    Rect rect; // client coordinates of `window`
    std::string text;
};

struct TooltipState
{
    bool valid = false;
    bool active = true;
    bool shown = false;
    Point at;           // screen position of a shown tip
    std::string text;   // of the tool shown or last hovered
    size_t tools = 0;
    uint32_t initial_ms = 500, auto_pop_ms = 5000, reshow_ms = 100;
    int max_width = -1;
    uint32_t back_color = 0, text_color = 0;
};
TooltipState tooltip_state(WindowId tooltip);

// Hit codes of the window scroll bars.
namespace ht
{
constexpr intptr_t h_scroll = 6;
constexpr intptr_t v_scroll = 7;
} // namespace ht

// Window scroll bars: 17 pixels inside the frame under styles::h_scroll and
// styles::v_scroll. Clicks send h_scroll/v_scroll with a request in p1's
// low word (the thumb position in its high word for thumb requests).
namespace sb
{
constexpr int horz = 0;
constexpr int vert = 1;
constexpr uint32_t line_up = 0;
constexpr uint32_t line_down = 1;
constexpr uint32_t page_up = 2;
constexpr uint32_t page_down = 3;
constexpr uint32_t thumb_position = 4;
constexpr uint32_t thumb_track = 5;
constexpr uint32_t end_scroll = 8;
} // namespace sb
namespace sif
{
constexpr uint32_t range = 0x01;
constexpr uint32_t page = 0x02;
constexpr uint32_t pos = 0x04;
constexpr uint32_t track_pos = 0x10;
constexpr uint32_t all = 0x17;
} // namespace sif

struct ScrollInfo
{
    uint32_t mask = sif::all;
    int min = 0;
    int max = 0;
    uint32_t page = 0;
    int pos = 0;
    int track_pos = 0;
};

// Sets the fields the mask names, then clamps: an inverted range to min,
// the page to [0, max - min + 1], the position to
// [min, max - max(page - 1, 0)]. Answers the position.
int set_scroll_info(WindowId window, int bar, const ScrollInfo& info, bool redraw);
bool scroll_info(WindowId window, int bar, ScrollInfo& out);
// Moves the children and invalidates the client area.
bool scroll_window(WindowId window, int dx, int dy);

// The record `notify` carries in p2 (p1 is the sender's id).
struct NotifyHeader
{
    WindowId sender = nullptr;
    uintptr_t id = 0;
    int32_t code = 0;
};

// Tab control ("SysTabControl32") requests; our own values.
namespace tcm
{
constexpr uint32_t get_item_count = 0x0330;
constexpr uint32_t insert_item = 0x0331; // p1: index, p2: const TabItem*; answers the index or -1
constexpr uint32_t delete_all_items = 0x0332;
constexpr uint32_t get_current = 0x0333;
constexpr uint32_t set_current = 0x0334;   // answers the previous, -1 when refused
constexpr uint32_t set_image_list = 0x0335; // p2: the list; answers the previous
constexpr uint32_t get_item_rect = 0x0336;  // p1: index, p2: Rect*
} // namespace tcm

struct TabItem
{
    std::string text;
    int image = -1;
    intptr_t param = 0;
};

} // namespace ws

#pragma GCC visibility pop
