#pragma once

#include "datamodel/binding/IConstActionInfo.h"
#include "dsp/descriptions/IObjectInfo.h"

namespace Morvo::DataModel
{

// The writable action description. Setting the icon announces nothing.
class IActionInfo : public virtual IConstActionInfo, public virtual IObjectInfo
{
public:
    // An owned previous icon is deleted unless it is `icon` itself.
    virtual void SetIcon(const Graphics::I2DGraphics* icon, bool owned) = 0;
};

} // namespace Morvo::DataModel
