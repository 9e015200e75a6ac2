#pragma once

#include "dsp/descriptions/IConstObjectInfo.h"

namespace Morvo::DataModel::Objects
{

class IDynamicPropertyValue;

// Description of a custom property: an arbitrary serialisable value.
class IConstCustomPropertyInfo : public virtual IConstObjectInfo
{
public:
    virtual const IDynamicPropertyValue& GetDefaultValue() const = 0;
    // Null when there is none.
    virtual const IDynamicPropertyValue* GetAuxiliaryValue() const = 0;
};

} // namespace Morvo::DataModel::Objects
