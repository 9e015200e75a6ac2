#pragma once

#include "dsp/descriptions/IConstObjectInfo.h"

namespace Morvo::Audio::DSP
{

// A named group of consecutive channels on one side of a configuration.
class IBusInfo : public virtual DataModel::IConstObjectInfo
{
public:
    // Index of the bus's first channel among the channels of its side.
    virtual int GetFirstChannelIndex() const = 0;
    virtual int GetChannelsCount() const = 0;
};

} // namespace Morvo::Audio::DSP
