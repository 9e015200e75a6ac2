/*
 * Translates virtual keys to key kinds and modifiers to virtual keys, and reads whether a modifier
 * is held. IsModifierKeyDown combines the parts: it maps the modifier, picks the queue-based or
 * the asynchronous read, then tests the state bits. The only shared state is the Alt switch, which
 * is atomic, so threads may set and read it without a lock.
 */
#include "gui/events/KeyState.h"

#include "ws/codes.h"
#include "ws/input.h"

#include <atomic>

namespace Morvo::GUI
{

namespace
{

std::atomic<bool> g_altAsync{false};

} // namespace

EKeyKind GetKeyKind(uintptr_t virtualKey)
{
    switch (virtualKey)
    {
    case ws::key::enter:
        return EKeyKind::Return;
    case ws::key::space:
        return EKeyKind::Space;
    case ws::key::tab:
        return EKeyKind::Tab;
    case ws::key::escape:
        return EKeyKind::Escape;
    case ws::key::shift:
        return EKeyKind::Shift;
    case ws::key::menu:
        return EKeyKind::Alt;
    case ws::key::up:
        return EKeyKind::Up;
    case ws::key::down:
        return EKeyKind::Down;
    case ws::key::left:
        return EKeyKind::Left;
    case ws::key::right:
        return EKeyKind::Right;
    case ws::key::page_up:
        return EKeyKind::PageUp;
    case ws::key::page_down:
        return EKeyKind::PageDown;
    case ws::key::del:
        return EKeyKind::Delete;
    case ws::key::back:
        return EKeyKind::Backspace;
    default:
        return EKeyKind::Other;
    }
}

uint8_t GetModifierVirtualKey(EModifierKey key)
{
    switch (key)
    {
    case EModifierKey::Alt:
        return ws::key::menu;
    case EModifierKey::Shift:
        return ws::key::shift;
    case EModifierKey::Control:
        return ws::key::control;
    }
    return 0;
}

void SetAltKeyAsyncState(bool on)
{
    g_altAsync = on;
}

bool IsAltKeyAsyncState()
{
    return g_altAsync;
}

bool IsModifierKeyDown(EModifierKey key)
{
    const uint8_t vk = GetModifierVirtualKey(key);
    // 0 stands for no key, so an unknown modifier counts as not held and no key state is read.
    if (vk == 0)
        return false;
    // The switch affects Alt alone; Shift and Control are read through key_state whatever its
    // value.
    const int16_t state =
        key == EModifierKey::Alt && IsAltKeyAsyncState() ? ws::async_key_state(vk) : ws::key_state(vk);
    // The mask drops the low bit, which can be set while the key is up: 0x0001 answers false,
    // 0xFF81 and 0x8000 true.
    return (uint16_t(state) & 0xFF80) != 0;
}

} // namespace Morvo::GUI
