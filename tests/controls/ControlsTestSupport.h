#pragma once

#include "datamodel/DataModelTestSupport.h"
#include "datamodel/objects/CCaptureParam.h"

namespace ControlsTests
{

using DataModelTests::EventLog;
using Events = std::vector<std::string>;

// Gives a parameter its description before a controller is built on it;
// the value ends at `value` (clamped by the parameter).
inline void Describe(Morvo::DataModel::Objects::CCaptureParam& param, int type,
                     double min, double max, double value = 0.0,
                     double defaultValue = 0.0)
{
    Morvo::DataModel::Objects::CParamInfo& info = param.GetParamInfo();
    info.SetType(type);
    info.SetMin(min);
    info.SetMax(max);
    info.SetDefault(defaultValue);
    param.SetValue(value);
}

} // namespace ControlsTests
