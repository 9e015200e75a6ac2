#pragma once

#include "core/containers/C2DGeometry.h"

namespace Morvo::Core
{

// Write side of a 2D size. What the object makes of the size is its own
// affair: a layout cell treats it as a proposal bounded by its limits.
class I2DSize
{
public:
    virtual void SetSize(const C2DSize& size) = 0;
    virtual ~I2DSize() = default;
};

} // namespace Morvo::Core
