/*
 * Runs queued commands and periodic timers on one thread. Send and Post append to m_jobs under
 * m_jobLock, AddTimer and RemoveTimer edit the records under m_timerLock, and m_wakeUp tells the
 * loop about new work. Run drains jobs and due timers, then ScanTimers queues expired records in
 * m_due and works out the next wait. Commands execute with both of these locks free, so they can
 * use the loop themselves.
 */
#include "core/threads/CMessageLoop.h"

#include "core/events/TCommand.h"
#include "core/threads/CAutoLock.h"
#include "core/threads/ThreadFunctions.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Morvo::System
{

using Core::CAutoLock;

CMessageLoop::CMessageLoop()
    : m_timers(11), m_thread(new Core::TCommand<CMessageLoop>(this, &CMessageLoop::Run), true, false),
      m_serializer(this), m_frequency(CPreciseCPUWatch().GetFrequency())
{
}

CMessageLoop::~CMessageLoop()
{
    StopAndRelease(true);
    std::list<Job*> jobs;
    {
        CAutoLock lock(&m_jobLock);
        jobs.swap(m_jobs);
    }
    // Posts still queued here are discarded without being executed.
    for (Job* job : jobs)
    {
        SendWaiter* waiter = job->waiter;
        delete job;
        if (waiter)
            waiter->done.Set();
    }
    CAutoLock lock(&m_timerLock);
    m_due.clear();
    m_timers.clear();
}

bool CMessageLoop::Start()
{
    if (IsOnThread())
    {
        // Restarted from one of its own jobs before the loop noticed the stop.
        CAutoLock lock(&m_jobLock);
        m_acceptingSends = true;
        m_running = true;
        return true;
    }
    if (m_running && m_started)
        return true;
    // Waits out an earlier run that was told to stop; its closing reset of m_startedEvent and
    // m_started could otherwise undo the signals of the new run.
    if (m_thread.GetThreadId() != 0)
        WaitForThreadId(m_thread.GetThreadId());
    {
        CAutoLock lock(&m_jobLock);
        m_acceptingSends = true;
    }
    m_running = true;
    if (!m_thread.Start())
    {
        m_running = false;
        return false;
    }
    m_startedEvent.Wait(-1);
    return true;
}

void CMessageLoop::Stop()
{
    StopAndRelease(true);
}

void CMessageLoop::RequestStop()
{
    StopAndRelease(false);
}

// Withdraws waiting sends unexecuted and wakes their callers; plain posts stay queued for a later
// Start or the destructor. Clearing m_acceptingSends under the same lock as the sweep means that
// no send can slip in behind it and wait for a loop that has ended.
void CMessageLoop::StopAndRelease(bool wait)
{
    std::list<Job*> sends;
    {
        CAutoLock lock(&m_jobLock);
        m_running = false;
        m_acceptingSends = false;
        for (auto it = m_jobs.begin(); it != m_jobs.end();)
        {
            if ((*it)->waiter)
            {
                sends.push_back(*it);
                it = m_jobs.erase(it);
            }
            else
            {
                ++it;
            }
        }
    }
    for (Job* job : sends)
    {
        // Read before the job is deleted. The waiter sits on the sender's stack and may be gone
        // once done is set.
        SendWaiter* waiter = job->waiter;
        delete job;
        waiter->done.Set();
    }
    m_wakeUp.Set();
    // On the loop's own thread waiting would never end, so a stop from inside a job only asks the
    // loop to finish.
    if (wait && m_thread.GetThreadId() != 0 && !IsOnThread())
        WaitForThreadId(m_thread.GetThreadId());
}

bool CMessageLoop::Send(Core::ICommand* command, bool owned)
{
    if (!command)
        return false;
    // Queueing here would wait for a job that only this thread can run, so the command runs at
    // once, ahead of anything already queued.
    if (IsOnThread())
    {
        command->Execute();
        if (owned)
            delete command;
        return true;
    }
    SendWaiter waiter;
    bool queued = false;
    {
        CAutoLock lock(&m_jobLock);
        if (m_acceptingSends)
        {
            m_jobs.push_back(new Job{{command, owned}, &waiter});
            queued = true;
        }
    }
    if (!queued)
    {
        if (owned)
            delete command;
        return false;
    }
    m_wakeUp.Set();
    waiter.done.Wait(-1);
    // False when a stop withdrew the job before its turn.
    return waiter.ran;
}

bool CMessageLoop::Post(Core::ICommand* command, bool owned)
{
    if (!command)
        return false;
    {
        // Accepted whether or not the loop is running.
        CAutoLock lock(&m_jobLock);
        m_jobs.push_back(new Job{{command, owned}, nullptr});
    }
    m_wakeUp.Set();
    return true;
}

bool CMessageLoop::IsOnThread() const
{
    return m_thread.IsCurrentThread();
}

size_t CMessageLoop::GetPendingJobCount()
{
    CAutoLock lock(&m_jobLock);
    return m_jobs.size();
}

int64_t CMessageLoop::PeriodTicks(int periodMs) const
{
    // At a frequency of 1000000, 20 ms gives 20000 ticks. A negative period counts as 0, which
    // makes the timer due at every scan.
    return m_frequency * std::max(periodMs, 0) / 1000;
}

// The command is the key: adding it again restarts its one record with the new period and takes
// back a tick that was due but not yet begun.
Core::ICommand* CMessageLoop::AddTimer(int periodMs, Core::ICommand* command)
{
    if (!command)
        return nullptr;
    {
        CAutoLock lock(&m_timerLock);
        TimerPointer& record = m_timers[command];
        if (!record)
        {
            record = std::make_shared<TimerRecord>();
            record->command = command;
        }
        else if (record->due)
        {
            m_due.remove(record);
            record->due = false;
        }
        record->periodTicks = PeriodTicks(periodMs);
        record->watch.Start();
    }
    m_wakeUp.Set();
    return command;
}

void CMessageLoop::RemoveTimer(Core::ICommand* command, bool deleteCommand)
{
    TimerPointer record;
    bool running = false;
    {
        CAutoLock lock(&m_timerLock);
        auto found = m_timers.find(command);
        if (found != m_timers.end())
        {
            record = found->second;
            m_timers.erase(found);
            if (record->due)
                m_due.remove(record);
            record->removed = true;
            running = record->running;
        }
    }
    // Waits for a tick running on the loop thread; inside that tick the lock
    // is already ours. The record itself goes with the last reference.
    if (running)
    {
        // Taken only after m_timerLock is released, because the running tick may need that lock to
        // finish. The local reference keeps runLock alive although the map entry is gone.
        CAutoLock wait(&record->runLock);
    }
    if (deleteCommand && command)
        delete command;
}

void CMessageLoop::Run()
{
    m_started = true;
    m_startedEvent.Set();
    while (m_running)
    {
        m_wakeUp.Wait(m_nextWait);
        for (;;)
        {
            if (!m_running)
                break;
            // One job and one timer per round, so a long queue of either cannot hold up the other.
            // A stop takes effect between rounds.
            const bool ranJob = RunOneJob();
            const bool ranTimer = RunOneTimer();
            if (!ranJob && !ranTimer)
                break;
        }
        if (m_running)
            ScanTimers();
    }
    m_startedEvent.Reset();
    m_started = false;
}

bool CMessageLoop::RunOneJob()
{
    Job* job;
    {
        CAutoLock lock(&m_jobLock);
        if (m_jobs.empty())
            return false;
        job = m_jobs.front();
        m_jobs.pop_front();
    }
    job->command->Execute();
    SendWaiter* waiter = job->waiter;
    // An owned command is gone before its sender returns.
    delete job;
    if (waiter)
    {
        // Set before the signal, since the sender reads it as soon as it wakes.
        waiter->ran = true;
        waiter->done.Set();
    }
    return true;
}

bool CMessageLoop::RunOneTimer()
{
    TimerPointer record;
    {
        CAutoLock lock(&m_timerLock);
        if (m_due.empty())
            return false;
        record = m_due.front();
        m_due.pop_front();
        record->due = false;
        record->running = true;
        // The next period counts from the start of this tick, not its end. A tick that outlasts
        // its period becomes due once at the next scan; missed periods do not pile up.
        record->watch.Start();
    }
    {
        CAutoLock run(&record->runLock);
        // A removal that came first may already have deleted the command.
        if (!record->removed)
            record->command->Execute();
    }
    CAutoLock lock(&m_timerLock);
    record->running = false;
    return true;
}

void CMessageLoop::ScanTimers()
{
    CPreciseCPUWatch scan;
    scan.Start();
    CAutoLock lock(&m_timerLock);
    if (m_timers.empty())
    {
        // No timer to wait for, so the loop sleeps until m_wakeUp is set.
        m_nextWait = -1;
        return;
    }
    int64_t smallest = INT64_MAX;
    for (auto& [command, record] : m_timers)
    {
        int64_t remaining = 0;
        if (!record->due)
        {
            remaining = record->periodTicks - record->watch.GetElapsedTicks();
            if (remaining <= 0)
            {
                // Frozen at zero until the record has run.
                record->watch.Start();
                record->watch.Stop();
                record->due = true;
                m_due.push_back(record);
                remaining = 0;
            }
        }
        smallest = std::min(smallest, remaining);
    }
    if (!m_due.empty())
    {
        m_nextWait = 0;
        return;
    }
    // The time spent scanning is taken off the wait. With a frequency of 1000000, 7500 ticks
    // remaining and 100 spent scanning, 7400 are left, or 7.4 ms, rounded to 7. Waking slightly
    // early does no harm: the timer is not yet due and the next scan computes the short rest.
    const int64_t left = smallest - scan.GetElapsedTicks();
    const double ms = std::round(double(left) * 1000.0 / double(m_frequency));
    m_nextWait = int(std::clamp(ms, 0.0, double(INT_MAX)));
}

} // namespace Morvo::System
