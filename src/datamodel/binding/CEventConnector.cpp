/*
 * Ties a command to an event, with m_attached recording whether the destructor still has a removal
 * to do.
 */
#include "datamodel/binding/CEventConnector.h"

#include "core/events/IEventProvider.h"

CEventConnector::CEventConnector(Morvo::Core::IEventProvider* provider,
                                 Morvo::Core::ICommand* command)
    : m_provider(provider), m_command(command)
{
    if (!m_provider || !m_command)
        return;
    m_provider->AddListener(m_command);
    m_attached = true;
}

CEventConnector::~CEventConnector()
{
    // After an explicit Disconnect the provider may already be gone, so it is not touched again.
    if (m_attached)
        Disconnect();
}

void CEventConnector::Disconnect()
{
    m_attached = false;
    if (m_provider && m_command)
        m_provider->RemoveListener(m_command);
}
