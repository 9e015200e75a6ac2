#pragma once

#include "core/containers/TOwnership.h"
#include "core/events/ICommand.h"
#include "core/events/IRefreshTime.h"
#include "core/threads/ITimerProvider.h"

#include <vector>

namespace Morvo::System
{

// Coalesces executions of a command: Execute only marks it pending, and
// each tick of the provider runs it once if it was. The provider outlives
// the adapter; all calls come on the provider's thread.
class CTimerCommandAdapter : public virtual Core::ICommand, public virtual Core::IRefreshTime
{
public:
    CTimerCommandAdapter(ITimerProvider& provider, Core::ICommand* command, bool owned);
    CTimerCommandAdapter(const CTimerCommandAdapter&) = delete;
    CTimerCommandAdapter& operator=(const CTimerCommandAdapter&) = delete;
    // Unregisters the tick, then releases the command.
    ~CTimerCommandAdapter() override;

    void Execute() override { m_pending = true; }
    // Registers a new tick at the new period from the next tick on.
    void SetRefreshTime(int ms) override;
    int GetRefreshTime() const override { return m_refreshTime; }

private:
    class CTick;
    void OnTimer();
    void DeleteRetired();

    bool m_pending = false;
    ITimerProvider& m_provider;
    Core::TOwnership<Core::ICommand> m_command;
    Core::ICommand* m_tick = nullptr;
    int m_refreshTime = 50;
    // Ticks replaced during a run of the command, deleted once it returns.
    std::vector<Core::ICommand*> m_retired;
    bool m_running = false;
};

} // namespace Morvo::System
