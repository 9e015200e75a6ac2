#pragma once

#include "core/events/IMouseEvent.h"
#include "gui/events/IKeyEvent.h"

#include <cstdint>

namespace Morvo::GUI
{

EKeyKind GetKeyKind(uintptr_t virtualKey);
// 0 for a value outside EModifierKey.
uint8_t GetModifierVirtualKey(EModifierKey key);

// Process-wide, false at start: a host whose windows do not see the Alt key
// through their queue turns it on, and Alt is then read asynchronously.
void SetAltKeyAsyncState(bool on);
bool IsAltKeyAsyncState();

// The rule every typed event answers IsModifierDown with.
bool IsModifierKeyDown(EModifierKey key);

} // namespace Morvo::GUI
