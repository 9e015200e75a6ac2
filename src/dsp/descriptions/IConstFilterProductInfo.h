#pragma once

#include "dsp/descriptions/IConstProductInfo.h"

namespace Morvo::Audio::DSP
{

// A filter's product record with its category code (13 unclassified).
class IConstFilterProductInfo : public virtual DataModel::IConstObjectInfo,
                                public virtual DataModel::Objects::IConstProductInfo
{
public:
    virtual int GetCategory() const = 0;
};

} // namespace Morvo::Audio::DSP
