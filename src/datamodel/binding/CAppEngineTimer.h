#pragma once

#include "core/events/CEventProvider.h"
#include "core/events/ICommand.h"
#include "core/events/IEnable.h"
#include "core/events/IRefreshTime.h"

namespace Morvo::System
{
class ITimerProvider;
}

// A skin's periodic event ("TIMER"): while enabled, the timer provider runs
// it every period milliseconds and each run fires the elapsed event. Made
// disabled with period 0; periods go to the provider as given, which sets
// its own shortest period.
//
// The provider is borrowed and must outlive the timer. Release unregisters
// and fires nothing. One thread (the provider's), no lock.
class CAppEngineTimer : public virtual Morvo::Core::IRefreshTime,
                        public virtual Morvo::Core::IEnable,
                        public virtual Morvo::Core::ICommand
{
public:
    explicit CAppEngineTimer(Morvo::System::ITimerProvider* timers);
    CAppEngineTimer(const CAppEngineTimer&) = delete;
    CAppEngineTimer& operator=(const CAppEngineTimer&) = delete;
    ~CAppEngineTimer() override;

    // Valid as long as the timer.
    virtual Morvo::Core::IEventProvider& GetElapsedEvent() { return m_elapsed; }

    // Re-registers at the new period while enabled; fires nothing.
    void SetRefreshTime(int ms) override;
    int GetRefreshTime() const override { return m_period; }

    bool IsEnabled() const override { return m_enabled; }
    Morvo::Core::IEventProvider& GetEnabledChangedEvent() override
    {
        return m_enabledChanged;
    }
    // Registers at the current period or removes the registration, then
    // fires enabled-changed; nothing when unchanged.
    void SetEnabled(bool enabled) override;

    // One tick: fires the elapsed event.
    void Execute() override;

private:
    Morvo::Core::CEventProvider m_enabledChanged;
    Morvo::Core::CEventProvider m_elapsed;
    Morvo::System::ITimerProvider* m_timers;
    int m_period = 0;
    bool m_enabled = false;
};
