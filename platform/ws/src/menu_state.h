#pragma once

#include "ws/types.h"

// Internals of menus shared with the default procedure and test sessions.

// Exported as well: the test driver (ws_test) reaches these internals.
#pragma GCC visibility push(default)

namespace ws::detail
{

// False while the window's system-menu close item is greyed or disabled,
// or its class has cs::no_close.
bool close_allowed(WindowId window);
// Forgets every menu and accelerator table (test sessions).
void reset_menus();

} // namespace ws::detail

#pragma GCC visibility pop
