#pragma once

#include "core/threads/CCriticalSection.h"

#include <cstdint>

namespace Morvo::System
{

// Stopwatch over the monotonic high-resolution counter (nanosecond ticks).
// Readings are corrected by the cost of reading the counter, measured at
// construction. Any thread.
class CPreciseCPUWatch
{
public:
    CPreciseCPUWatch();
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

    static int64_t ReadCounter();

private:
    CCriticalSection m_lock;
    int64_t m_start = 0;
    int64_t m_stop = 0;
    bool m_running = false;
    int64_t m_frequency;
    int64_t m_overhead;
};

} // namespace Morvo::System
