#pragma once

#include "ws/types.h"

// Window scroll bars inside the default procedure (scroll_bar.cpp).

// Exported as well: the test driver (ws_test) reaches these internals.
#pragma GCC visibility push(default)

namespace ws::detail
{

// ht::v_scroll or ht::h_scroll over a bar, else ht::nowhere.
intptr_t scroll_hit(WindowId window, Point screen);
// A press on a bar: line, page or the start of a thumb drag. False when
// `hit` is no bar.
bool scroll_press(WindowId window, intptr_t hit, Point screen);
// The repeat timer of a held arrow or page area: repeats the request while
// the pointer stays on it. False for other timers.
bool scroll_repeat(WindowId window, uintptr_t id);
// Captured moves and the release of a thumb drag or a held area; false
// when none runs.
bool scroll_drag(WindowId window, uint32_t code, intptr_t p2);
// The calling thread's bars and drag (test sessions).
void reset_scroll_bars();

} // namespace ws::detail

#pragma GCC visibility pop
