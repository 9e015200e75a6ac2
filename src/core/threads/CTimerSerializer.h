#pragma once

#include "core/events/CEventProvider.h"
#include "core/events/IEnable.h"
#include "core/threads/ITimerProvider.h"

#include <list>

namespace Morvo::System
{

// Runs many periodic commands from one registration with an underlying
// timer provider. Periods are rounded up to a multiple of 10 ms (at least
// 10); the serializer registers itself at the base period, the greatest
// common divisor of all periods, and each tick adds the base period to every
// entry's elapsed time and runs, in the order added, the entries whose
// period has elapsed.
//
// Not locked: use it on the thread that runs its ticks. Commands may add or
// remove timers (themselves included) while a tick runs.
class CTimerSerializer : public virtual Core::ICommand,
                         public virtual ITimerProvider,
                         public virtual Core::IEnable
{
public:
    // Enabled, without entries; the provider is borrowed.
    explicit CTimerSerializer(ITimerProvider* provider);
    ~CTimerSerializer() override = default;

    // Appends an entry with 0 elapsed; a command that already has an entry
    // gets the new period there instead, restarting its elapsed time.
    Core::ICommand* AddTimer(int periodMs, Core::ICommand* command) override;
    // Removes the command's entry. Without entries left the serializer
    // unregisters and the base period becomes -1.
    void RemoveTimer(Core::ICommand* command, bool deleteCommand) override;
    // The tick.
    void Execute() override;

    // Enabling registers at the base period (when there are entries),
    // disabling unregisters; the enabled-changed event fires on a change.
    void SetEnabled(bool enabled) override;
    bool IsEnabled() const override { return m_enabled; }
    Core::IEventProvider& GetEnabledChangedEvent() override { return m_enabledChanged; }

    void ResetElapsed();
    // Disables, swaps the provider, then enables.
    void SetTimerProvider(ITimerProvider* provider);
    // -1 without entries.
    int GetBasePeriod() const { return m_basePeriod; }
    // The command's rounded period; -1 without an entry.
    int GetPeriod(const Core::ICommand* command) const;

private:
    struct Entry
    {
        Core::ICommand* command;
        int elapsed;
        int period;
    };

    void UpdateBasePeriod();

    std::list<Entry> m_entries;
    // Next entry of the running tick.
    std::list<Entry>::iterator m_cursor;
    int m_basePeriod = -1;
    ITimerProvider* m_provider;
    bool m_enabled = true;
    Core::CEventProvider m_enabledChanged;
};

} // namespace Morvo::System
