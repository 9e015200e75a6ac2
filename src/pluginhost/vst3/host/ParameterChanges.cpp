/*
 * Hands out preallocated queues in order of first use: the first m_count belong to this block's
 * parameters, the rest wait for reuse. The queues returned are borrowed, as no reference is added
 * for the caller.
 */
#include "pluginhost/vst3/host/ParameterChanges.h"

#include "pluginhost/vst3/host/ParamValueQueue.h"

namespace Morvo::Audio::VST3Host
{

ParameterChanges::ParameterChanges(int maxParameters, int pointsPerParameter)
{
    m_queues.reserve(static_cast<size_t>(maxParameters > 0 ? maxParameters : 0));
    for (int i = 0; i < maxParameters; ++i)
        m_queues.push_back(new ParamValueQueue(pointsPerParameter));
}

ParameterChanges::~ParameterChanges()
{
    for (ParamValueQueue* queue : m_queues)
        queue->release();
}

ABI::IParamValueQueue* ParameterChanges::getParameterData(ABI::int32 index)
{
    if (index < 0 || index >= m_count)
        return nullptr;
    return m_queues[static_cast<size_t>(index)];
}

ABI::IParamValueQueue* ParameterChanges::addParameterData(const ABI::ParamID& id, ABI::int32& index)
{
    // A linear search keeps one queue per parameter; a repeated id gets its queue back with its
    // points intact.
    for (ABI::int32 i = 0; i < m_count; ++i)
    {
        if (m_queues[static_cast<size_t>(i)]->getParameterId() == id)
        {
            index = i;
            return m_queues[static_cast<size_t>(i)];
        }
    }
    if (m_count == static_cast<ABI::int32>(m_queues.size()))
        return nullptr;
    ParamValueQueue* queue = m_queues[static_cast<size_t>(m_count)];
    // Clear leaves old points in the queues, so each is emptied here when it is taken again.
    queue->Reset(id);
    index = m_count++;
    return queue;
}

} // namespace Morvo::Audio::VST3Host
