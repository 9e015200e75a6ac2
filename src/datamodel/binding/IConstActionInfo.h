#pragma once

#include "dsp/descriptions/IConstObjectInfo.h"

namespace Morvo::Graphics
{
class I2DGraphics;
}

namespace Morvo::DataModel
{

// What a menu or button shows of an action: name, comment, change event and
// an optional icon.
class IConstActionInfo : public virtual IConstObjectInfo
{
public:
    // Null when the action has no icon.
    virtual const Graphics::I2DGraphics* GetIcon() const = 0;
};

} // namespace Morvo::DataModel
