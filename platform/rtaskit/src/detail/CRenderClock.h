#pragma once

#include <chrono>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
#endif

namespace RTASKit::detail
{

// Counts time inside render. Where the processor's time-stamp counter runs
// at one rate whatever the clock speed (an invariant counter), a reading is
// one instruction without a system call, and counted ticks become
// nanoseconds against the steady clock over the clock's whole life when
// asked; elsewhere the steady clock counts.
class CRenderClock
{
public:
    CRenderClock() : m_ticking(HasInvariantCounter()), m_startTicks(Read()), m_startTime(SteadyNanoseconds()) {}

    uint64_t Now() const { return Read(); }

    // Any thread.
    uint64_t ToNanoseconds(uint64_t counted) const
    {
        if (!m_ticking)
            return counted;
        const uint64_t ticks = Read() - m_startTicks;
        const uint64_t time = SteadyNanoseconds() - m_startTime;
        if (ticks == 0)
            return 0;
        return uint64_t(double(counted) * (double(time) / double(ticks)));
    }

private:
    static uint64_t SteadyNanoseconds()
    {
        return uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count());
    }
    static bool HasInvariantCounter()
    {
#if defined(__x86_64__) || defined(__i386__)
        unsigned a = 0, b = 0, c = 0, d = 0;
        return __get_cpuid(0x80000007u, &a, &b, &c, &d) && (d & (1u << 8)) != 0;
#else
        return false;
#endif
    }
    uint64_t Read() const
    {
#if defined(__x86_64__) || defined(__i386__)
        if (m_ticking)
            return __rdtsc();
#endif
        return SteadyNanoseconds();
    }

    bool m_ticking;
    uint64_t m_startTicks;
    uint64_t m_startTime;
};

} // namespace RTASKit::detail
