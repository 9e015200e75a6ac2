#pragma once

#include "core/containers/IVector.h"
#include "dsp/io/IBusInfo.h"
#include "dsp/io/IInputInfo.h"
#include "dsp/io/IOutputInfo.h"

namespace Morvo::Audio::DSP
{

// One channel layout: the channels of each side (their count is the side's
// channel count) and the buses grouping them. Bus 0 is a side's main bus; a
// second input bus is a side-chain input.
class IIOConfiguration : public virtual DataModel::IConstObjectInfo
{
public:
    virtual const Containers::IConstVector<IInputInfo>& GetInputs() const = 0;
    virtual const Containers::IConstVector<IOutputInfo>& GetOutputs() const = 0;
    virtual const Containers::IConstVector<IBusInfo>& GetInputBuses() const = 0;
    virtual const Containers::IConstVector<IBusInfo>& GetOutputBuses() const = 0;
};

} // namespace Morvo::Audio::DSP
