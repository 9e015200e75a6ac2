#pragma once

#include "dsp/descriptions/IConstObjectInfo.h"

namespace Morvo::Math
{
class IBinaryFunction;
}

namespace Morvo::DataModel::Objects
{

class IConstParamInfo;

// Description of a surface, a function of two variables: three axes (z the
// value) and its default function. Texts may be null.
class IConstSurfaceInfo : public virtual IConstObjectInfo
{
public:
    virtual const IConstParamInfo& GetXParamInfo() const = 0;
    virtual const IConstParamInfo& GetYParamInfo() const = 0;
    virtual const IConstParamInfo& GetZParamInfo() const = 0;
    // Valid until the next axis change or Copy.
    virtual const Math::IBinaryFunction& GetDefaultFunction() const = 0;
};

} // namespace Morvo::DataModel::Objects
