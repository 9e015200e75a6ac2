#pragma once

#include "core/events/ICommand.h"
#include "core/threads/ITimerProvider.h"

#include <map>

namespace DataModelTests
{

// A timer provider that records the registrations and their periods and runs
// them only when the test ticks.
class FakeTimerProvider : public Morvo::System::ITimerProvider
{
public:
    ~FakeTimerProvider() override
    {
        for (auto& entry : timers)
            delete entry.first;
    }

    Morvo::Core::ICommand* AddTimer(int periodMs, Morvo::Core::ICommand* command) override
    {
        timers[command] = periodMs;
        return command;
    }
    void RemoveTimer(Morvo::Core::ICommand* command, bool deleteCommand) override
    {
        if (timers.erase(command) != 0 && deleteCommand)
        {
            ++deletedRemovals;
            delete command;
        }
    }

    void Tick()
    {
        auto running = timers;
        for (auto& entry : running)
            entry.first->Execute();
    }
    // The period of the only timer, -1 when there is not exactly one.
    int OnlyPeriod() const { return timers.size() == 1 ? timers.begin()->second : -1; }

    std::map<Morvo::Core::ICommand*, int> timers;
    int deletedRemovals = 0;
};

} // namespace DataModelTests
