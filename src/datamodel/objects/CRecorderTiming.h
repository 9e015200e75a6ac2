#pragma once

#include "core/events/ICommand.h"
#include "core/threads/CPreciseCPUWatch.h"

namespace Morvo::System
{
class ITimerProvider;
}

namespace Morvo::DataModel::Objects
{

class CParamInfo;

// The time side of the recorders over time: the sampling timer with its
// period, the recording's duration, the capacity both give, the pause flag
// and the stopwatch that stamps the samples. The timer provider and the
// counter (null for the default) are borrowed and must outlive it.
class CRecorderTiming
{
public:
    // At most `maxSamples` samples, whatever duration and period ask for.
    CRecorderTiming(System::ITimerProvider* timers, const System::IPreciseCounter* counter,
                    unsigned int maxSamples);
    CRecorderTiming(const CRecorderTiming&) = delete;
    CRecorderTiming& operator=(const CRecorderTiming&) = delete;
    // Removes the timer.
    ~CRecorderTiming();

    // Replaces the timer command (deleting the old one) by `command`, owned,
    // registered with `ms` as given; the period kept is at least 1 ms.
    void SetPeriod(int ms, Core::ICommand* command);
    int GetPeriod() const { return m_periodMs; }
    // Unregisters and deletes the command; nothing runs any more.
    void RemoveTimer();

    // A negative duration counts as 0.
    void SetDuration(int ms) { m_durationMs = ms < 0 ? 0 : ms; }
    int GetDuration() const { return m_durationMs; }
    // Whole periods in the duration, at most the maximum.
    unsigned int GetCapacity() const;
    // The x axis of a recording: "time" in "s", from -duration to 0.
    CParamInfo MakeTimeAxis() const;

    void SetPaused(bool paused) { m_running = !paused; }
    bool IsPaused() const { return !m_running; }

    // Restarts the stopwatch; it runs on while paused.
    void Start() { m_clock.Start(); }
    // Seconds since Start, in double precision.
    double GetSeconds();

private:
    System::ITimerProvider* m_timers;
    Core::ICommand* m_command = nullptr;
    int m_periodMs = 1;
    int m_durationMs = 0;
    unsigned int m_maxSamples;
    bool m_running = true;
    System::CPreciseCPUWatch m_clock;
};

} // namespace Morvo::DataModel::Objects
