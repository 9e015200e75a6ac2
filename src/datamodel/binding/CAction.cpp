#include "datamodel/binding/CAction.h"

#include <algorithm>
#include <cassert>

namespace Morvo::DataModel::Objects
{

CAction::CAction(Core::ICommand* command, bool owned) : m_command(command, owned) {}

// Members go in reverse order: the running-changed and enabled-changed
// providers, the command holder, then the description with its icon.
CAction::~CAction()
{
    assert(m_runningCount == 0 && "an action destroyed while its command runs");
    DeleteRetired();
}

void CAction::SetEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    m_enabledChanged.Notify();
}

void CAction::Execute()
{
    if (!m_enabled)
        return;
    Core::ICommand* command = m_command.Get();
    if (!command)
        return;

    if (++m_runningCount == 1)
        m_runningChanged.Notify();
    command->Execute();
    if (--m_runningCount == 0)
    {
        DeleteRetired();
        m_runningChanged.Notify();
    }
}

void CAction::Disconnect()
{
    const bool owned = m_command.IsOwned();
    Core::ICommand* command = m_command.Detach();
    if (owned && command)
        Retire(command);
    m_command.Set(nullptr, false);
}

void CAction::SetCommand(Core::ICommand* command, bool owned)
{
    const bool wasOwned = m_command.IsOwned();
    Core::ICommand* previous = m_command.Detach();
    if (wasOwned && previous && previous != command)
        Retire(previous);
    // A command parked earlier in this run and installed again is held, not
    // parked, from now on.
    std::erase(m_retired, command);
    m_command.Set(command, owned);
}

void CAction::Retire(Core::ICommand* command)
{
    if (m_runningCount > 0)
        m_retired.push_back(command);
    else
        delete command;
}

void CAction::DeleteRetired()
{
    std::vector<Core::ICommand*> retired;
    retired.swap(m_retired);
    for (Core::ICommand* command : retired)
        delete command;
}

} // namespace Morvo::DataModel::Objects
