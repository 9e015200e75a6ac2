/*
 * Carries timer ticks from the provider's thread to the invoker's thread. The provider ticks an
 * adapter, which posts a CRunSynced; on the target thread that run takes the shared lock, checks
 * that the owner still exists and lets RunSynced compare serials before the command executes. One
 * thread takes the shared lock several times over on this path, so it has to be re-entrant. Ticks
 * take just the adapter's own lock and so don't wait for a running command.
 */
#include "core/threads/CTimerWithThreadSynchronization.h"

#include "core/threads/CAutoLock.h"

#include <atomic>

namespace Morvo::System
{

using Core::CAutoLock;

namespace
{

// Relaxed order is enough, since the serials need to be unique and order no other memory.
std::atomic<uint64_t> g_nextAdapterSerial{1};

// One posted run of a command on the target thread. The command's address
// alone does not name the timer: a removed command, or a new one at its
// address, may have a timer again by the time the run arrives.
class CRunSynced : public Core::ICommand
{
public:
    CRunSynced(std::shared_ptr<CTimerWithThreadSynchronization::Shared> shared, Core::ICommand* command,
               uint64_t serial)
        : m_shared(std::move(shared)), m_command(command), m_serial(serial)
    {
    }

    void Execute() override
    {
        // The run holds its own reference to the shared block, so the lock exists even when the
        // timer object has gone.
        CAutoLock lock(&m_shared->lock);
        if (m_shared->owner)
            m_shared->owner->RunSynced(m_command, m_serial);
    }

private:
    std::shared_ptr<CTimerWithThreadSynchronization::Shared> m_shared;
    Core::ICommand* m_command;
    uint64_t m_serial;
};

} // namespace

CTimerWithThreadSynchronization::CTimerWithThreadSynchronization(ITimerProvider* timerProvider,
                                                                 IThreadInvoker* invoker)
    : m_timerProvider(timerProvider), m_invoker(invoker), m_shared(std::make_shared<Shared>())
{
    m_shared->owner = this;
}

CTimerWithThreadSynchronization::~CTimerWithThreadSynchronization()
{
    CAutoLock lock(&m_shared->lock);
    // Queued runs that get the lock after this find no owner and do nothing.
    m_shared->owner = nullptr;
    for (auto& [command, adapter] : m_adapters)
        m_timerProvider->RemoveTimer(adapter, true);
    m_adapters.clear();
}

Core::ICommand* CTimerWithThreadSynchronization::AddTimer(int periodMs, Core::ICommand* command)
{
    if (!command)
        return nullptr;
    CAutoLock lock(&m_shared->lock);
    // A new command gets a null slot here, filled below. A known command keeps its adapter and
    // serial, so a run already queued for it stays valid.
    CThreadSyncCommandAdapter*& adapter = m_adapters[command];
    if (!adapter)
        adapter = new CThreadSyncCommandAdapter(command, m_shared, m_invoker);
    m_timerProvider->AddTimer(periodMs, adapter);
    return command;
}

void CTimerWithThreadSynchronization::RemoveTimer(Core::ICommand* command, bool deleteCommand)
{
    {
        CAutoLock lock(&m_shared->lock);
        auto found = m_adapters.find(command);
        if (found != m_adapters.end())
        {
            CThreadSyncCommandAdapter* adapter = found->second;
            m_adapters.erase(found);
            // True hands the adapter's deletion to the provider; the map entry is already erased,
            // so no later lookup finds it.
            m_timerProvider->RemoveTimer(adapter, true);
        }
    }
    if (deleteCommand && command)
        delete command;
}

void CTimerWithThreadSynchronization::RunSynced(Core::ICommand* command)
{
    CAutoLock lock(&m_shared->lock);
    if (!command)
        return;
    auto found = m_adapters.find(command);
    if (found == m_adapters.end())
        return;
    // Set before the run: the command may remove its own timer, and the adapter must not be
    // touched after that. It also lets a tick during a long run post the next one.
    found->second->SetReady();
    command->Execute();
}

void CTimerWithThreadSynchronization::RunSynced(Core::ICommand* command, uint64_t serial)
{
    CAutoLock lock(&m_shared->lock);
    auto found = m_adapters.find(command);
    if (found == m_adapters.end() || found->second->GetSerial() != serial)
        return;
    RunSynced(command);
}

CThreadSyncCommandAdapter::CThreadSyncCommandAdapter(
    Core::ICommand* command, std::shared_ptr<CTimerWithThreadSynchronization::Shared> owner,
    IThreadInvoker* invoker)
    : m_command(command), m_serial(g_nextAdapterSerial.fetch_add(1, std::memory_order_relaxed)),
      m_owner(std::move(owner)), m_invoker(invoker)
{
}

void CThreadSyncCommandAdapter::Execute()
{
    {
        CAutoLock lock(&m_lock);
        // With no run getting through, tick 1 posts, ticks 2 to 17 are dropped and counted up to
        // 16, and tick 18 posts again and restarts the count.
        if (!m_ready && m_dropped < kMaxDroppedTicks)
        {
            ++m_dropped;
            return;
        }
        m_ready = false;
        m_dropped = 0;
    }
    if (m_invoker)
        m_invoker->Post(new CRunSynced(m_owner, m_command, m_serial), true);
}

void CThreadSyncCommandAdapter::SetReady()
{
    CAutoLock lock(&m_lock);
    m_ready = true;
}

int CThreadSyncCommandAdapter::GetDroppedTicks()
{
    CAutoLock lock(&m_lock);
    return m_dropped;
}

} // namespace Morvo::System
