#pragma once

#include "dsp/descriptions/IConstObjectInfo.h"

namespace Morvo::DataModel::Objects
{

// Description of a text value published by a filter.
class IConstStringInfo : public virtual IConstObjectInfo
{
public:
    // The initial text ("" when empty).
    virtual const char* GetDefault() const = 0;
};

} // namespace Morvo::DataModel::Objects
