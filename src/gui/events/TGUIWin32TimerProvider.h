#pragma once

#include "core/events/ICommand.h"
#include "core/threads/ITimerProvider.h"
#include "ws/timer.h"
#include "ws/types.h"

#include <boost/unordered_map.hpp>

#include <cstdint>

namespace Morvo::GUI
{

// Window timers of a widget or window: each command is the id of a timer
// of the owner's window (its address), recorded with its period so that
// the timers outlive the window and start again on a new one. The owner's
// procedure calls StartAllTimers at create and OnTimer for each timer
// message. Owner thread only; T answers GetHandle, null while it has no
// window. The owner outlives the provider.
template <class T>
class TGUIWin32TimerProvider : public virtual System::ITimerProvider
{
public:
    explicit TGUIWin32TimerProvider(T* owner) : m_owner(owner), m_timers(11)
    {
        m_timers.max_load_factor(1.0f);
    }
    TGUIWin32TimerProvider(const TGUIWin32TimerProvider&) = delete;
    TGUIWin32TimerProvider& operator=(const TGUIWin32TimerProvider&) = delete;

    // Adding a recorded command again gives it the new period, live and in
    // the record, so a new window ticks at the rate last asked for.
    Core::ICommand* AddTimer(int periodMs, Core::ICommand* command) override
    {
        if (!command)
            return nullptr;
        const uint32_t period = periodMs < 0 ? 0u : uint32_t(periodMs);
        if (const ws::WindowId window = Window())
            ws::set_timer(window, IdOf(command), period);
        m_timers[command] = period;
        return command;
    }

    // A command that removes itself with deletion from its own Execute is
    // unlinked at once and deleted once Execute has returned.
    void RemoveTimer(Core::ICommand* command, bool deleteCommand) override
    {
        if (const ws::WindowId window = Window())
            ws::kill_timer(window, IdOf(command));
        m_timers.erase(command);
        if (!deleteCommand || !command)
            return;
        if (command == m_running)
            m_deleteRunning = true;
        else
            delete command;
    }

    void StartAllTimers()
    {
        const ws::WindowId window = Window();
        if (!window)
            return;
        for (const auto& [command, period] : m_timers)
            ws::set_timer(window, IdOf(command), period);
    }

    // Runs the command whose id the timer message carries; false when no
    // recorded command has that id.
    bool OnTimer(uintptr_t id)
    {
        auto found = m_timers.find(reinterpret_cast<Core::ICommand*>(id));
        if (found == m_timers.end())
            return false;
        Core::ICommand* command = found->first;
        Core::ICommand* const outer = m_running;
        const bool outerDelete = m_deleteRunning;
        m_running = command;
        m_deleteRunning = false;
        command->Execute();
        if (m_deleteRunning)
            delete command;
        m_running = outer;
        m_deleteRunning = outerDelete;
        return true;
    }

    bool HasTimer(const Core::ICommand* command) const
    {
        return m_timers.find(const_cast<Core::ICommand*>(command)) != m_timers.end();
    }
    size_t GetBucketCount() const { return m_timers.bucket_count(); }
    float GetMaxLoadFactor() const { return m_timers.max_load_factor(); }

private:
    static uintptr_t IdOf(const Core::ICommand* command) { return reinterpret_cast<uintptr_t>(command); }
    ws::WindowId Window() const { return m_owner ? m_owner->GetHandle() : nullptr; }

    T* m_owner;
    boost::unordered_map<Core::ICommand*, uint32_t> m_timers;
    // The command inside OnTimer, and whether it asked for its deletion.
    Core::ICommand* m_running = nullptr;
    bool m_deleteRunning = false;
};

} // namespace Morvo::GUI
