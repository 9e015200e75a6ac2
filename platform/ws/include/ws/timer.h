#pragma once

#include "ws/types.h"

#include <cstdint>

// The clock and window timers. Headless, the clock is virtual: it stands
// still until a test moves it.

// Exported from libvandrel-ws.so, which host and plug-in share.
#pragma GCC visibility push(default)

namespace ws
{

namespace clock
{
uint64_t now_ms();
} // namespace clock

// Owner thread. A timer yields at most one timer message (p1 = id) when it
// is due, retrieved after paint; its next due time is then now + period,
// missed periods are not queued. Setting the same (window, id) again
// replaces the period and due time. A period below 10 ms runs at 10 ms.
// Timers due together fire in the order they were set. A window's timers
// go with it.
bool set_timer(WindowId window, uintptr_t id, uint32_t period_ms);
bool kill_timer(WindowId window, uintptr_t id);

// The shortest period a timer runs at.
inline constexpr uint32_t min_timer_period_ms = 10;

} // namespace ws

#pragma GCC visibility pop
