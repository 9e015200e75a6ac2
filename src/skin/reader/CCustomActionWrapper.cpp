/*
 * Adapts a custom action to CAction: the constructor installs a command that calls Run, which
 * passes on to the custom action's Execute. The command is a member, so it lives as long as the
 * wrapper.
 */
#include "skin/reader/CCustomActionWrapper.h"

#include "skin/reader/ICustomAction.h"

namespace Morvo::AppEngine
{

CCustomActionWrapper::CCustomActionWrapper(ICustomAction* action)
    : m_customAction(action), m_command(this, &CCustomActionWrapper::Run)
{
    SetCommand(&m_command, false);
}

CCustomActionWrapper::~CCustomActionWrapper()
{
    delete m_customAction;
    m_customAction = nullptr;
}

void CCustomActionWrapper::Disconnect()
{
    if (m_customAction)
        m_customAction->Disconnect();
}

void CCustomActionWrapper::Run()
{
    if (m_customAction)
        m_customAction->Execute();
}

} // namespace Morvo::AppEngine
