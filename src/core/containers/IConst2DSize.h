#pragma once

#include "core/containers/C2DGeometry.h"

namespace Morvo::Core
{

class IEventProvider;

// Read side of anything with a 2D size: widgets, windows, 2D graphics and
// layout cells. The event fires after the size changed; it is owned by the
// object and lives as long as it.
class IConst2DSize
{
public:
    virtual C2DSize GetSize() const = 0;
    virtual IEventProvider* GetSizeChangedEvent() const = 0;
    virtual ~IConst2DSize() = default;
};

} // namespace Morvo::Core
