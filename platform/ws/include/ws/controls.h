#pragma once

#include <cstdint>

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

} // namespace ws
