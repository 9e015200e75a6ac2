#pragma once

#include "core/containers/C2DGeometry.h"
#include "core/events/IEvent.h"

namespace Morvo::GUI
{

// An event that happened at a point.
class IPositionEvent : public virtual IEvent
{
public:
    // In the coordinates of the receiver (origin at its top-left corner,
    // y growing downwards).
    virtual Core::C2DPoint GetPosition() const = 0;
};

} // namespace Morvo::GUI
