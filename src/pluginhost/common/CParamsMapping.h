#pragma once

#include "core/containers/Array.h"
#include "datamodel/CaptureInterfaces.h"
#include "plugin/hosted/IAudioProcessor.h"

#include <memory>
#include <vector>

namespace Morvo::System
{
class IThreadInvoker;
}

namespace Morvo::Audio::PluginHost
{

class CMappedParameter;
class CParamLearner;
class CParamsMappingTable;
class IParamsMapper;

// The live side of one hosted plug-in's parameter mapping: the skin
// controls it may drive (control i: a parameter, a name string and an
// "enabled" parameter, each null when unbound), the links built from the
// shared mapping table, and the learners of learn mode. Runs on the model
// thread; the links and learners are released there.
class CParamsMapping
{
public:
    using HostedParams = Plugin::IAudioProcessor::ConstParams;

    CParamsMapping() = default;
    CParamsMapping(const CParamsMapping&) = delete;
    CParamsMapping& operator=(const CParamsMapping&) = delete;
    ~CParamsMapping();

    // The plug-in's number in the shared table, -1 for none.
    void SetPluginIndex(int index) { m_pluginIndex = index; }
    int GetPluginIndex() const { return m_pluginIndex; }
    // Where links and learners react; borrowed, null reacts at once.
    void SetInvoker(System::IThreadInvoker* invoker) { m_invoker = invoker; }

    Core::Array<DataModel::ICaptureParam*>& GetControls() { return m_controls; }
    Core::Array<DataModel::ICaptureString*>& GetNames() { return m_names; }
    Core::Array<DataModel::ICaptureParam*>& GetEnabled() { return m_enabled; }
    // Forgets the controls (after Clear).
    void ForgetControls();

    // Maps hosted parameter `param` in `table`: -1 clears this plug-in's
    // entries; a mapped parameter is unmapped; else the first entry that is
    // empty and not this plug-in's, or a new one while the table is shorter
    // than the control list. False when no control is free. A new mapping
    // brings its control to the hosted parameter's position and reports it
    // in `message`; `hosted` is null without a loaded plug-in.
    bool AssignInTable(CParamsMappingTable& table, int param, const HostedParams* hosted,
                       DataModel::ICaptureString* message) const;

    // Drops the links, then links every entry of this plug-in whose
    // parameter and control exist. Nothing is linked without a table or a
    // plug-in; `mappingBound` says whether the skin has a mapping property.
    void Apply(const CParamsMappingTable* table, bool mappingBound, const HostedParams* hosted);
    // Arms the learners, drops the links and, when the skin has a mapping
    // property, gives controls without an entry their default name and 0.
    void Clear(const CParamsMappingTable* table, bool mappingBound);

    // One learner per hosted parameter, armed for the unmapped ones; nothing
    // while learners exist.
    void StartLearning(const CParamsMappingTable* table, const HostedParams& hosted, IParamsMapper& owner);
    void StopLearning();
    bool IsLearning() const { return !m_learners.empty(); }
    int GetLinkCount() const { return static_cast<int>(m_links.size()); }

private:
    CParamLearner* FindLearner(int param) const;

    int m_pluginIndex = -1;
    System::IThreadInvoker* m_invoker = nullptr;
    Core::Array<DataModel::ICaptureParam*> m_controls;
    Core::Array<DataModel::ICaptureString*> m_names;
    Core::Array<DataModel::ICaptureParam*> m_enabled;
    std::vector<std::shared_ptr<CMappedParameter>> m_links;
    std::vector<std::shared_ptr<CParamLearner>> m_learners;
};

} // namespace Morvo::Audio::PluginHost
