#pragma once

#include "core/containers/IVector.h"
#include "datamodel/CaptureInterfaces.h"
#include "pluginhost/vst3/TVST3Ptr.h"
#include "pluginhost/vst3/abi/IEditController.h"

#include <atomic>
#include <map>
#include <memory>
#include <vector>

namespace Morvo::Audio::VST3Host
{

class CVST3HostParamAdapter;

// A hosted plug-in's parameters as capture objects, built once over its
// edit controller: one item per index up to the highest automatable
// parameter (none automatable: no items). Every parameter, automatable or
// not, has a slot in the normalised values array that the audio side reads
// and the plug-in's own edits update. A plug-in that changes its parameter
// list later is not followed.
class CVST3HostParamsAdapter : public Containers::IVector<DataModel::ICaptureParam>
{
public:
    static constexpr ABI::ParamID kNoParamId = 0xFFFFFFFFu;

    // A null controller gives an empty collection.
    explicit CVST3HostParamsAdapter(ABI::IEditController* controller);
    CVST3HostParamsAdapter(const CVST3HostParamsAdapter&) = delete;
    CVST3HostParamsAdapter& operator=(const CVST3HostParamsAdapter&) = delete;
    ~CVST3HostParamsAdapter() override;

    int GetCount() const override { return static_cast<int>(m_adapters.size()); }
    const DataModel::ICaptureParam& Get(int index) const override;
    DataModel::ICaptureParam& Get(int index) override;
    CVST3HostParamAdapter& GetAdapter(int index) { return *m_adapters[static_cast<size_t>(index)]; }

    // The controller's parameter count when the collection was built.
    int GetParamCount() const { return m_paramCount; }
    // kNoParamId for an index whose information could not be read or that
    // lies outside the parameters.
    ABI::ParamID GetParamId(int index) const;
    // GetParamCount entries, read and written in place on any thread.
    std::atomic<double>* GetValues() { return m_values.get(); }
    // -1 when the id is not known.
    int FindIndex(ABI::ParamID id) const;
    int FindAutomatableIndex(ABI::ParamID id) const;

    // A value the plug-in changed itself (its editor, through the component
    // handler): stored, and an automatable parameter's change event fires
    // unless that parameter is setting the value right now.
    void OnPluginParamChange(ABI::ParamID id, double normalizedValue);
    // Cuts every item off the controller: afterwards they answer 0 and
    // ignore changes. Called before the plug-in's interfaces go.
    void Unbind();

private:
    std::vector<std::unique_ptr<CVST3HostParamAdapter>> m_adapters;
    std::unique_ptr<std::atomic<double>[]> m_values;
    std::vector<ABI::ParamID> m_ids;
    std::map<ABI::ParamID, int> m_automatable;
    std::map<ABI::ParamID, int> m_all;
    TVST3Ptr<ABI::IEditController> m_controller;
    int m_paramCount = 0;
};

} // namespace Morvo::Audio::VST3Host
