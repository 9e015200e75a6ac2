#pragma once

#include "core/events/IEvent.h"
#include "core/events/IMouseEvent.h"

#include <cstdint>

namespace Morvo::GUI
{

// What a key message is about. Virtual keys outside the named ones, the
// control key among them, are Other.
enum class EKeyKind : int
{
    Character = 0, // a character message
    Return = 1,
    Space = 2,
    Tab = 3,
    Escape = 4,
    Shift = 5,
    Alt = 6,
    Up = 7,
    Down = 8,
    Left = 9,
    Right = 10,
    PageUp = 11,
    PageDown = 12,
    Delete = 13,
    Backspace = 14,
    Other = 15,
};

// A key press, release or character.
class IKeyEvent : public virtual IEvent
{
public:
    virtual EKeyKind GetKey() const = 0;
    // The character of a character message; char(0xFF) for any other.
    virtual char GetCharacter() const = 0;
    // True while the modifier is held, read when asked.
    virtual bool IsModifierDown(EModifierKey key) const = 0;
    virtual int GetRepeatCount() const = 0;
};

// A registered hot key was pressed.
class IHotKeyEvent : public virtual IEvent
{
public:
    virtual int GetVirtualKey() const = 0;
    virtual int GetModifiers() const = 0;
};

} // namespace Morvo::GUI
