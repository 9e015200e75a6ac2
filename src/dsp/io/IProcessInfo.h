#pragma once

#include "dsp/io/IIOConfiguration.h"

namespace Morvo::Audio::DSP
{

// What a filter publishes about its processing layout: its own (default)
// configuration and a list of further supported ones.
class IProcessInfo : public virtual IIOConfiguration
{
public:
    virtual const Containers::IConstVector<IIOConfiguration>& GetIOConfigurations() const = 0;
    // Index into the list to use by default; -1 for the own configuration.
    virtual int GetDefaultIOConfigurationIndex() const = 0;
};

} // namespace Morvo::Audio::DSP
