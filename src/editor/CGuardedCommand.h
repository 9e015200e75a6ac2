#pragma once

#include "core/events/ICommand.h"
#include "datamodel/binding/TConstAsyncActionWrapper.h"

#include <memory>

namespace Morvo::Audio::Plugin
{

// Work the editor posts to the GUI thread's invoker, which outlives it: the
// wrapped command (owned, released with this one whether it ran or not)
// runs only while the editor's token says it is alive.
class CGuardedCommand final : public Core::ICommand
{
public:
    CGuardedCommand(DataModel::Objects::CAliveToken alive, Core::ICommand* command)
        : m_alive(std::move(alive)), m_command(command)
    {
    }
    void Execute() override
    {
        if (m_alive && m_alive->load() && m_command)
            m_command->Execute();
    }

private:
    DataModel::Objects::CAliveToken m_alive;
    std::unique_ptr<Core::ICommand> m_command;
};

} // namespace Morvo::Audio::Plugin
