#pragma once

#include "audio/dsp/descriptions/CObjectInfo.h"
#include "audio/dsp/io/IInputInfo.h"

namespace Morvo::Audio::DSP
{

// An input channel's description, "In" unless named.
class CInputInfo : public DataModel::CObjectInfo, public virtual IInputInfo
{
public:
    explicit CInputInfo(const char* name = "In") : DataModel::CObjectInfo(name) {}
};

// An output channel's description, "Out" unless named.
class COutputInfo : public DataModel::CObjectInfo, public virtual IOutputInfo
{
public:
    explicit COutputInfo(const char* name = "Out") : DataModel::CObjectInfo(name) {}
};

} // namespace Morvo::Audio::DSP
