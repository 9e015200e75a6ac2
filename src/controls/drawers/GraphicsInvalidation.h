#pragma once

#include "core/containers/I2DGraphics.h"
#include "core/events/TIArgEventProvider.h"

#include <cassert>

namespace Morvo::Graphics
{

// The firing face of a graphics object's own invalidate event. The base
// class only fires its whole area; a drawer that repaints part of itself,
// or relays the rectangles of a drawer it owns, fires through this.
inline Core::TIArgNotify<const Core::C2DRectangle&>& InvalidateNotifierOf(const I2DGraphics& graphics)
{
    auto* notifier =
        dynamic_cast<Core::TIArgNotify<const Core::C2DRectangle&>*>(graphics.GetInvalidateEvent());
    assert(notifier && "an invalidate event that cannot fire");
    return *notifier;
}

} // namespace Morvo::Graphics
