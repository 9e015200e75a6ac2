#pragma once

#include "core/events/CEventProvider.h"
#include "core/threads/CCriticalSection.h"
#include "core/threads/CMessageLoop.h"
#include "core/threads/CTimerWithThreadSynchronization.h"
#include "core/events/IEnable.h"

namespace Morvo::System
{

// A timer provider that measures time on a message loop of its own and runs
// its commands on the thread of the given invoker (ticks that would pile up
// there are dropped, see CThreadSyncCommandAdapter). Enabled means the loop
// runs; timers added while disabled start with it.
class CThreadedTimer : public virtual ITimerProvider, public virtual Core::IEnable
{
public:
    // The invoker is borrowed.
    CThreadedTimer(IThreadInvoker* invoker, bool enabled);
    // Stops the loop before the timers go.
    ~CThreadedTimer() override;

    Core::ICommand* AddTimer(int periodMs, Core::ICommand* command) override;
    void RemoveTimer(Core::ICommand* command, bool deleteCommand) override;

    // Starts or stops the loop; the enabled-changed event fires on a change.
    void SetEnabled(bool enabled) override;
    bool IsEnabled() const override;
    Core::IEventProvider& GetEnabledChangedEvent() override { return m_enabledChanged; }

private:
    CMessageLoop m_loop;
    CTimerWithThreadSynchronization m_timer;
    bool m_enabled;
    Core::CEventProvider m_enabledChanged;
    // Guards m_enabled; IsEnabled may be asked from any thread.
    mutable CCriticalSection m_lock;
};

} // namespace Morvo::System
