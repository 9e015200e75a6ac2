#pragma once

#include "dsp/descriptions/CObjectInfo.h"
#include "dsp/io/IOutputInfo.h"

namespace Morvo::Audio::DSP
{

// An output channel's description, "Out" unless named.
class COutputInfo : public DataModel::CObjectInfo, public virtual IOutputInfo
{
public:
    explicit COutputInfo(const char* name = "Out") : DataModel::CObjectInfo(name) {}
};

} // namespace Morvo::Audio::DSP
