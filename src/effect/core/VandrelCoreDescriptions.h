#pragma once

#include "core/containers/TCollection.h"
#include "dsp/descriptions/CCurveInfo.h"
#include "dsp/descriptions/CParamInfo.h"
#include "dsp/io/CProcessInfo.h"

namespace PluginsFilters::VandrelCoreDescriptions
{

using ParamsList = Morvo::CoreUtilities::TCollection<Morvo::DataModel::Objects::CParamInfo,
                                                     Morvo::DataModel::Objects::IConstParamInfo>;
using CurvesList = Morvo::CoreUtilities::TCollection<Morvo::DataModel::Objects::CCurveInfo,
                                                     Morvo::DataModel::Objects::IConstCurveInfo>;

// Built once per process, copied into every core.
const ParamsList& Params();
// "Dyn Level" and "Dist Level".
const ParamsList& PrivateOutputs();
const CurvesList& Curves();
// Main bus and "Side Chain" of `channels` each, and for more than one
// channel the configurations for 1..channels.
Morvo::Audio::DSP::CProcessInfo BuildProcessInfo(int channels);

} // namespace PluginsFilters::VandrelCoreDescriptions
