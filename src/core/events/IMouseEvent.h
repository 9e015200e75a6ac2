#pragma once

#include "core/events/IPositionEvent.h"

namespace Morvo::GUI
{

// Values outside the named ones are passed on as they are and answer false.
enum class EModifierKey : int
{
    Alt = 0,
    Shift = 1,
    Control = 2,
};

enum class EMouseButton : int
{
    Left = 0,
    Right = 1,
    Middle = 2,
    Extra = 3, // either of the two extra buttons
};

// A mouse notification. The queries change nothing.
class IMouseEvent : public virtual IPositionEvent, public virtual IEvent
{
public:
    // True while the modifier key is held, read when asked.
    virtual bool IsModifierDown(EModifierKey key) const = 0;
    // True when the message says the button was held.
    virtual bool IsButtonDown(EMouseButton button) const = 0;
    virtual bool IsAnyButtonDown() const = 0;
};

} // namespace Morvo::GUI
