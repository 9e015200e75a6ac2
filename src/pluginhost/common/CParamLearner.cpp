/*
 * Each event of the hosted parameter leads to the same attempt: while armed, the owner is asked,
 * under its mapping lock, to map the parameter's index.
 */
#include "pluginhost/common/CParamLearner.h"

#include "core/threads/ILock.h"
#include "pluginhost/common/IParamsMapper.h"

namespace Morvo::Audio::PluginHost
{

CParamLearner::CParamLearner(System::IThreadInvoker* invoker, const Source* source, IParamsMapper& owner,
                             int index, bool armed)
    : CParameterListener(invoker, source), m_owner(owner), m_index(index), m_armed(armed)
{
}

void CParamLearner::Learn()
{
    if (!m_armed)
        return;
    Core::ILock& lock = m_owner.GetMappingLock();
    lock.Lock();
    // Success disarms, so later events of the same gesture do not ask again; after a failure the
    // next event retries.
    m_armed = !m_owner.MapParameter(m_index);
    if (m_armed)
        if (DataModel::ICaptureString* message = m_owner.GetMessageString())
        {
            message->BeginCapture();
            message->SetValue("Mapping failed: no control available.");
            message->EndCapture();
        }
    lock.Unlock();
}

} // namespace Morvo::Audio::PluginHost
