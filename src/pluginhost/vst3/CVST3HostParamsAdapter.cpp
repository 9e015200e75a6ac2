/*
 * Builds the parameter collection from a controller and looks parameters up by id. The constructor
 * fills the id list, two id-to-index maps and the normalised slots, then creates adapters that
 * point into those slots. Later a plug-in edit is resolved through both maps: one leads to the
 * slot, the other to the adapter to notify. Unbind ends the adapters' use of the controller.
 */
#include "pluginhost/vst3/CVST3HostParamsAdapter.h"

#include "pluginhost/vst3/CVST3HostParamAdapter.h"

#include <algorithm>

namespace Morvo::Audio::VST3Host
{

CVST3HostParamsAdapter::CVST3HostParamsAdapter(ABI::IEditController* controller) : m_controller(controller)
{
    if (controller == nullptr)
        return;
    m_paramCount = std::max(0, controller->getParameterCount());
    m_ids.assign(static_cast<size_t>(m_paramCount), kNoParamId);
    // The array is allocated once and never resized, since the adapters keep pointers to its
    // elements. Slots start at 0.0, which is what a parameter with unreadable information keeps.
    m_values = std::make_unique<std::atomic<double>[]>(static_cast<size_t>(m_paramCount));
    int highestAutomatable = -1;
    for (int i = 0; i < m_paramCount; ++i)
    {
        ABI::ParameterInfo info{};
        if (controller->getParameterInfo(i, info) != ABI::kResultOk)
            continue;
        if ((info.flags & ABI::ParameterInfo::kCanAutomate) != 0)
        {
            m_automatable[info.id] = i;
            highestAutomatable = i;
        }
        // A repeated id overwrites the earlier entry, so lookups give the last index that carried
        // it.
        m_all[info.id] = i;
        m_ids[static_cast<size_t>(i)] = info.id;
        m_values[static_cast<size_t>(i)].store(controller->getParamNormalized(info.id),
                                               std::memory_order_relaxed);
    }
    // With five parameters of which 0 and 3 are automatable, the highest is 3 and four adapters
    // are made, including ones for 1 and 2; parameter 4 has only a slot. Adapter index and
    // parameter index therefore stay equal.
    m_adapters.reserve(static_cast<size_t>(highestAutomatable + 1));
    for (int m = 0; m <= highestAutomatable; ++m)
        m_adapters.push_back(
            std::make_unique<CVST3HostParamAdapter>(m, controller, &m_values[static_cast<size_t>(m)]));
}

CVST3HostParamsAdapter::~CVST3HostParamsAdapter() = default;

const DataModel::ICaptureParam& CVST3HostParamsAdapter::Get(int index) const
{
    return *m_adapters[static_cast<size_t>(index)];
}

DataModel::ICaptureParam& CVST3HostParamsAdapter::Get(int index)
{
    return *m_adapters[static_cast<size_t>(index)];
}

ABI::ParamID CVST3HostParamsAdapter::GetParamId(int index) const
{
    if (index < 0 || index >= m_paramCount)
        return kNoParamId;
    return m_ids[static_cast<size_t>(index)];
}

int CVST3HostParamsAdapter::FindIndex(ABI::ParamID id) const
{
    const auto found = m_all.find(id);
    return found == m_all.end() ? -1 : found->second;
}

int CVST3HostParamsAdapter::FindAutomatableIndex(ABI::ParamID id) const
{
    const auto found = m_automatable.find(id);
    return found == m_automatable.end() ? -1 : found->second;
}

void CVST3HostParamsAdapter::OnPluginParamChange(ABI::ParamID id, double normalizedValue)
{
    const int index = FindIndex(id);
    // Stored before the notification, so the slot is already current when listeners run.
    if (index >= 0)
        m_values[static_cast<size_t>(index)].store(normalizedValue, std::memory_order_relaxed);
    const int automatable = FindAutomatableIndex(id);
    if (automatable >= 0)
        m_adapters[static_cast<size_t>(automatable)]->NotifyPluginChange();
}

void CVST3HostParamsAdapter::Unbind()
{
    // The adapters hold plain controller pointers, so they are cleared before the collection's own
    // pointer is reset.
    for (auto& adapter : m_adapters)
        adapter->Unbind();
    m_controller.Reset();
}

} // namespace Morvo::Audio::VST3Host
