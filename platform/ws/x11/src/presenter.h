#pragma once

// Internals of the X11 presenter, shared by its files.

#include "ws/types.h"

#include <X11/Xlib.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace ws::x11::detail
{

// The window system's key code of an X key symbol, if it maps one.
std::optional<uint8_t> key_of(unsigned long keysym);

// The connection and the thread it serves; set once by install().
struct Connection
{
    Display* display = nullptr;
    ThreadId thread = 0;
    Atom wm_protocols = 0;
    Atom wm_delete = 0;
    Atom opacity = 0;
    Atom net_wm_name = 0;
    Atom utf8 = 0;
};

// Null before install().
const Connection* connection();

// Runs the popup menu for real (the installing thread): positions from the
// root to the chosen item, empty when dismissed.
std::vector<int> run_popup_menu(MenuId menu, Point at);

} // namespace ws::x11::detail
