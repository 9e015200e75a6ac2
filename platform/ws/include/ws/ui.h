#pragma once

#include "ws/types.h"

#include <cstdint>
#include <string>
#include <vector>

// Menus and keyboard accelerators. Menus are state only: choosing from a
// pop-up goes through the Responder (responder.h), a window menu only
// reserves its bar in the frame.

// Exported from libvandrel-ws.so, which host and plug-in share.
#pragma GCC visibility push(default)

namespace ws
{

// What ItemInfo fields a call reads or fills.
namespace miim
{
constexpr uint32_t state = 0x0001;
constexpr uint32_t id = 0x0002;
constexpr uint32_t submenu = 0x0004;
constexpr uint32_t data = 0x0020;
constexpr uint32_t string = 0x0040;
constexpr uint32_t type = 0x0100;
} // namespace miim

// Item types.
namespace mft
{
constexpr uint32_t string = 0x0000;
constexpr uint32_t separator = 0x0800;
} // namespace mft

// Item states; also the `how` of enable_menu_item with mf::by_position.
namespace mfs
{
constexpr uint32_t enabled = 0x0000;
constexpr uint32_t grayed = 0x0001;
constexpr uint32_t disabled = 0x0002;
constexpr uint32_t checked = 0x0008;
constexpr uint32_t default_item = 0x1000;
} // namespace mfs

namespace mf
{
constexpr uint32_t by_command = 0x0000;
constexpr uint32_t by_position = 0x0400;
} // namespace mf

// Accelerator flags.
namespace fv
{
constexpr uint8_t virtual_key = 0x01;
constexpr uint8_t shift = 0x04;
constexpr uint8_t control = 0x08;
constexpr uint8_t alt = 0x10;
} // namespace fv

struct ItemInfo
{
    uint32_t mask = 0;
    uint32_t type = mft::string;
    uint32_t state = mfs::enabled;
    uint32_t id = 0;
    MenuId submenu = nullptr;
    uintptr_t data = 0;
    std::string text;
};

MenuId create_menu(bool popup);
// Also destroys the submenus still attached.
bool destroy_menu(MenuId menu);
bool is_menu(MenuId menu);
// Choices post menu_command (position, holding menu) instead of command(id).
bool set_notify_by_position(MenuId menu, bool on);
// pos -1 or past the end appends.
bool insert_item(MenuId menu, int pos, const ItemInfo& info);
// Fills the fields the mask of `info` names.
bool item(MenuId menu, int pos, ItemInfo& info);
bool set_item(MenuId menu, int pos, const ItemInfo& info);
// Detaches without destroying a submenu.
bool remove_item(MenuId menu, int pos);
// -1 for an invalid menu.
int item_count(MenuId menu);
// The previous state (mfs::grayed | mfs::disabled bits), -1 when no item
// matches. `how`: mf::by_position or mf::by_command, plus the new state bits.
int enable_menu_item(MenuId menu, uint32_t id_or_pos, uint32_t how);

// Asks the responder for a choice. A chosen enabled item posts
// menu_command(position, holding menu) when the root notifies by position,
// else command(id) to the owner; answers whether one was chosen.
bool track_popup(MenuId menu, uint32_t flags, Point screen, WindowId owner);

// A window menu adds the 20-pixel menu bar to the top-level frame.
bool set_window_menu(WindowId window, MenuId menu);
MenuId window_menu(WindowId window);
// Made on first use, with a "&Close" item of id sc::close.
MenuId system_menu(WindowId window);

struct Accel
{
    uint8_t flags = 0; // fv::*
    uint16_t key = 0;  // virtual key with fv::virtual_key, else a character
    uint16_t cmd = 0;
};

AccelId create_accel(const std::vector<Accel>& entries);
bool destroy_accel(AccelId table);
// A key_down (or character, for entries without fv::virtual_key) whose key
// and exact modifiers match sends command(cmd | 1 << 16, 0) to the window.
bool translate_accel(WindowId window, AccelId table, const Message& message);

} // namespace ws

#pragma GCC visibility pop
