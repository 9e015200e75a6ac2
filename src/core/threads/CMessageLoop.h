#pragma once

#include "core/containers/TOwnership.h"
#include "core/threads/CCommandThread.h"
#include "core/threads/CCriticalSection.h"
#include "core/threads/CEvent.h"
#include "core/threads/CPreciseCPUWatch.h"
#include "core/threads/CTimerSerializer.h"
#include "core/threads/CWaitableEvent.h"
#include "core/threads/IThreadInvoker.h"
#include "core/threads/ITimerProvider.h"

#include <boost/unordered_map.hpp>

#include <atomic>
#include <list>
#include <memory>

namespace Morvo::System
{

// A worker thread that runs queued commands (first in, first out) and
// periodic timer commands measured with the high-resolution counter. Within
// one pass jobs and due timers alternate one by one; a due timer runs at the
// earliest after the jobs queued before it.
//
// Commands never run under the job or timer lock. A timer command runs
// under its record's own lock, so RemoveTimer from another thread returns
// only after a running tick of that timer has finished; called from inside
// the tick it returns at once, and the record is freed after the tick.
//
// Must not be torn down on its own loop thread.
class CMessageLoop : public virtual IThreadInvoker, public virtual ITimerProvider
{
public:
    CMessageLoop();
    // Stops the loop; queued jobs are released unrun, a waiting sender is
    // released with false, and timer records are dropped (their commands
    // are borrowed).
    ~CMessageLoop() override;

    // Starts the loop thread and returns once it runs; true also when it
    // runs already. A thread left from an earlier stop is waited for first.
    // False when the system refuses a thread.
    bool Start();
    // Clears the running flag and wakes the thread; except on the loop
    // thread itself, waits until it has ended. Sends still waiting are
    // released with false, and further sends fail until the next Start.
    void Stop();
    // As Stop, without waiting.
    void RequestStop();

    // On the loop thread the command runs at once. Otherwise the caller
    // waits until the loop has run it; false (an owned command deleted
    // unrun) when the loop is stopped or stops first.
    bool Send(Core::ICommand* command, bool owned) override;
    // Queues the command, also before Start or after Stop; it runs once the
    // loop runs. False only for a null command.
    bool Post(Core::ICommand* command, bool owned) override;
    bool IsOnThread() const override;
    // Jobs queued and not yet taken by the loop.
    size_t GetPendingJobCount();

    Core::ICommand* AddTimer(int periodMs, Core::ICommand* command) override;
    void RemoveTimer(Core::ICommand* command, bool deleteCommand) override;

    // A serializer over this loop's timers, for commands on the 10 ms grid
    // whose elapsed times can be reset together.
    CTimerSerializer& GetTimerSerializer() { return m_serializer; }

private:
    struct SendWaiter
    {
        CEvent done{false};
        bool ran = false;
    };

    struct Job
    {
        Core::TOwnership<Core::ICommand> command;
        SendWaiter* waiter;
    };

    struct TimerRecord
    {
        CPreciseCPUWatch watch;
        int64_t periodTicks = 0;
        Core::ICommand* command = nullptr;
        // Held while the command runs.
        CCriticalSection runLock;
        // Guarded by the timer lock.
        bool due = false;
        bool running = false;
        std::atomic<bool> removed{false};
    };
    using TimerPointer = std::shared_ptr<TimerRecord>;

    void Run();
    bool RunOneJob();
    bool RunOneTimer();
    void ScanTimers();
    void StopAndRelease(bool wait);
    int64_t PeriodTicks(int periodMs) const;

    CCriticalSection m_jobLock;
    std::list<Job*> m_jobs;
    bool m_acceptingSends = true;
    boost::unordered_map<Core::ICommand*, TimerPointer> m_timers;
    std::list<TimerPointer> m_due;
    CCriticalSection m_timerLock;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_started{false};
    CWaitableEvent m_wakeUp{false};
    CEvent m_startedEvent{false};
    CCommandThread m_thread;
    // Loop thread only.
    int m_nextWait = -1;
    CTimerSerializer m_serializer;
    int64_t m_frequency;
};

} // namespace Morvo::System
