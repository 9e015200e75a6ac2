#pragma once

#include "core/events/IDisconnect.h"

namespace Morvo::Core
{
class ICommand;
class IEventProvider;
} // namespace Morvo::Core

// Keeps a command listening to an event (a parameter's
// "on_value_changed_script") until disconnected or released.
//
// Both are borrowed: the provider must outlive the connection, the command
// the connector. Either may be null; the connector then does nothing.
class CEventConnector : public virtual Morvo::Core::IDisconnect
{
public:
    // Adds the command to the provider at once.
    CEventConnector(Morvo::Core::IEventProvider* provider,
                    Morvo::Core::ICommand* command);
    CEventConnector(const CEventConnector&) = delete;
    CEventConnector& operator=(const CEventConnector&) = delete;
    // Removes the command when still attached.
    ~CEventConnector() override;

    // Removes every entry of the command; repeating it only repeats the
    // removal.
    void Disconnect() override;

private:
    Morvo::Core::IEventProvider* m_provider;
    Morvo::Core::ICommand* m_command;
    bool m_attached = false;
};
