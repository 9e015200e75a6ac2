#pragma once

#include "dsp/descriptions/IConstParamInfo.h"
#include "dsp/descriptions/IObjectInfo.h"

namespace Morvo::DataModel::Objects
{

// Writable parameter description. Numeric setters notify only on a change
// (a NaN always counts as one); text and object setters always; Copy once.
class IParamInfo : public virtual IConstParamInfo, public virtual IObjectInfo
{
public:
    virtual void SetType(int type) = 0;
    virtual void SetUnit(const char* unit) = 0;
    virtual void SetMin(double min) = 0;
    virtual void SetDefault(double value) = 0;
    virtual void SetMax(double max) = 0;
    // With `owned` the description deletes the converter when it is replaced
    // or at tear-down.
    virtual void SetValueToText(IParamValueToText* valueToText, bool owned) = 0;
    virtual void Copy(const IConstParamInfo& source) = 0;
};

} // namespace Morvo::DataModel::Objects
