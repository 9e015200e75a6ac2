#pragma once

#include "dsp/descriptions/CObjectInfo.h"
#include "dsp/io/IInputInfo.h"

namespace Morvo::Audio::DSP
{

// An input channel's description, "In" unless named.
class CInputInfo : public DataModel::CObjectInfo, public virtual IInputInfo
{
public:
    explicit CInputInfo(const char* name = "In") : DataModel::CObjectInfo(name) {}
};

} // namespace Morvo::Audio::DSP
