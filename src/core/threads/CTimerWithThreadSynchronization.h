#pragma once

#include "core/threads/CCriticalSection.h"
#include "core/threads/IThreadInvoker.h"
#include "core/threads/ITimerProvider.h"

#include <boost/unordered_map.hpp>

#include <cstdint>
#include <memory>

namespace Morvo::System
{

class CThreadSyncCommandAdapter;

// A timer provider whose ticks come from a real timer provider (typically on
// a thread of its own) and whose commands run on the thread of the given
// invoker. Each command is wrapped in an adapter that keeps at most one run
// pending on that thread (see CThreadSyncCommandAdapter).
//
// The map is guarded by the lock that also covers every run on the target
// thread: RemoveTimer from another thread waits for a running command, and a
// run still queued when a timer (or this object) has gone does nothing.
class CTimerWithThreadSynchronization : public virtual ITimerProvider
{
public:
    // Both borrowed; the timer provider must outlive this object.
    CTimerWithThreadSynchronization(ITimerProvider* timerProvider, IThreadInvoker* invoker);
    // Removes every adapter from the timer provider.
    ~CTimerWithThreadSynchronization() override;

    Core::ICommand* AddTimer(int periodMs, Core::ICommand* command) override;
    void RemoveTimer(Core::ICommand* command, bool deleteCommand) override;

    // On the target thread: marks the command's adapter ready and runs the
    // command; nothing for a null command or one without an adapter.
    void RunSynced(Core::ICommand* command);
    // The same for a run posted by the adapter of serial `serial`: nothing
    // when the command's adapter is another one (the timer was removed, and
    // perhaps added again, since the run was posted).
    void RunSynced(Core::ICommand* command, uint64_t serial);

    // Reached by queued runs; outlives this object while any is queued.
    struct Shared
    {
        CCriticalSection lock;
        CTimerWithThreadSynchronization* owner;
    };

private:
    ITimerProvider* m_timerProvider;
    IThreadInvoker* m_invoker;
    std::shared_ptr<Shared> m_shared;
    boost::unordered_map<Core::ICommand*, CThreadSyncCommandAdapter*> m_adapters;
};

// The tick of one command on the timer's thread. While a posted run has not
// been run, up to 16 ticks in a row are dropped; the next one posts another
// run anyway. Each adapter has a serial number, unique in the process, that
// its posted runs carry.
class CThreadSyncCommandAdapter : public virtual Core::ICommand
{
public:
    static constexpr int kMaxDroppedTicks = 16;

    CThreadSyncCommandAdapter(Core::ICommand* command,
                              std::shared_ptr<CTimerWithThreadSynchronization::Shared> owner,
                              IThreadInvoker* invoker);

    void Execute() override;
    void SetReady();
    int GetDroppedTicks();
    uint64_t GetSerial() const { return m_serial; }

private:
    Core::ICommand* m_command;
    const uint64_t m_serial;
    std::shared_ptr<CTimerWithThreadSynchronization::Shared> m_owner;
    IThreadInvoker* m_invoker;
    bool m_ready = true;
    CCriticalSection m_lock;
    int m_dropped = 0;
};

} // namespace Morvo::System
