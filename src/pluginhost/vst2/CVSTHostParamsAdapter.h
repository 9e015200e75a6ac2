#pragma once

#include "core/containers/IVector.h"
#include "core/containers/TNCDynamicVector.h"
#include "pluginhost/vst2/CVSTHostParamAdapter.h"

namespace Morvo::Audio::VSTHost
{

// The parameters of a hosted VST 2 plug-in: exactly as many capture objects
// as the plug-in's numParams when built, element i bound to parameter i
// before the collection is handed to anyone. The count never changes.
class CVSTHostParamsAdapter : public virtual Containers::IVector<DataModel::ICaptureParam>
{
public:
    // A null effect gives an empty collection.
    CVSTHostParamsAdapter(Abi::AEffect* effect, Abi::audioMasterCallback host);
    CVSTHostParamsAdapter(const CVSTHostParamsAdapter&) = delete;
    CVSTHostParamsAdapter& operator=(const CVSTHostParamsAdapter&) = delete;

    int GetCount() const override { return m_params.GetCount(); }
    const DataModel::ICaptureParam& Get(int index) const override { return m_params[index]; }
    DataModel::ICaptureParam& Get(int index) override { return m_params[index]; }
    CVSTHostParamAdapter& GetParam(int index) { return m_params[index]; }

    // The plug-in's reports as the host callback receives them, from any
    // thread; an index outside the collection is ignored.
    void OnAutomate(int index);
    void OnBeginEdit(int index);
    void OnEndEdit(int index);
    // SetPluginValue of parameter `index`; other indices are ignored.
    void SetPluginValue(int index, double value);

private:
    bool Contains(int index) const { return index >= 0 && index < m_params.GetCount(); }

    Core::TNCDynamicVector<CVSTHostParamAdapter> m_params;
};

} // namespace Morvo::Audio::VSTHost
