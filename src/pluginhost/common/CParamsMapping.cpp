/*
 * Keeps the links and learners of one plug-in in step with a mapping table in which entry i
 * belongs to control i and names a plug-in and one of its parameters. AssignInTable only edits the
 * table it is given; links follow when Apply is called with it. Apply starts with Clear, which
 * drops the links and arms the learners, and then links the matching entries again. In learn mode
 * an armed learner passes its index to the owner's MapParameter when its parameter is touched.
 */
#include "pluginhost/common/CParamsMapping.h"

#include "dsp/descriptions/IConstParamInfo.h"
#include "dsp/descriptions/IConstStringInfo.h"
#include "dsp/descriptions/IParamPositionMapper.h"
#include "pluginhost/common/CMappedParameter.h"
#include "pluginhost/common/CParamLearner.h"
#include "pluginhost/common/CParamsMappingTable.h"

#include <algorithm>
#include <string>

namespace Morvo::Audio::PluginHost
{

namespace
{

// The three control arrays may differ in length, so an index past the end of one counts as an
// unbound control.
template <class T>
T* ElementOrNull(const Core::Array<T*>& array, int index)
{
    return index >= 0 && index < array.GetCount() ? array[index] : nullptr;
}

void SetParamInGesture(DataModel::ICaptureParam* param, double value)
{
    if (!param)
        return;
    param->BeginCapture();
    param->SetValue(value);
    param->EndCapture();
}

void SetStringInGesture(DataModel::ICaptureString* string, const char* text)
{
    if (!string)
        return;
    string->BeginCapture();
    string->SetValue(text);
    string->EndCapture();
}

const char* NameOf(const DataModel::IConstObjectInfo& info)
{
    const char* name = info.GetName();
    return name ? name : "";
}

} // namespace

CParamsMapping::~CParamsMapping()
{
    StopLearning();
    for (auto& link : m_links)
        ReleaseListener(std::move(link));
}

void CParamsMapping::ForgetControls()
{
    m_controls.SetCount(0);
    m_names.SetCount(0);
    m_enabled.SetCount(0);
}

bool CParamsMapping::AssignInTable(CParamsMappingTable& table, int param, const HostedParams* hosted,
                                   DataModel::ICaptureString* message) const
{
    const int plugin = m_pluginIndex;
    if (param == -1)
    {
        for (int i = 0; i < table.GetCount(); ++i)
            if (table[i].pluginPropIndex == plugin)
                table[i].Clear();
        return true;
    }
    // Clearing and searching share one pass, which runs to the end so that duplicate entries go
    // too. An entry cleared here is not taken as the free slot.
    bool cleared = false;
    int slot = -1;
    for (int i = 0; i < table.GetCount(); ++i)
    {
        CParamsMappingTable::PluginParamIndex& entry = table[i];
        if (entry.pluginPropIndex == plugin && entry.paramIndex == param)
        {
            entry.Clear();
            cleared = true;
        }
        else if (slot < 0 && entry.IsEmpty() && entry.pluginPropIndex != plugin)
            slot = i;
    }
    // Assigning the same parameter twice therefore maps it and then unmaps it.
    if (cleared)
        return true;
    if (slot < 0)
    {
        // The slot is also the control's index, so the table must not outgrow the controls. With
        // three controls and one taken entry, slot 1 is added; with three taken entries the call
        // fails.
        if (table.GetCount() >= m_controls.GetCount())
            return false;
        slot = table.GetCount();
        table.SetCount(slot + 1);
    }
    table[slot] = CParamsMappingTable::PluginParamIndex(plugin, param);

    DataModel::ICaptureParam* control = ElementOrNull(m_controls, slot);
    // The new entry stays even when this step is skipped, as it is without a loaded plug-in.
    if (control && hosted && param >= 0 && param < hosted->GetCount())
    {
        const DataModel::ICaptureParam& source = hosted->Get(param);
        const double position = source.GetInfo().GetPositionMapper().ValueToPosition(source.GetValue());
        SetParamInGesture(control, control->GetInfo().GetPositionMapper().PositionToValue(position));
        if (message)
        {
            const std::string text =
                std::string(NameOf(source.GetInfo())) + " mapped to " + NameOf(control->GetInfo());
            SetStringInGesture(message, text.c_str());
        }
    }
    return true;
}

CParamLearner* CParamsMapping::FindLearner(int param) const
{
    for (const auto& learner : m_learners)
        if (learner->GetIndex() == param)
            return learner.get();
    return nullptr;
}

void CParamsMapping::Apply(const CParamsMappingTable* table, bool mappingBound, const HostedParams* hosted)
{
    Clear(table, mappingBound);
    if (!table || !hosted || m_pluginIndex == -1)
        return;
    const int paramCount = hosted->GetCount();
    // Entries beyond the last control are ignored: five entries and three controls give three
    // passes.
    const int count = std::min(table->GetCount(), m_controls.GetCount());
    for (int i = 0; i < count; ++i)
    {
        const CParamsMappingTable::PluginParamIndex& entry = (*table)[i];
        const int param = entry.paramIndex;
        DataModel::ICaptureParam* control = m_controls[i];
        if (entry.pluginPropIndex != m_pluginIndex || param < 0 || param >= paramCount || !control)
            continue;
        const DataModel::ICaptureParam& source = hosted->Get(param);
        // Creating the link copies no value; the control follows from the next change on.
        m_links.push_back(CParameterListener::Create<CMappedParameter>(m_invoker, &source, control));
        // A linked parameter must not ask for a mapping again, since assigning it a second time
        // would remove it.
        if (CParamLearner* learner = FindLearner(param))
            learner->SetArmed(false);
        SetStringInGesture(ElementOrNull(m_names, i), NameOf(source.GetInfo()));
        SetParamInGesture(ElementOrNull(m_enabled, i), 1.0);
    }
}

void CParamsMapping::Clear(const CParamsMappingTable* table, bool mappingBound)
{
    for (const auto& learner : m_learners)
        learner->SetArmed(true);
    for (auto& link : m_links)
        ReleaseListener(std::move(link));
    m_links.clear();
    if (!mappingBound)
        return;
    const int controls = std::max({m_controls.GetCount(), m_names.GetCount(), m_enabled.GetCount()});
    for (int j = 0; j < controls; ++j)
    {
        // Entries of every plug-in count here, so clearing one plug-in leaves another's controls
        // alone. If entry 0 holds plug-in 2 and parameter 5, control 0 keeps its name and enabled
        // value.
        const bool used =
            table && j < table->GetCount() && (*table)[j].pluginPropIndex >= 0 && (*table)[j].paramIndex >= 0;
        if (used)
            continue;
        if (DataModel::ICaptureString* name = ElementOrNull(m_names, j))
            SetStringInGesture(name, name->GetInfo().GetDefault());
        SetParamInGesture(ElementOrNull(m_enabled, j), 0.0);
    }
}

void CParamsMapping::StartLearning(const CParamsMappingTable* table, const HostedParams& hosted,
                                   IParamsMapper& owner)
{
    if (!m_learners.empty() || m_pluginIndex == -1)
        return;
    const int count = hosted.GetCount();
    // A negative count would turn into a huge size in the cast.
    std::vector<bool> mapped(static_cast<size_t>(count > 0 ? count : 0), false);
    if (table)
        for (int i = 0; i < table->GetCount(); ++i)
        {
            const CParamsMappingTable::PluginParamIndex& entry = (*table)[i];
            if (entry.pluginPropIndex == m_pluginIndex && entry.paramIndex >= 0 && entry.paramIndex < count)
                mapped[static_cast<size_t>(entry.paramIndex)] = true;
        }
    // Mapped parameters get a learner too, though a disarmed one, so that Clear can arm it once
    // the links are dropped.
    for (int i = 0; i < count; ++i)
        m_learners.push_back(CParameterListener::Create<CParamLearner>(m_invoker, &hosted.Get(i), owner, i,
                                                                       !mapped[static_cast<size_t>(i)]));
}

void CParamsMapping::StopLearning()
{
    for (auto& learner : m_learners)
        ReleaseListener(std::move(learner));
    m_learners.clear();
}

} // namespace Morvo::Audio::PluginHost
