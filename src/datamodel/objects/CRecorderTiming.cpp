#include "datamodel/objects/CRecorderTiming.h"

#include "core/threads/ITimerProvider.h"
#include "dsp/descriptions/CParamInfo.h"

#include <cassert>
#include <cmath>

namespace Morvo::DataModel::Objects
{

CRecorderTiming::CRecorderTiming(System::ITimerProvider* timers, const System::IPreciseCounter* counter,
                                 unsigned int maxSamples)
    : m_timers(timers), m_maxSamples(maxSamples), m_clock(counter)
{
    assert(timers && "a recorder needs a timer provider");
}

CRecorderTiming::~CRecorderTiming()
{
    RemoveTimer();
}

void CRecorderTiming::SetPeriod(int ms, Core::ICommand* command)
{
    m_periodMs = ms < 1 ? 1 : ms;
    RemoveTimer();
    m_command = command;
    m_timers->AddTimer(ms, m_command);
}

void CRecorderTiming::RemoveTimer()
{
    if (!m_command)
        return;
    // Cleared first: the provider may delete it while it runs, when the
    // tick's own listeners change the period.
    Core::ICommand* command = m_command;
    m_command = nullptr;
    m_timers->RemoveTimer(command, true);
}

unsigned int CRecorderTiming::GetCapacity() const
{
    // In double: no integer overflow, and no rounding of the quotient.
    const double count = std::floor(static_cast<double>(m_durationMs) / m_periodMs);
    return count < m_maxSamples ? static_cast<unsigned int>(count) : m_maxSamples;
}

CParamInfo CRecorderTiming::MakeTimeAxis() const
{
    return CParamInfo(kParamReal, m_durationMs * -0.001, 0.0, 0.0, "time", "s");
}

double CRecorderTiming::GetSeconds()
{
    // Whole seconds and the rest apart: ticks times anything may overflow
    // 64 bits, and a float time stops telling samples apart after days.
    const int64_t ticks = m_clock.GetElapsedTicks();
    const int64_t frequency = m_clock.GetFrequency();
    return static_cast<double>(ticks / frequency) +
           static_cast<double>(ticks % frequency) / static_cast<double>(frequency);
}

} // namespace Morvo::DataModel::Objects
