/*
 * Runs one command from a timer whose period can be changed, even by that command while it runs.
 * The provider knows a CTick, whose Execute leads to OnTimer, and OnTimer runs the command only if
 * m_pending is set. A tick replaced during a run waits in m_retired until the run is over.
 */
#include "core/threads/CTimerCommandAdapter.h"

namespace Morvo::System
{

class CTimerCommandAdapter::CTick final : public Core::ICommand
{
public:
    explicit CTick(CTimerCommandAdapter& adapter) : m_adapter(adapter) {}
    void Execute() override { m_adapter.OnTimer(); }

private:
    CTimerCommandAdapter& m_adapter;
};

CTimerCommandAdapter::CTimerCommandAdapter(ITimerProvider& provider, Core::ICommand* command, bool owned)
    : m_provider(provider), m_command(command, owned)
{
    m_tick = m_provider.AddTimer(m_refreshTime, new CTick(*this));
}

CTimerCommandAdapter::~CTimerCommandAdapter()
{
    // Removed before the command is released, since the tick refers back to this adapter.
    if (m_tick)
        m_provider.RemoveTimer(m_tick, true);
    m_tick = nullptr;
    DeleteRetired();
    m_command.Release();
}

void CTimerCommandAdapter::SetRefreshTime(int ms)
{
    if (m_tick)
    {
        // The tick running now must outlive its own replacement.
        if (m_running)
        {
            m_provider.RemoveTimer(m_tick, false);
            m_retired.push_back(m_tick);
        }
        else
            m_provider.RemoveTimer(m_tick, true);
    }
    m_tick = m_provider.AddTimer(ms, new CTick(*this));
    m_refreshTime = ms;
}

void CTimerCommandAdapter::OnTimer()
{
    // A tick arriving during the command's own run is dropped and leaves m_pending as it is.
    if (!m_pending || m_running)
        return;
    // Cleared before the run, so that if m_pending is set again meanwhile, the next tick still
    // sees it.
    m_pending = false;
    m_running = true;
    if (Core::ICommand* command = m_command.Get())
        command->Execute();
    m_running = false;
    // This may delete the very tick whose Execute led here, so CTick::Execute must use no member
    // after OnTimer returns.
    DeleteRetired();
}

void CTimerCommandAdapter::DeleteRetired()
{
    for (Core::ICommand* tick : m_retired)
        delete tick;
    m_retired.clear();
}

} // namespace Morvo::System
