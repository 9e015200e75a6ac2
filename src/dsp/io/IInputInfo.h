#pragma once

#include "dsp/descriptions/IConstObjectInfo.h"

namespace Morvo::Audio::DSP
{

// Description of one input channel; it only types the channel lists.
class IInputInfo : public virtual DataModel::IConstObjectInfo
{
};

} // namespace Morvo::Audio::DSP
