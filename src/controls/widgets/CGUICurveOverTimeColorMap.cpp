/*
 * Drives the scrolling map: the constructor connects the drawer and registers its tick with the
 * timer provider, and the destructor undoes both before the drawer is destroyed.
 */
#include "controls/widgets/CGUICurveOverTimeColorMap.h"

#include "core/threads/ITimerProvider.h"

namespace Morvo::DataModel::GUIWidgets
{

namespace
{

constexpr int kRefreshPeriodMs = 50;

} // namespace

CGUICurveOverTimeColorMap::CGUICurveOverTimeColorMap(System::ITimerProvider& timers,
                                                     IConstCaptureCurve& curve,
                                                     const System::IPreciseCounter* counter)
    : m_viewer(curve), m_drawer(m_viewer, counter), m_timers(timers)
{
    SetMouseSensitive(false);
    ConnectContentGraphics();
    SetRefreshPeriod(kRefreshPeriodMs);
}

CGUICurveOverTimeColorMap::~CGUICurveOverTimeColorMap()
{
    // The body runs before the members are destroyed, so the provider lets go of m_tick while it
    // still exists.
    DisconnectContentGraphics();
    if (m_registration)
        m_timers.RemoveTimer(m_registration, false);
}

void CGUICurveOverTimeColorMap::SetRefreshPeriod(int periodMs)
{
    if (periodMs == m_refreshPeriod)
        return;
    m_refreshPeriod = periodMs;
    // The old registration goes first; otherwise the drawer would tick at both periods.
    if (m_registration)
        m_timers.RemoveTimer(m_registration, false);
    m_registration = m_timers.AddTimer(periodMs, &m_tick);
}

} // namespace Morvo::DataModel::GUIWidgets
