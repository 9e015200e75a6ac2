/*
 * Drives a list of periodic commands from one registration with the timer provider. Adding or
 * removing an entry recomputes the base period, and a change of it while enabled renews the
 * registration by switching off and on again. The provider's tick enters through Execute, which
 * walks the list with a member cursor, so RemoveTimer can move that cursor off an entry it erases
 * in mid-tick.
 */
#include "core/threads/CTimerSerializer.h"

#include <algorithm>
#include <climits>
#include <numeric>

namespace Morvo::System
{

namespace
{

const int kGrid = 10;

// 25 gives (25 + 9) / 10 * 10 = 30, while 30 stays 30; zero and negative periods become 10. The
// upper check keeps the addition of 9 from overflowing.
int RoundPeriod(int periodMs)
{
    if (periodMs < kGrid)
        return kGrid;
    if (periodMs > INT_MAX - (kGrid - 1))
        return INT_MAX / kGrid * kGrid;
    return (periodMs + kGrid - 1) / kGrid * kGrid;
}

} // namespace

CTimerSerializer::CTimerSerializer(ITimerProvider* provider) : m_cursor(m_entries.end()), m_provider(provider)
{
}

Core::ICommand* CTimerSerializer::AddTimer(int periodMs, Core::ICommand* command)
{
    if (!command)
        return nullptr;
    const int period = RoundPeriod(periodMs);
    auto found = std::find_if(m_entries.begin(), m_entries.end(),
                              [command](const Entry& e) { return e.command == command; });
    if (found != m_entries.end())
    {
        found->period = period;
        found->elapsed = 0;
    }
    else
    {
        m_entries.push_back({command, 0, period});
    }
    UpdateBasePeriod();
    return command;
}

void CTimerSerializer::RemoveTimer(Core::ICommand* command, bool deleteCommand)
{
    auto found = std::find_if(m_entries.begin(), m_entries.end(),
                              [command](const Entry& e) { return e.command == command; });
    if (found != m_entries.end())
    {
        // Erasing invalidates just the iterators to that entry, so a running tick goes on with the
        // one after it.
        if (m_cursor == found)
            ++m_cursor;
        m_entries.erase(found);
    }
    if (deleteCommand)
        delete command;
    if (m_entries.empty())
    {
        if (m_provider)
            m_provider->RemoveTimer(this, false);
        // No computed base period is -1, so the next AddTimer sees a change and, when enabled,
        // registers again.
        m_basePeriod = -1;
        return;
    }
    UpdateBasePeriod();
}

void CTimerSerializer::UpdateBasePeriod()
{
    int base = 0;
    // gcd(0, x) is x, so 0 is a neutral start: 40 and 60 give 20, 20 and 30 give 10.
    for (const Entry& e : m_entries)
        base = std::gcd(base, e.period);
    base = std::max(base, kGrid);
    if (base == m_basePeriod)
        return;
    m_basePeriod = base;
    if (m_enabled)
    {
        SetEnabled(false);
        SetEnabled(true);
    }
}

void CTimerSerializer::Execute()
{
    m_cursor = m_entries.begin();
    while (m_cursor != m_entries.end())
    {
        // The cursor moves on first: the command may remove its own entry.
        Entry& entry = *m_cursor++;
        entry.elapsed += m_basePeriod;
        if (entry.elapsed >= entry.period)
        {
            // Reset before the run, because the command may remove its own entry and leave the
            // reference dangling.
            entry.elapsed = 0;
            entry.command->Execute();
        }
    }
}

void CTimerSerializer::SetEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (m_provider)
    {
        if (enabled && m_basePeriod != -1)
            m_provider->AddTimer(m_basePeriod, this);
        else
            m_provider->RemoveTimer(this, false);
    }
    m_enabledChanged.Notify();
}

int CTimerSerializer::GetPeriod(const Core::ICommand* command) const
{
    for (const Entry& e : m_entries)
        if (e.command == command)
            return e.period;
    return -1;
}

void CTimerSerializer::ResetElapsed()
{
    for (Entry& e : m_entries)
        e.elapsed = 0;
}

void CTimerSerializer::SetTimerProvider(ITimerProvider* provider)
{
    // Must come before the swap, as it unregisters from the old provider.
    SetEnabled(false);
    m_provider = provider;
    SetEnabled(true);
}

} // namespace Morvo::System
