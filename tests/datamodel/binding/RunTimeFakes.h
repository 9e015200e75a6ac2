/*
 * Stands in for the services that run-time code calls, so a test can decide when things happen and
 * read afterwards what was asked. Posted commands wait in a queue until pumped, capture calls are
 * counted, a condition returns a value the test sets, and process starts are stored instead of
 * performed. State is held in public fields that tests set and read directly.
 */
#pragma once

#include "core/events/CEventProvider.h"
#include "core/events/ICapture.h"
#include "core/system/IProcessSpawner.h"
#include "core/threads/IThreadInvoker.h"
#include "datamodel/binding/TICaptureObjectWrapper.h"
#include "dsp/descriptions/CParamInfo.h"

#include <string>
#include <utility>
#include <vector>

namespace RunTimeTests
{

// Posts wait until the test pumps them; a refusing invoker deletes what it
// refuses, as the interface asks.
class QueueInvoker : public Morvo::System::IThreadInvoker
{
public:
    // Commands still waiting are deleted without being run, but only the owned ones; the others
    // remain their poster's to free.
    ~QueueInvoker() override
    {
        for (auto& job : queue)
            if (job.second)
                delete job.first;
    }
    bool Send(Morvo::Core::ICommand* command, bool owned) override
    {
        // Runs at once on the caller's thread, past any queued posts, and ignores the refuse flag.
        command->Execute();
        if (owned)
            delete command;
        return true;
    }
    bool Post(Morvo::Core::ICommand* command, bool owned) override
    {
        if (refuse)
        {
            if (owned)
                delete command;
            return false;
        }
        queue.emplace_back(command, owned);
        return true;
    }
    bool IsOnThread() const override { return true; }

    void Pump()
    {
        // The batch is moved out before it runs, so a command that posts another fills a fresh
        // queue instead of invalidating this loop; the new post waits for the next pump.
        auto jobs = std::move(queue);
        queue.clear();
        for (auto& job : jobs)
        {
            job.first->Execute();
            if (job.second)
                delete job.first;
        }
    }

    std::vector<std::pair<Morvo::Core::ICommand*, bool>> queue;
    bool refuse = false;
};

// The skin's capture state as the test sets it, and the calls it gets.
class CountingCapture : public Morvo::Core::ICapture
{
public:
    Morvo::Core::IEventProvider* GetBeginCaptureEvent() const override
    {
        return &m_begun;
    }
    Morvo::Core::IEventProvider* GetEndCaptureEvent() const override
    {
        return &m_ended;
    }
    bool IsCapturing() const override { return capturing; }
    // Only counts: the capturing flag stays as the test set it, and no begin event is fired.
    void BeginCapture() override { ++begins; }
    void EndCapture() override { ++ends; }

    bool capturing = false;
    int begins = 0;
    int ends = 0;

private:
    mutable Morvo::Core::CEventProvider m_begun;
    mutable Morvo::Core::CEventProvider m_ended;
};

// A condition reading whatever the test sets; counts its disconnections and
// its deletions.
class CountingCondition
    : public Morvo::DataModel::TIConstCaptureObjectWrapper<
          double, Morvo::DataModel::Objects::IConstParamInfo>
{
public:
    // The deletion counter is optional and must outlive the condition, since the destructor
    // increments it.
    explicit CountingCondition(double value = 1.0, int* deletions = nullptr)
        : value(value), m_deletions(deletions)
    {
    }
    ~CountingCondition() override
    {
        if (m_deletions)
            ++*m_deletions;
    }

    double GetValue() const override { return value; }
    const Morvo::DataModel::Objects::IConstParamInfo& GetInfo() const override
    {
        return m_info;
    }
    // One event serves value changes, capture begin and capture end, so notifying it would reach
    // the listeners of all three.
    Morvo::Core::IEventProvider* GetValueChangedEvent() const override
    {
        return &m_event;
    }
    Morvo::Core::IEventProvider* GetBeginCaptureEvent() const override
    {
        return &m_event;
    }
    Morvo::Core::IEventProvider* GetEndCaptureEvent() const override
    {
        return &m_event;
    }
    bool IsCapturing() const override { return false; }
    void Disconnect() override { ++disconnects; }

    double value;
    int disconnects = 0;

private:
    int* m_deletions;
    Morvo::DataModel::Objects::CParamInfo m_info;
    mutable Morvo::Core::CEventProvider m_event;
};

// The argument vectors it was asked to start.
class RecordingSpawner : public Morvo::System::IProcessSpawner
{
public:
    bool Spawn(const char* const* argv) override
    {
        std::vector<std::string> arguments;
        // The array must end with a null pointer: "a", "b", null is stored as two strings. Copying
        // them lets the caller free its own.
        for (; *argv; ++argv)
            arguments.emplace_back(*argv);
        calls.push_back(arguments);
        return true;
    }

    std::vector<std::vector<std::string>> calls;
};

} // namespace RunTimeTests
