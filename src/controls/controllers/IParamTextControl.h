#pragma once

#include "datamodel/CaptureInterfaces.h"

namespace Morvo::DataModel::Controls
{

// A parameter text viewer whose text, when set, is read back into the
// parameter.
class IParamTextControl
{
public:
    // The bound parameter, never null.
    virtual ICaptureParam* GetWritableParam() const = 0;
    virtual ~IParamTextControl() = default;
};

} // namespace Morvo::DataModel::Controls
