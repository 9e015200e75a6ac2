/*
 * Queues posted commands and runs them one after another on the thread that calls Execute,
 * normally the timer provider's. m_registered is checked before each command, so Unregister ends a
 * batch after the command in progress and leaves the rest queued. m_executionLock keeps batches
 * from overlapping and is taken before m_queueLock wherever both are held.
 */
#include "core/threads/CThreadInvokerSerializer.h"

#include "core/threads/CAutoLock.h"

namespace Morvo::System
{

using Core::CAutoLock;

CThreadInvokerSerializer::CThreadInvokerSerializer(IThreadInvoker* invoker, ITimerProvider* timerProvider,
                                                   int refreshMs)
    : m_timerProvider(timerProvider), m_invoker(invoker), m_refreshTime(refreshMs)
{
}

CThreadInvokerSerializer::~CThreadInvokerSerializer()
{
    // Waits for a batch running on another thread to finish before the queue is deleted.
    CAutoLock execution(&m_executionLock);
    CAutoLock queue(&m_queueLock);
    for (Holder* holder : m_queue)
        delete holder;
    m_queue.clear();
}

void CThreadInvokerSerializer::Register()
{
    // Set before the timer is added, so a tick that comes at once already finds the serializer
    // registered.
    m_registered = true;
    if (m_timerProvider)
        m_timerProvider->AddTimer(m_refreshTime, this);
}

void CThreadInvokerSerializer::Unregister()
{
    m_registered = false;
    if (m_timerProvider)
        m_timerProvider->RemoveTimer(this, false);
}

void CThreadInvokerSerializer::DiscardPending()
{
    // Swapped out under the lock and deleted outside it, so posting is not held up by command
    // destructors. A command Execute has already taken still runs.
    std::list<Holder*> dropped;
    {
        CAutoLock queue(&m_queueLock);
        dropped.swap(m_queue);
    }
    for (Holder* holder : dropped)
        delete holder;
}

bool CThreadInvokerSerializer::Send(Core::ICommand* command, bool owned)
{
    if (m_invoker)
        return m_invoker->Send(command, owned);
    // An owned command is used up even on failure, so the caller must not touch it afterwards.
    if (owned)
        delete command;
    return false;
}

bool CThreadInvokerSerializer::Post(Core::ICommand* command, bool owned)
{
    if (!command)
        return false;
    CAutoLock lock(&m_queueLock);
    m_queue.push_back(new Holder(command, owned));
    return true;
}

bool CThreadInvokerSerializer::IsOnThread() const
{
    return m_invoker && m_invoker->IsOnThread();
}

void CThreadInvokerSerializer::Execute()
{
    CAutoLock execution(&m_executionLock);
    while (m_registered)
    {
        // Taken off the queue before it runs, so DiscardPending cannot delete a running command.
        Holder* holder;
        {
            CAutoLock queue(&m_queueLock);
            if (m_queue.empty())
                break;
            holder = m_queue.front();
            m_queue.pop_front();
        }
        (*holder)->Execute();
        delete holder;
    }
}

void CThreadInvokerSerializer::SetRefreshTime(int ms)
{
    if (ms == m_refreshTime)
        return;
    m_refreshTime = ms;
    // The new period takes effect by adding the timer afresh; while unregistered, the value is
    // just kept for Register.
    if (m_registered && m_timerProvider)
    {
        m_timerProvider->RemoveTimer(this, false);
        m_timerProvider->AddTimer(ms, this);
    }
}

} // namespace Morvo::System
