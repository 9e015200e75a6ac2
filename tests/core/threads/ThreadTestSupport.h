#pragma once

#include "core/events/ICommand.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace ThreadTest
{

// A command that runs an action and counts its runs and live instances.
class CountedCommand : public Morvo::Core::ICommand
{
public:
    static inline std::atomic<int> alive{0};

    explicit CountedCommand(std::function<void()> action = {}) : m_action(std::move(action)) { ++alive; }
    ~CountedCommand() override { --alive; }
    void Execute() override
    {
        ++runs;
        if (m_action)
            m_action();
    }

    std::atomic<int> runs{0};

private:
    std::function<void()> m_action;
};

// Polls until `done` or a generous deadline; loaded machines are slow.
inline bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 10000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Long enough for a thread that should stay blocked to show it did not.
inline void Settle()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

} // namespace ThreadTest
