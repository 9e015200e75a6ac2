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
    return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

CPreciseCPUWatch::CPreciseCPUWatch() : m_frequency(1000000000)
{
    const int64_t first = ReadCounter();
    const int64_t second = ReadCounter();
    m_overhead = second - first;
    m_stop = m_overhead;
}

void CPreciseCPUWatch::Start()
{
    CAutoLock lock(&m_lock);
    m_running = true;
    m_start = ReadCounter();
}

void CPreciseCPUWatch::Stop()
{
    CAutoLock lock(&m_lock);
    m_stop = ReadCounter();
    m_running = false;
}

int64_t CPreciseCPUWatch::GetElapsedTicks()
{
    CAutoLock lock(&m_lock);
    const int64_t now = m_running ? ReadCounter() : m_stop;
    const int64_t elapsed = now - m_overhead - m_start;
    return elapsed >= 0 ? elapsed : 0;
}

} // namespace Morvo::System
