#pragma once

#include "dsp/descriptions/IConstObjectInfo.h"

namespace Morvo::Math
{
class IFunction;
}

namespace Morvo::DataModel::Objects
{

class IConstParamInfo;

// Description of a curve, a function of one variable: its two axes and its
// default function. Texts may be null.
class IConstCurveInfo : public virtual IConstObjectInfo
{
public:
    virtual const IConstParamInfo& GetXParamInfo() const = 0;
    // The function's value axis.
    virtual const IConstParamInfo& GetYParamInfo() const = 0;
    // Valid until the next axis change or Copy.
    virtual const Math::IFunction& GetDefaultFunction() const = 0;
};

} // namespace Morvo::DataModel::Objects
