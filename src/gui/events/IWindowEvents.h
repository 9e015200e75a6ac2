#pragma once

#include "core/containers/C2DGeometry.h"
#include "core/events/IEvent.h"
#include "core/events/IMouseEvent.h"

namespace Morvo::GUI
{

// The typed views of window notifications other than keys.

class ISizeEvent : public virtual IEvent
{
public:
    virtual Core::C2DSize GetSize() const = 0;
};

class IEnableEvent : public virtual IEvent
{
public:
    virtual bool IsEnabled() const = 0;
};

class IWindowCreateEvent : public virtual IEvent
{
public:
    // The rectangle the window is being created with.
    virtual Core::C2DRectangle GetCreateRect() const = 0;
};

class IMouseWheelEvent : public virtual IEvent
{
public:
    // Whole notches, positive away from the user.
    virtual int GetWheelSteps() const = 0;
    virtual bool IsModifierDown(EModifierKey key) const = 0;
};

} // namespace Morvo::GUI
