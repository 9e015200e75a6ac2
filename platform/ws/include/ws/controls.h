#pragma once

#include "ws/types.h"

#include <cstdint>
#include <string>

// Requests of the built-in controls beyond codes.h. The controls are window
// classes that exist without registration: "Static", "Button" and "Edit".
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
