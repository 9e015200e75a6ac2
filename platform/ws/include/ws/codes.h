#pragma once

#include <cstdint>

// Message, style and flag codes. Codes that the framework's own protocols
// fix keep their values; the others are this layer's choice and stay below
// user_base, so the reflected codes (reflect_base + code) never collide.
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
constexpr uint32_t notify = 0x004E;
constexpr uint32_t command = 0x0111;
constexpr uint32_t menu_command = 0x0126;
constexpr uint32_t user_base = 0x0400;
constexpr uint32_t reflect_base = 0xAE00;
constexpr uint32_t app_base = 0x8000;
} // namespace msg

namespace styles
{
constexpr uint32_t child = 0x40000000;
constexpr uint32_t visible = 0x10000000;
constexpr uint32_t disabled = 0x08000000;
constexpr uint32_t clip_siblings = 0x04000000;
constexpr uint32_t clip_children = 0x02000000;
} // namespace styles

// Answer to the create message that aborts the creation.
constexpr intptr_t create_abort = -1;

} // namespace ws
