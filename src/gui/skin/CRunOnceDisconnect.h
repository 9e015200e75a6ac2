#pragma once

#include "core/events/ICommand.h"
#include "core/events/IDisconnect.h"

#include <memory>

namespace Morvo::AppEngine
{

// Runs a command at the first Disconnect only: how a skin hands its data
// object something to do when it is unloaded. Owns the command.
class CRunOnceDisconnect : public virtual Core::IDisconnect
{
public:
    explicit CRunOnceDisconnect(Core::ICommand* command) : m_command(command) {}

    void Disconnect() override
    {
        if (std::unique_ptr<Core::ICommand> command = std::move(m_command))
            command->Execute();
    }

private:
    std::unique_ptr<Core::ICommand> m_command;
};

} // namespace Morvo::AppEngine
