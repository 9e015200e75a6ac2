#pragma once

#include "core/threads/IThreadInvoker.h"
#include "core/threads/ITimerProvider.h"

#include <map>
#include <memory>
#include <vector>

namespace ThreadTest
{

// A timer provider whose registrations the test reads and ticks by hand.
class FakeTimerProvider : public Morvo::System::ITimerProvider
{
public:
    Morvo::Core::ICommand* AddTimer(int periodMs, Morvo::Core::ICommand* command) override
    {
        // Keyed by command: adding the same one again replaces its period, while the count of
        // additions still rises.
        timers[command] = periodMs;
        ++adds;
        return command;
    }
    void RemoveTimer(Morvo::Core::ICommand* command, bool deleteCommand) override
    {
        timers.erase(command);
        ++removes;
        if (deleteCommand)
            delete command;
    }
    // The period of a registration, -1 when absent.
    int PeriodOf(Morvo::Core::ICommand* command) const
    {
        auto found = timers.find(command);
        return found == timers.end() ? -1 : found->second;
    }
    void TickAll()
    {
        // Ticks a copy, so commands may add or remove timers meanwhile. One removed during the
        // round may still be executed, so it must not be freed before the round ends.
        auto copy = timers;
        for (auto& entry : copy)
            entry.first->Execute();
    }

    std::map<Morvo::Core::ICommand*, int> timers;
    int adds = 0;
    int removes = 0;
};

// An invoker that keeps posted commands until the test runs them; it never
// runs anything by itself.
class FakeInvoker : public Morvo::System::IThreadInvoker
{
public:
    bool Send(Morvo::Core::ICommand* command, bool owned) override
    {
        ++sends;
        command->Execute();
        if (owned)
            delete command;
        return true;
    }
    bool Post(Morvo::Core::ICommand* command, bool owned) override
    {
        posted.emplace_back(command, owned);
        return true;
    }
    bool IsOnThread() const override { return onThread; }

    void RunPosted()
    {
        // Takes the batch out first, so commands posted by a running command wait for the next
        // call.
        auto batch = std::move(posted);
        posted.clear();
        for (auto& [command, owned] : batch)
        {
            command->Execute();
            if (owned)
                delete command;
        }
    }

    ~FakeInvoker() override
    {
        for (auto& [command, owned] : posted)
            if (owned)
                delete command;
    }

    std::vector<std::pair<Morvo::Core::ICommand*, bool>> posted;
    int sends = 0;
    bool onThread = false;
};

} // namespace ThreadTest
