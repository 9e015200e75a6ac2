/*
 * Measures elapsed time as the difference of two counter readings, in ticks of the given counter.
 * The constructor first measures what a reading costs; GetElapsedTicks then takes that cost and
 * the start off the current or frozen reading.
 */
#include "core/threads/CPreciseCPUWatch.h"

#include "core/threads/CAutoLock.h"

#include <time.h>

namespace Morvo::System
{

using Core::CAutoLock;

int64_t CPreciseCPUWatch::ReadCounter()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Widened before multiplying, so the product is formed in 64 bits: 2 s and 5 ns give
    // 2000000005.
    return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

namespace
{

class CMonotonicCounter : public IPreciseCounter
{
public:
    int64_t Read() const override { return CPreciseCPUWatch::ReadCounter(); }
    int64_t GetFrequency() const override { return 1000000000; }
};

} // namespace

const IPreciseCounter& CPreciseCPUWatch::GetDefaultCounter()
{
    static const CMonotonicCounter counter;
    return counter;
}

CPreciseCPUWatch::CPreciseCPUWatch(const IPreciseCounter* counter)
    : m_counter(counter ? counter : &GetDefaultCounter()), m_frequency(m_counter->GetFrequency())
{
    const int64_t first = m_counter->Read();
    const int64_t second = m_counter->Read();
    m_overhead = second - first;
    // With m_start still 0, a watch never started yields overhead - overhead - 0 = 0.
    m_stop = m_overhead;
}

void CPreciseCPUWatch::Start()
{
    CAutoLock lock(&m_lock);
    m_running = true;
    // Read after the lock is taken, so waiting for it is not counted.
    m_start = m_counter->Read();
}

void CPreciseCPUWatch::Stop()
{
    CAutoLock lock(&m_lock);
    m_stop = m_counter->Read();
    m_running = false;
}

int64_t CPreciseCPUWatch::GetElapsedTicks()
{
    CAutoLock lock(&m_lock);
    const int64_t now = m_running ? m_counter->Read() : m_stop;
    const int64_t elapsed = now - m_overhead - m_start;
    // An interval can be shorter than the measured cost: start 1000, cost 40 and now 1030 give
    // -10, reported as 0.
    return elapsed >= 0 ? elapsed : 0;
}

} // namespace Morvo::System
