#pragma once

#include "datamodel/CaptureInterfaces.h"

namespace Morvo::DataModel::Controls
{

// A controller that shows one parameter as text.
class IParamTextViewer
{
public:
    // The bound parameter, never null.
    virtual IConstCaptureParam* GetParam() const = 0;
    virtual ~IParamTextViewer() = default;
};

} // namespace Morvo::DataModel::Controls
