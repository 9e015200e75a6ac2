#pragma once

#include "core/containers/IVector.h"
#include "core/containers/TDynamicCollection.h"
#include "core/containers/TNCDynamicVector.h"
#include "hosts/rtas/CRTASParamAdapter.h"

namespace Morvo::Audio::Plugin
{
class IMIDICCSetting;
}

namespace MorvoExt::RTASPlugin
{

using ParamDescriptions = Morvo::Containers::IConstVector<Morvo::DataModel::Objects::IConstParamInfo>;
using ControlSettings = Morvo::Containers::IConstVector<Morvo::Audio::Plugin::IMIDICCSetting>;

// Gives the adapters one per description: description i, control setting i
// (none beyond the settings' count) and control number firstControl + i.
// Rebuilds every adapter.
template <class TCollection>
void FillRTASParamAdapters(TCollection& adapters, const ParamDescriptions& descriptions,
                           RTASKit::CEffectProcess* process, const ControlSettings* settings, int32_t firstControl)
{
    adapters.SetCount(descriptions.GetCount());
    for (int i = 0; i < descriptions.GetCount(); ++i) {
        const Morvo::Audio::Plugin::IMIDICCSetting* setting =
            settings && i < settings->GetCount() ? &settings->Get(i) : nullptr;
        adapters.GetItem(i).Fill(descriptions.Get(i), setting, process, firstControl + i);
    }
}

// The adapters of the input parameters, offered as read-write parameters.
class CRTASParamsAdapter
    : public Morvo::CoreUtilities::TDynamicCollection<
          CRTASParamAdapter, Morvo::DataModel::ICaptureParam, Morvo::Containers::IVector<Morvo::DataModel::ICaptureParam>,
          Morvo::Core::TNCDynamicVector<CRTASParamAdapter>>
{
};

// The adapters of the output parameters, offered as read-only parameters.
class CConstRTASParamsAdapter
    : public Morvo::CoreUtilities::TDynamicCollection<
          CRTASParamAdapter, Morvo::DataModel::IConstCaptureParam,
          Morvo::Containers::IVector<Morvo::DataModel::IConstCaptureParam>,
          Morvo::Core::TNCDynamicVector<CRTASParamAdapter>>
{
};

} // namespace MorvoExt::RTASPlugin
