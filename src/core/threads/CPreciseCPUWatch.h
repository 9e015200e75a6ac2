#pragma once

#include "core/threads/CCriticalSection.h"
#include "core/threads/IPreciseCounter.h"

#include <cstdint>

namespace Morvo::System
{

// Stopwatch over a high-resolution counter, by default the monotonic
// nanosecond counter. Readings are corrected by the cost of reading the
// counter, measured at construction. Any thread.
class CPreciseCPUWatch
{
public:
    // The counter is borrowed and must outlive the watch; null takes the
    // default counter.
    explicit CPreciseCPUWatch(const IPreciseCounter* counter = nullptr);
    virtual ~CPreciseCPUWatch() = default;

    // Restarts counting from now.
    void Start();
    // Freezes the elapsed reading at now.
    void Stop();
    // Ticks since the start, less the reading cost, never negative; 0 for a
    // watch never started.
    int64_t GetElapsedTicks();
    // Ticks per second.
    int64_t GetFrequency() const { return m_frequency; }

    // The default counter's reading.
    static int64_t ReadCounter();
    // The monotonic nanosecond counter; valid for the program's life.
    static const IPreciseCounter& GetDefaultCounter();

private:
    CCriticalSection m_lock;
    const IPreciseCounter* m_counter;
    int64_t m_start = 0;
    int64_t m_stop = 0;
    bool m_running = false;
    int64_t m_frequency;
    int64_t m_overhead;
};

} // namespace Morvo::System
