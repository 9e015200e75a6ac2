#pragma once

#include "core/containers/TOwnership.h"
#include "core/threads/CCriticalSection.h"
#include "core/events/IRefreshTime.h"
#include "core/threads/IThreadInvoker.h"
#include "core/threads/ITimerProvider.h"

#include <atomic>
#include <list>

namespace Morvo::System
{

// An invoker that collects posted commands and runs them in batches from a
// timer command, registered with the given timer provider at the refresh
// time while the serializer is registered. Sends go straight to the
// underlying invoker.
//
// Post may be called from any thread; a batch runs on the timer's thread
// under the execution lock, while posting takes only the queue lock, so a
// running command may post more (they run in the same batch).
class CThreadInvokerSerializer : public virtual IThreadInvoker,
                                 public virtual Core::ICommand,
                                 public virtual Core::IRefreshTime
{
public:
    // Not registered. Invoker and timer provider are borrowed.
    CThreadInvokerSerializer(IThreadInvoker* invoker, ITimerProvider* timerProvider, int refreshMs);
    // Deletes queued owned commands unrun. Unregister first: a registered
    // serializer stays known to its timer provider.
    ~CThreadInvokerSerializer() override;

    void Register();
    // Removes the timer command (it is not deleted); queued commands wait.
    void Unregister();
    // Deletes the queued commands unrun.
    void DiscardPending();
    bool IsRegistered() const { return m_registered; }

    bool Send(Core::ICommand* command, bool owned) override;
    // Queues the command; false only for a null command.
    bool Post(Core::ICommand* command, bool owned) override;
    bool IsOnThread() const override;

    // The tick: runs the queue in order while registered.
    void Execute() override;

    void SetRefreshTime(int ms) override;
    int GetRefreshTime() const override { return m_refreshTime; }

private:
    using Holder = Core::TOwnership<Core::ICommand>;

    std::list<Holder*> m_queue;
    ITimerProvider* m_timerProvider;
    IThreadInvoker* m_invoker;
    CCriticalSection m_queueLock;
    CCriticalSection m_executionLock;
    int m_refreshTime;
    std::atomic<bool> m_registered{false};
};

} // namespace Morvo::System
