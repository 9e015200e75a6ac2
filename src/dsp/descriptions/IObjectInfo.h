#pragma once

#include "dsp/descriptions/IConstObjectInfo.h"

namespace Morvo::DataModel
{

// Writable named description. Both setters notify, even for the same text.
class IObjectInfo : public virtual IConstObjectInfo
{
public:
    virtual void SetName(const char* name) = 0;
    virtual void SetComment(const char* comment) = 0;
};

} // namespace Morvo::DataModel
