#pragma once

#include "core/events/ICommand.h"

#include <functional>

namespace Morvo::GUI
{

// A command running a function; work handed to a window's thread.
class CFunctionCommand final : public Core::ICommand
{
public:
    explicit CFunctionCommand(std::function<void()> work) : m_work(std::move(work)) {}
    void Execute() override { m_work(); }

private:
    std::function<void()> m_work;
};

} // namespace Morvo::GUI
