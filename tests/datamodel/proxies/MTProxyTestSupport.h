#pragma once

#include "core/events/CEventProvider.h"
#include "core/threads/CAutoLock.h"
#include "core/threads/CCriticalSection.h"
#include "core/threads/CMessageLoop.h"
#include "core/threads/IThreadInvoker.h"
#include "datamodel/CaptureInterfaces.h"
#include "dsp/descriptions/CParamInfo.h"

#include <functional>
#include <thread>
#include <vector>

namespace MTProxyTests
{

// A command that runs a function once.
class FunctionCommand : public Morvo::Core::ICommand
{
public:
    explicit FunctionCommand(std::function<void()> function) : m_function(std::move(function)) {}
    void Execute() override { m_function(); }

private:
    std::function<void()> m_function;
};

// Counts the runs of a listener; allocates nothing.
struct Counter : Morvo::Core::ICommand
{
    int count = 0;
    void Execute() override { ++count; }
};

// The destination invoker: posts wait in a queue until the test pumps them;
// Send runs at once, as an invoker's Send does on its own thread. Queue room
// is reserved, so posting allocates nothing until it is full. Stopped, it
// refuses everything, and a refused owned command is deleted.
class QueueInvoker : public Morvo::System::IThreadInvoker
{
public:
    QueueInvoker() { m_jobs.reserve(1 << 14); }
    ~QueueInvoker() override { ReleaseQueued(); }

    bool Send(Morvo::Core::ICommand* command, bool owned) override
    {
        if (!command || m_stopped)
            return Refuse(command, owned);
        command->Execute();
        if (owned)
            delete command;
        return true;
    }
    bool Post(Morvo::Core::ICommand* command, bool owned) override
    {
        if (!command || m_stopped)
            return Refuse(command, owned);
        Morvo::Core::CAutoLock lock(&m_lock);
        m_jobs.push_back({command, owned});
        return true;
    }
    bool IsOnThread() const override { return std::this_thread::get_id() == m_thread; }

    // Runs what is queued, and what those post, in order; returns the count.
    int Pump()
    {
        int ran = 0;
        for (;;)
        {
            Job job;
            {
                Morvo::Core::CAutoLock lock(&m_lock);
                if (m_next == m_jobs.size())
                {
                    m_jobs.clear();
                    m_next = 0;
                    return ran;
                }
                job = m_jobs[m_next++];
            }
            job.command->Execute();
            if (job.owned)
                delete job.command;
            ++ran;
        }
    }
    size_t Queued()
    {
        Morvo::Core::CAutoLock lock(&m_lock);
        return m_jobs.size() - m_next;
    }
    void Stop() { m_stopped = true; }

private:
    struct Job
    {
        Morvo::Core::ICommand* command = nullptr;
        bool owned = false;
    };

    static bool Refuse(Morvo::Core::ICommand* command, bool owned)
    {
        if (owned)
            delete command;
        return false;
    }
    void ReleaseQueued()
    {
        for (size_t k = m_next; k < m_jobs.size(); ++k)
            if (m_jobs[k].owned)
                delete m_jobs[k].command;
    }

    Morvo::System::CCriticalSection m_lock;
    std::vector<Job> m_jobs;
    size_t m_next = 0;
    bool m_stopped = false;
    std::thread::id m_thread = std::this_thread::get_id();
};

// A parameter that stores any value, NaN included, and fires on every set.
class FreeParam : public Morvo::DataModel::ICaptureParam
{
public:
    double GetValue() const override { return m_value; }
    void SetValue(double value) override
    {
        m_value = value;
        m_valueChanged.Notify();
    }
    const Morvo::DataModel::Objects::IConstParamInfo& GetInfo() const override { return m_info; }
    Morvo::Core::IEventProvider* GetValueChangedEvent() const override { return &m_valueChanged; }
    Morvo::Core::IEventProvider* GetBeginCaptureEvent() const override { return &m_begun; }
    Morvo::Core::IEventProvider* GetEndCaptureEvent() const override { return &m_ended; }
    bool IsCapturing() const override { return m_capturing; }
    void BeginCapture() override
    {
        m_capturing = true;
        m_begun.Notify();
    }
    void EndCapture() override
    {
        m_capturing = false;
        m_ended.Notify();
    }

private:
    double m_value = 0.0;
    bool m_capturing = false;
    Morvo::DataModel::Objects::CParamInfo m_info;
    mutable Morvo::Core::CEventProvider m_valueChanged;
    mutable Morvo::Core::CEventProvider m_begun;
    mutable Morvo::Core::CEventProvider m_ended;
};

// The source thread: a running message loop to which the test sends work.
class SourceThread
{
public:
    SourceThread() { loop.Start(); }
    ~SourceThread() { loop.Stop(); }
    // Runs `work` on the loop thread and waits; false when the loop refused.
    bool Run(std::function<void()> work) { return loop.Send(new FunctionCommand(std::move(work)), true); }

    Morvo::System::CMessageLoop loop;
};

} // namespace MTProxyTests
