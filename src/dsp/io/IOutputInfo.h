#pragma once

#include "dsp/descriptions/IConstObjectInfo.h"

namespace Morvo::Audio::DSP
{

// Description of one output channel.
class IOutputInfo : public virtual DataModel::IConstObjectInfo
{
};

} // namespace Morvo::Audio::DSP
