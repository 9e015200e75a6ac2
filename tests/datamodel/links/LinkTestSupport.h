/*
 * Gives the link tests a clock and timers they drive by hand, and a log of what events report. A
 * test moves the counter, then calls Tick, so a timed link runs without real waiting. The recorder
 * puts notifications from several events into one list, so tests can compare their order as well
 * as their content. Events it watches must outlive it, or Forget has to be called first.
 */
#pragma once

#include "core/events/IEventProvider.h"
#include "core/threads/IPreciseCounter.h"
#include "core/threads/ITimerProvider.h"
#include "datamodel/objects/CCaptureParam.h"

#include <cstdio>
#include <functional>
#include <list>
#include <map>
#include <string>
#include <vector>

namespace LinkTests
{

// A counter that stands still until the test sets it.
struct FakeCounter : Morvo::System::IPreciseCounter
{
    int64_t Read() const override { return now; }
    int64_t GetFrequency() const override { return frequency; }
    int64_t now = 0;
    // Counts per second, so adding 50 to now means 50 ms.
    int64_t frequency = 1000;
};

// Registrations, removals and deletions, and ticks on demand.
struct FakeTimers : Morvo::System::ITimerProvider
{
    Morvo::Core::ICommand* AddTimer(int periodMs, Morvo::Core::ICommand* command) override
    {
        // The command's address serves as key and as returned handle. Adding the same command
        // again replaces its period, while adds keeps both calls.
        timers[command] = periodMs;
        adds.push_back(periodMs);
        return command;
    }
    void RemoveTimer(Morvo::Core::ICommand* command, bool deleteCommand) override
    {
        timers.erase(command);
        ++removals;
        // A requested deletion is counted and not carried out, so the command stays alive after
        // this call.
        if (deleteCommand)
            ++deletions;
    }
    void Tick()
    {
        // Runs over a copy, since a command may add or remove timers and so change the map during
        // the loop. A command removed by an earlier one still runs in this tick and has to be
        // alive for it.
        auto copy = timers;
        for (auto& entry : copy)
            entry.first->Execute();
    }

    std::map<Morvo::Core::ICommand*, int> timers;
    std::vector<int> adds;
    int removals = 0;
    int deletions = 0;
};

// Records notifications as texts, in order; each listener makes its text
// when it runs. Forget drops the listeners of events that are gone.
class Recorder
{
public:
    Recorder() = default;
    // Listeners point back to their recorder, so a copy would hold listeners that write into the
    // original.
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;
    ~Recorder()
    {
        for (Listener& listener : m_listeners)
            listener.provider->RemoveListener(&listener);
    }

    void Watch(Morvo::Core::IEventProvider* provider, std::function<std::string()> text)
    {
        m_listeners.push_back(Listener(this, provider, std::move(text)));
        // Registers the element in the list, not the temporary. A list keeps its elements in place
        // as it grows, which the later removal by address relies on.
        provider->AddListener(m_listeners.back());
    }
    // Does not call the providers, unlike the destructor, so it can be used once an event is
    // already destroyed.
    void Forget() { m_listeners.clear(); }

    std::vector<std::string> entries;

private:
    struct Listener : Morvo::Core::ICommand
    {
        Listener(Recorder* recorder, Morvo::Core::IEventProvider* provider, std::function<std::string()> text)
            : recorder(recorder), provider(provider), text(std::move(text))
        {
        }
        void Execute() override { recorder->entries.push_back(text()); }
        Recorder* recorder;
        Morvo::Core::IEventProvider* provider;
        std::function<std::string()> text;
    };
    std::list<Listener> m_listeners;
};

inline std::string Text(const char* prefix, double value)
{
    char buffer[64];
    // %g drops trailing zeros, so 0.5 gives "write 0.5" and 1.0 gives "write 1". Longer texts are
    // cut to 63 characters.
    std::snprintf(buffer, sizeof buffer, "%s %g", prefix, value);
    return buffer;
}

// A parameter over [min, max] holding `value`.
inline void Configure(Morvo::DataModel::Objects::CCaptureParam& param, double value, double min = 0.0,
                      double max = 1.0)
{
    param.GetParamInfo().SetMin(min);
    param.GetParamInfo().SetMax(max);
    param.SetValue(value);
}

// Writes, begins and ends of a parameter as "write <value>", "begin", "end".
inline void WatchTarget(Recorder& recorder, Morvo::DataModel::Objects::CCaptureParam& target)
{
    // Holds the target by reference and reads the value when the event fires, so the entry shows
    // what the target held at that moment.
    recorder.Watch(target.GetValueChangedEvent(), [&target] { return Text("write", target.GetValue()); });
    recorder.Watch(target.GetBeginCaptureEvent(), [] { return std::string("begin"); });
    recorder.Watch(target.GetEndCaptureEvent(), [] { return std::string("end"); });
}

} // namespace LinkTests
